/*
 * Checks how SheetCells turns cells added one at a time into a grid, and when it refuses one. The
 * tests that fill a SheetCells make their own, so no state passes between them, and they read the
 * result back through toGrid() or limitMessage(). Qt Test runs a function named with _data first
 * and then its namesake once for each row, where QFETCH takes the columns by name and type. Rows
 * and columns are passed counted from 0, the row first.
 */
#include "spreadsheetcells.h"

#include "gridrows.h"

#include <QTest>
#include <limits>

class SheetCellsTest : public QObject
{
    Q_OBJECT
private slots:
    void laterCellWinsInAnyOrder();
    void emptyTextIsNoCell();
    void numberOutOfRangeIsNoNumber_data();
    void numberOutOfRangeIsNoNumber();
    void datesAsSerialNumbers_data();
    void datesAsSerialNumbers();
    void limitsStopTheReader_data();
    void limitsStopTheReader();
    void cellNames_data();
    void cellNames();
};

void SheetCellsTest::laterCellWinsInAnyOrder()
{
    SheetCells cells;
    cells.addText(2, 0, "c");
    cells.addText(0, 0, "a");
    // Replaces the "c" added two calls earlier. Column 1 then gets its row 1 before its row 0, so
    // no order is kept within a column either.
    cells.addText(2, 0, "C");
    cells.addText(1, 1, "b");
    cells.addNumber(0, 1, 0.5);
    // Row 2 is the last one filled, so the grid has three rows and two spare ones at its end;
    // places without a cell give empty text.
    QCOMPARE(gridRows(cells.toGrid()), (QList<QStringList>{
                                           {"a", "0,5"},
                                           {"", "b"},
                                           {"C", ""},
                                           {"", ""},
                                           {"", ""},
                                       }));
}

void SheetCellsTest::emptyTextIsNoCell()
{
    SheetCells cells;
    cells.addText(0, 0, "x");
    // Were it counted as a cell, the grid would grow to 4 columns and 8 rows; it stays at one
    // column and one row, plus the two spare rows.
    cells.addText(5, 3, "");
    const Table grid = cells.toGrid();
    QCOMPARE(grid.columnCount(), size_t(1));
    QCOMPARE(grid.rowCount(), size_t(3));
}

void SheetCellsTest::numberOutOfRangeIsNoNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

void SheetCellsTest::numberOutOfRangeIsNoNumber()
{
    // A damaged .xls may store such a double; the grid shows no "INF" or
    // "NAN".
    QFETCH(double, value);
    SheetCells cells;
    cells.addNumber(0, 0, value);
    QCOMPARE(cells.toGrid().cell(0, 0), QStringLiteral("#NUM!"));
}

void SheetCellsTest::datesAsSerialNumbers_data()
{
    QTest::addColumn<int>("originYear");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("text");

    // Serial numbers as spreadsheet programs show them for these dates.
    QTest::newRow("noon on 2 January 2020") << 1899 << 2020 << 1 << 2 << 12 << "43832,5";
    QTest::newRow("the origin itself") << 1899 << 1899 << 12 << 30 << 0 << "0";
    // The two origins lie 1462 days apart, so the same day is 43832 - 1462 = 42370 here.
    QTest::newRow("1904 date system, 1462 days later") << 1904 << 2020 << 1 << 2 << 0 << "42370";
    QTest::newRow("damaged date kept as text") << 1899 << 2020 << 13 << 40 << 0 << "2020-13-40";
}

void SheetCellsTest::datesAsSerialNumbers()
{
    QFETCH(int, originYear);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(QString, text);

    SheetCells cells;
    // The 1899 rows leave the origin unset and so test the default, which "the origin itself"
    // fixes at 30 December 1899: that day gives 0.
    if (originYear == 1904)
        cells.setOriginDate(1904, 1, 1);
    cells.addDateTime(0, 0, year, month, day, hour, 0, 0.0);
    QCOMPARE(cells.toGrid().cell(0, 0), text);
}

void SheetCellsTest::limitsStopTheReader_data()
{
    QTest::addColumn<int>("maxCells");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("maxRowSlots");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Two cells, "a" in A1 and "b" in B1, are in when the third comes.
    QTest::newRow("one cell too many") << 2 << 100 << 100 << 0 << 2 << "d" << "more than 2 cells";
    QTest::newRow("too much text") << 100 << 8 << 100 << 1 << 1 << "123456789" << "more than 8 bytes of text";
    // Filling column B down to row 20 takes 20 entries, which is the limit itself; the one in
    // column A makes 21.
    QTest::newRow("spread too far down") << 100 << 100 << 20 << 19 << 1 << "x" << "more than 20 row entries (cell B20)";
    // Row indexes end at 1048575, and messages count from 1. This row is beyond the 100 row
    // entries too, so the sheet's own bounds have to be reported first.
    QTest::newRow("row past the sheet") << 100 << 100 << 100 << 1048576 << 0 << "x" << "row 1048577, column 1";
    QTest::newRow("column past the sheet") << 100 << 100 << 100 << 0 << 16384 << "x" << "row 1, column 16385";
    QTest::newRow("negative row") << 100 << 100 << 100 << -1 << 0 << "x" << "row 0, column 1";
}

void SheetCellsTest::limitsStopTheReader()
{
    QFETCH(int, maxCells);
    QFETCH(int, maxBytes);
    QFETCH(int, maxRowSlots);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);

    SheetCells cells({size_t(maxCells), size_t(maxBytes), size_t(maxRowSlots)});
    cells.addText(0, 0, "a");
    cells.addText(0, 1, "b");
    const QByteArray utf8 = text.toUtf8();
    QVERIFY_THROWS_EXCEPTION(SheetCells::LimitError,
                             cells.addText(row, column, std::string_view(utf8.constData(), size_t(utf8.size()))));
    // Asked for after the exception was caught, so the message has to be kept in the object.
    QVERIFY2(cells.limitMessage().contains(message), qPrintable(cells.limitMessage()));
}

void SheetCellsTest::cellNames_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");

    QTest::newRow("A1") << 0 << 0 << "A1";
    QTest::newRow("Z9") << 8 << 25 << "Z9";
    // Column letters have no zero: after Z, index 25, comes AA, index 26. The last column, index
    // 16383, is XFD, as 24 * 676 + 6 * 26 + 4 = 16384.
    QTest::newRow("AA10") << 9 << 26 << "AA10";
    QTest::newRow("last cell of a sheet") << 1048575 << 16383 << "XFD1048576";
}

void SheetCellsTest::cellNames()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(cellName(uint32_t(row), uint32_t(column)), name);
}

QTEST_GUILESS_MAIN(SheetCellsTest)
#include "tst_sheetcells.moc"
