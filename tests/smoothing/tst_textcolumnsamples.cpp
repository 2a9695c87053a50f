#include "columnextract.h"
#include "tableloader.h"
#include "testfiles.h"
#include "textcolumnsamples.h"
#include "threadcounts.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

// The samples of a single-column text file read straight from its text must
// be those that the table's way (loadTable(), then CM()) gives, for pieces
// of any size and any number of threads; a file that way fails on, or that
// is not such a file, is left to it.
class TextColumnSamplesTest : public QObject
{
    Q_OBJECT
private slots:
    void sameAsTheTablesColumn_data();
    void sameAsTheTablesColumn();

private:
    FixtureFolder m_folder;
};

namespace {

// 20,000 cells over many pieces, some with points or blanks that CM cleans,
// and a gap at row 15,000 that ends the column before a cell of no number.
QByteArray longColumn()
{
    QRandomGenerator random(11);
    QByteArray bytes = "Long\r\n";
    for (int row = 1; row <= 20000; ++row) {
        QByteArray cell = QByteArray::number((random.generateDouble() - 0.5) * 200.0, 'g', 1 + int(random.bounded(15)));
        if (row == 15000)
            cell = "";
        else if (row == 17000)
            cell = "n/a";
        else if (random.bounded(10) == 0)
            cell = " " + cell + " ";
        else
            cell.replace('.', ',');
        bytes += cell + (random.bounded(3) == 0 ? "\n" : "\r\n");
    }
    return bytes;
}

} // namespace

void TextColumnSamplesTest::sameAsTheTablesColumn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readHere"); // false: left to the table's way

    QTest::newRow("decimal commas") << QByteArray("Signal\r\n1,25\r\n-0,5\r\n3E-2\r\n") << true;
    QTest::newRow("LF and CR endings, no final break") << QByteArray("S\n1\r2\r\n3") << true;
    QTest::newRow("points and blanks cleaned") << QByteArray("Level\r\n1.25\r\n -0.5 \r\n\t7\r\n") << true;
    QTest::newRow("a gap ends the column, the rest unread") << QByteArray("S\r\n1\r\n2\r\n\r\nn/a\r\n5\r\n") << true;
    QTest::newRow("a cell of blanks ends the column") << QByteArray("S\r\n1\r\n   \r\n2\r\n") << true;
    QTest::newRow("Windows-1251 name") << QByteArray("\xD2\xEE\xEA, \xEC\xC0\r\n1\r\n2\r\n") << true;
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFS\r\n1\r\n") << true;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16") << QByteArray(utf16(QStringLiteral("Ток\r\n1,5\r\n-2\r\n"))) << true;
    QTest::newRow("many pieces") << longColumn() << true;
    QTest::newRow("a cell that is no number") << QByteArray("S\r\n1\r\nn/a\r\n3\r\n") << false;
    QTest::newRow("a Cyrillic cell") << QByteArray("S\r\n1\r\n\xE0\r\n") << false;
    QTest::newRow("a number beyond the double range") << QByteArray("S\r\n1\r\n1E999\r\n") << false;
    QTest::newRow("row 1 empty") << QByteArray("S\r\n\r\n1\r\n") << false;
    QTest::newRow("the name alone") << QByteArray("S\r\n") << false;
    QTest::newRow("an empty file") << QByteArray() << false;
    QTest::newRow("two fields a line") << QByteArray("t;U\r\n0;1\r\n1;3\r\n") << false;
}

void TextColumnSamplesTest::sameAsTheTablesColumn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readHere);

    const QString path = m_folder.write(QStringLiteral("column.txt"), bytes);
    QString error;
    const std::optional<Table> table = loadTable(path, TableFileKind::Text, &error);
    QVERIFY2(table, qPrintable(error));
    const ColumnExtraction column = CM(*table, 0);
    for (const size_t pieceBytes : {size_t(1), size_t(7), size_t(1) << 20}) {
        for (const int threads : kThreadCounts) {
            const QString run = QStringLiteral("pieces of %1 bytes, %2 threads").arg(pieceBytes).arg(threads);
            const std::optional<TextColumnSamples> read
                = withThreads(threads, [&] { return readTextColumnSamples(path, pieceBytes); });
            QVERIFY2(read.has_value() == readHere, qPrintable(run));
            if (!read)
                continue;
            QCOMPARE(column.status, ColumnExtraction::Status::Ok);
            QCOMPARE(read->name, std::string(table->cellUtf8(0, 0)));
            const std::vector<double> samples(read->samples.data(), read->samples.data() + read->samples.size());
            QVERIFY2(samples == column.samples, qPrintable(run));
        }
    }
}

QTEST_GUILESS_MAIN(TextColumnSamplesTest)
#include "tst_textcolumnsamples.moc"
