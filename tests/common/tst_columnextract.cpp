/*
 * Checks how CM() turns one table column into numbers: where the column ends, which cells count as
 * numbers, the largest magnitude, and the status and message when reading fails. extract() builds
 * a small table from each row of extract_data() and compares the whole result; a separate test
 * reads a column too long for a 16-bit row count.
 */
#include "columnextract.h"

#include <QTest>
#include <vector>

using Samples = std::vector<double>;
using Status = ColumnExtraction::Status;
// Lets Qt Test keep a Status in its data table, as addColumn() and QFETCH need.
Q_DECLARE_METATYPE(Status)

class ColumnExtractTest : public QObject
{
    Q_OBJECT
private slots:
    void extract_data();
    void extract();
    void columnBeyond16Bits();
};

void ColumnExtractTest::extract_data()
{
    QTest::addColumn<QStringList>("cells"); // column 1 of a two-column table, from row 0
    QTest::addColumn<int>("column");
    QTest::addColumn<Status>("status");
    QTest::addColumn<Samples>("samples");
    QTest::addColumn<double>("maxAbs");
    QTest::addColumn<QString>("message");

    const QString none = QStringLiteral("There is no number in column!");
    // The 2 after the gap must not be read, so it is missing from the samples.
    QTest::newRow("gap ends the column")
        << QStringList{"Time", "0", "0.5", "1", "", "2"} << 1 << Status::Ok << Samples{0, 0.5, 1} << 1.0 << "";
    QTest::newRow("blank cell ends the column like an empty one")
        << QStringList{"U", "1", "   ", "2"} << 1 << Status::Ok << Samples{1} << 1.0 << "";
    QTest::newRow("blank inside a number")
        << QStringList{"U", "1 000,5"} << 1 << Status::Ok << Samples{1000.5} << 1000.5 << "";
    QTest::newRow("largest magnitude of negatives")
        << QStringList{"U", "-3", "2E0"} << 1 << Status::Ok << Samples{-3, 2} << 3.0 << "";
    QTest::newRow("numeric name is not read")
        << QStringList{"2010", "7"} << 1 << Status::Ok << Samples{7} << 7.0 << "";
    QTest::newRow("column ends at the table's last row")
        << QStringList{"U", "4", "5"} << 1 << Status::Ok << Samples{4, 5} << 5.0 << "";
    // The gap comes before the first number, so the 5 below it does not count.
    QTest::newRow("row 1 empty: no number")
        << QStringList{"U", "", "5"} << 1 << Status::NoNumbers << Samples{} << 0.0 << none;
    QTest::newRow("name only: no number")
        << QStringList{"U"} << 1 << Status::NoNumbers << Samples{} << 0.0 << none;
    // Column 2 exists only because extract() widens the table to three columns.
    QTest::newRow("declared column without cells: no number")
        << QStringList{} << 2 << Status::NoNumbers << Samples{} << 0.0 << none;
    // The message counts from 1: column index 1 is column 2, and row index 2 is row 3. The 1 read
    // before the bad cell is dropped from the samples.
    QTest::newRow("non-number cell names its text and place")
        << QStringList{"U", "1", "n/a", "2"} << 1 << Status::NotANumber << Samples{} << 0.0
        << "'n/a' is not a valid floating point value\nColumn 2 \"U\", row 3 (the names being row 1).";
    // The clean-up removes the blanks and turns points into commas before the text is quoted.
    QTest::newRow("message shows the cleaned text")
        << QStringList{"U", " 1.2.3 "} << 1 << Status::NotANumber << Samples{} << 0.0
        << "'1,2,3' is not a valid floating point value\nColumn 2 \"U\", row 2 (the names being row 1).";
    QTest::newRow("number beyond the double range is no number")
        << QStringList{"U", "1", "1e999"} << 1 << Status::NotANumber << Samples{} << 0.0
        << "'1e999' is not a valid floating point value\nColumn 2 \"U\", row 3 (the names being row 1).";
    QTest::newRow("negative number beyond the range, after the clean-up")
        << QStringList{"U", "-1.8E308"} << 1 << Status::NotANumber << Samples{} << 0.0
        << "'-1,8E308' is not a valid floating point value\nColumn 2 \"U\", row 2 (the names being row 1).";
    // The name contains %3, which QString::arg() would take for a place to fill; it must come out
    // unchanged.
    QTest::newRow("name holding a place marker")
        << QStringList{"%3 U", "x"} << 1 << Status::NotANumber << Samples{} << 0.0
        << "'x' is not a valid floating point value\nColumn 2 \"%3 U\", row 2 (the names being row 1).";
    QTest::newRow("number below the smallest double reads as zero")
        << QStringList{"U", "1E-400", "2"} << 1 << Status::Ok << Samples{0, 2} << 2.0 << "";
    QTest::newRow("no selection reads nothing")
        << QStringList{"U", "1"} << -1 << Status::NoColumn << Samples{} << 0.0 << "";
    // The table has columns 0 to 2, so 3 is the first index past it.
    QTest::newRow("column past the table reads nothing")
        << QStringList{"U", "1"} << 3 << Status::NoColumn << Samples{} << 0.0 << "";
}

void ColumnExtractTest::extract()
{
    QFETCH(QStringList, cells);
    QFETCH(int, column);
    QFETCH(Status, status);
    QFETCH(Samples, samples);
    QFETCH(double, maxAbs);
    QFETCH(QString, message);

    // Column 0 holds other numbers, so reading the wrong column shows.
    Table table;
    for (size_t r = 0; r < 8; ++r)
        table.setCell(0, r, r == 0 ? QStringLiteral("Other") : QStringLiteral("99"));
    for (qsizetype r = 0; r < cells.size(); ++r) {
        // Empty entries are not set at all, so a gap in the list is a cell nothing was written to.
        if (!cells[r].isEmpty())
            table.setCell(1, size_t(r), cells[r]);
    }
    // Comes after the cells, to add the empty column 2 and give the table eight rows however few
    // cells the test row has.
    table.resize(3, 8);

    const ColumnExtraction result = CM(table, column);
    QCOMPARE(result.status, status);
    QCOMPARE(result.samples, samples);
    QCOMPARE(result.maxAbs, maxAbs);
    QCOMPARE(result.message, message);
}

void ColumnExtractTest::columnBeyond16Bits()
{
    Table table;
    table.setCell(0, 0, std::string_view("Time"));
    // More than 65,535 rows: a 16-bit count would wrap, turning 70,000 into 4,464.
    const size_t values = 70000;
    for (size_t r = 1; r <= values; ++r)
        table.setCell(0, r, std::to_string(r));
    const ColumnExtraction result = CM(table, 0);
    QCOMPARE(result.status, Status::Ok);
    QCOMPARE(result.samples.size(), values);
    // Each cell holds its own row number, so the last sample shows that reading reached the end
    // and stayed in step.
    QCOMPARE(result.samples.back(), double(values));
    QCOMPARE(result.maxAbs, double(values));
}

QTEST_GUILESS_MAIN(ColumnExtractTest)
#include "tst_columnextract.moc"
