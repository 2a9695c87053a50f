#include "languagefile.h"
#include "testfiles.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

// 59 lines with the texts other code compares with, a line with blanks
// around it and an empty one.
QStringList sampleLines(int count = languagefile::kLineCount)
{
    // The list counts from 0 and the file's lines from 1, so lines[4] is what line(5) returns.
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Строка %1").arg(i);
    // Short lists are made on purpose, even empty ones, so fixed positions are only written once
    // the list is long enough to hold them.
    if (count >= 8) {
        lines[4] = QStringLiteral("Построить");
        lines[7] = QStringLiteral("Пауза");
    }
    if (count >= 59) {
        lines[6] = QStringLiteral("  Прервать ");
        lines[58] = QString();
    }
    return lines;
}

// The result carries no byte order mark. Rows that need one put it in front themselves.
QByteArray encoded(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder(text);
}

} // namespace

class LanguageFileTest : public QObject
{
    Q_OBJECT
private slots:
    void encodingsAndLineEnds_data();
    void encodingsAndLineEnds();
    void shortFileNamesTheMissingLine_data();
    void shortFileNamesTheMissingLine();
    void missingFile();
    void linesAfterTheLastAreIgnored();
    void laterLinesFallBackToEnglish_data();
    void laterLinesFallBackToEnglish();
    void shippedFiles_data();
    void shippedFiles();

private:
    // Every call writes the same file name, so each data row replaces the file of the one before
    // it.
    QString write(const QByteArray &bytes) const { return m_folder.write(QStringLiteral("Rus.ln"), bytes); }
    FixtureFolder m_folder;
};

void LanguageFileTest::encodingsAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QStringList lines = sampleLines();
    const QString crlf = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QTest::newRow("UTF-8, LF") << (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    QTest::newRow("UTF-8 with BOM, CR LF") << "\xEF\xBB\xBF" + crlf.toUtf8();
    QTest::newRow("UTF-8 with BOM, CR") << "\xEF\xBB\xBF" + (lines.join(QLatin1Char('\r')) + QLatin1Char('\r')).toUtf8();
    QTest::newRow("UTF-16 LE with BOM, CR LF") << encoded(crlf, "UTF-16LE").prepend("\xFF\xFE");
    QTest::newRow("UTF-16 BE with BOM, CR LF") << encoded(crlf, "UTF-16BE").prepend("\xFE\xFF");
    // These bytes have no mark and are not valid UTF-8, so the reader has to recognise the
    // encoding from the content.
    QTest::newRow("Windows-1251, CR LF") << encoded(crlf, "windows-1251");
}

void LanguageFileTest::encodingsAndLineEnds()
{
    QFETCH(QByteArray, bytes);
    QString error;
    const std::optional<languagefile::Texts> texts = languagefile::read(write(bytes), &error);
    QVERIFY2(texts, qPrintable(error));
    QCOMPARE(texts->line(5), QStringLiteral("Построить"));
    // Blanks around a text belong to it and have to survive reading.
    QCOMPARE(texts->line(7), QStringLiteral("  Прервать "));
    QCOMPARE(texts->line(8), QStringLiteral("Пауза"));
    QCOMPARE(texts->line(58), QStringLiteral("Строка 58"));
    QCOMPARE(texts->line(59), QString());
}

void LanguageFileTest::shortFileNamesTheMissingLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("empty file") << 0;
    QTest::newRow("one line short") << 58;
    QTest::newRow("cut after the Russian-only texts") << 40;
}

void LanguageFileTest::shortFileNamesTheMissingLine()
{
    QFETCH(int, lines);
    const QStringList text = sampleLines(lines);
    // Zero lines must give a file of no bytes. A lone line end would already count as one empty
    // line.
    const QString path = write(lines ? (text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8() : QByteArray());
    QString error;
    QVERIFY(!languagefile::read(path, &error));
    QVERIFY2(error.contains(QLatin1Char('"') + path + QLatin1Char('"')), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("no line %1").arg(lines + 1)), qPrintable(error));
}

void LanguageFileTest::missingFile()
{
    const QString path = languagefile::path(m_folder.path(), QStringLiteral("Rus"));
    QCOMPARE(path, m_folder.path() + QStringLiteral("/Languages/Rus.ln"));
    QString error;
    QVERIFY(!languagefile::read(path, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)), qPrintable(error));
    // The fixed part of the message has to be followed by something, namely the reason the file
    // could not be opened.
    QVERIFY2(error.size() > QStringLiteral("Cannot open file \"%1\". ").arg(path).size(), "no reason given");
}

void LanguageFileTest::linesAfterTheLastAreIgnored()
{
    // All 61 known lines are present, so the two added below are numbers 62 and 63. The last one
    // has no line end after it.
    QStringList lines = sampleLines(languagefile::kLaterLineCount);
    lines << QStringLiteral("extra 62") << QStringLiteral("extra 63");
    QString error;
    const std::optional<languagefile::Texts> texts = languagefile::read(write(lines.join(QLatin1Char('\n')).toUtf8()), &error);
    QVERIFY2(texts, qPrintable(error));
    QCOMPARE(texts->line(59), QString());
    QCOMPARE(texts->line(61), QStringLiteral("Строка 61"));
}

void LanguageFileTest::laterLinesFallBackToEnglish_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("line60");
    QTest::addColumn<QString>("line61");
    // With 59 lines the file is complete as far as required, so reading succeeds and both later
    // texts come from the English defaults.
    QTest::newRow("a file of an older suite") << 59 << QStringLiteral("Savitzky\u2013Golay") << "Smoothing spline";
    QTest::newRow("one later line") << 60 << "Строка 60" << "Smoothing spline";
    QTest::newRow("both later lines") << 61 << "Строка 60" << "Строка 61";
}

void LanguageFileTest::laterLinesFallBackToEnglish()
{
    QFETCH(int, lines);
    QFETCH(QString, line60);
    QFETCH(QString, line61);
    QString error;
    const std::optional<languagefile::Texts> texts =
        languagefile::read(write((sampleLines(lines).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()), &error);
    QVERIFY2(texts, qPrintable(error));
    QCOMPARE(texts->line(60), line60);
    QCOMPARE(texts->line(61), line61);
}

void LanguageFileTest::shippedFiles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("construct");
    QTest::addColumn<QString>("stop");
    QTest::newRow("English") << "Eng" << "Construct" << "Stop";
    QTest::newRow("Russian") << "Rus" << "Построить" << "Пауза";
}

void LanguageFileTest::shippedFiles()
{
    QFETCH(QString, code);
    QFETCH(QString, construct);
    QFETCH(QString, stop);
    QString error;
    const std::optional<languagefile::Texts> texts =
        languagefile::read(languagefile::path(QStringLiteral(TARVELO_PROGRAM_FOLDER), code), &error);
    QVERIFY2(texts, qPrintable(error));
    // The English file is the reference for accelerators in both rows; in the English row it is
    // compared with itself.
    const std::optional<languagefile::Texts> english =
        languagefile::read(languagefile::path(QStringLiteral(TARVELO_PROGRAM_FOLDER), QStringLiteral("Eng")), &error);
    QVERIFY2(english, qPrintable(error));
    QCOMPARE(texts->line(5), construct);
    QCOMPARE(texts->line(8), stop);
    for (int line = 1; line <= languagefile::kLaterLineCount; ++line) {
        const QString text = texts->line(line);
        // Stricter than the reader, which accepts empty lines and keeps blanks: a shipped text may
        // have neither.
        QVERIFY2(!text.isEmpty() && text.trimmed() == text, qPrintable(QStringLiteral("line %1").arg(line)));
        // An accelerator wherever the English has one, and only there.
        QCOMPARE(text.count(QLatin1Char('&')), english->line(line).count(QLatin1Char('&')));
    }
}

// Nothing here needs widgets, so the test runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(LanguageFileTest)
#include "tst_languagefile.moc"
