#include "outputnames.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>

// The help pages as the build puts them beside the program: the page F1 opens
// for each interface exists, and everything it points to is shipped with it.
class HelpPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void pageIsComplete_data();
    void pageIsComplete();
};

void HelpPagesTest::pageIsComplete_data()
{
    QTest::addColumn<QString>("constructCaption");

    QTest::newRow("English interface") << QStringLiteral("Construct");
    QTest::newRow("Russian interface") << QStringLiteral("Построить");
}

void HelpPagesTest::pageIsComplete()
{
    QFETCH(QString, constructCaption);

    const QString path = helpPagePath(QStringLiteral(TARVELO_PROGRAM_FOLDER), constructCaption);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString page = utf8(file.readAll());
    QVERIFY2(!utf8.hasError(), "the page is not valid UTF-8");
    QVERIFY(page.contains(QLatin1String("<meta charset=\"utf-8\">")));

    // A page opened from the disk by any browser: no scripts, nothing fetched.
    QVERIFY(!page.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    QVERIFY(!page.contains(QRegularExpression(QStringLiteral("(src|href)=\"[a-z]+:"))));

    const QString folder = QFileInfo(path).absolutePath();
    const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
    int pictures = 0;
    for (const QRegularExpressionMatch &match : source.globalMatch(page)) {
        const QString picture = folder + QLatin1Char('/') + match.captured(1);
        QVERIFY2(QFileInfo::exists(picture), qPrintable(picture));
        ++pictures;
    }
    QVERIFY(pictures > 0);

    const QRegularExpression anchor(QStringLiteral("href=\"#([^\"]+)\""));
    for (const QRegularExpressionMatch &match : anchor.globalMatch(page)) {
        const QString target = QStringLiteral("id=\"%1\"").arg(match.captured(1));
        QVERIFY2(page.contains(target), qPrintable(match.captured(0)));
    }
}

QTEST_GUILESS_MAIN(HelpPagesTest)
#include "tst_helppages.moc"
