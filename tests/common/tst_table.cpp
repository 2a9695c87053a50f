/*
 * Checks how a Table grows, shrinks and reads back its cells, and that its declared size is
 * separate from what it stores. Cells are addressed as column, then row, both from 0. Each test
 * builds its own Table, so the order of the tests does not matter. Much of it rests on one rule: a
 * cell that was never set, or lies outside the table, reads as empty.
 */
#include "table.h"

#include <QTest>

class TableTest : public QObject
{
    Q_OBJECT
private slots:
    void startsAsOneEmptyCell();
    void setCellGrowsAndSkippedRowsReadEmpty();
    void setCellAboveLastRowKeepsOtherCells();
    void resize_data();
    void resize();
    void declaredCountsCostNoMemory();
    void cellDecodesUtf8();
    void rowsBeyond16Bits();
};

void TableTest::startsAsOneEmptyCell()
{
    const Table table;
    QCOMPARE(table.columnCount(), size_t(1));
    QCOMPARE(table.rowCount(), size_t(1));
    QVERIFY(table.isCellEmpty(0, 0));
    QVERIFY(table.isCellEmpty(5, 7)); // outside reads empty, never crashes
}

void TableTest::setCellGrowsAndSkippedRowsReadEmpty()
{
    Table table;
    table.setCell(2, 0, std::string_view("U"));
    table.setCell(2, 3, std::string_view("5"));
    QCOMPARE(table.columnCount(), size_t(3));
    QCOMPARE(table.rowCount(), size_t(4));
    QCOMPARE(table.cell(2, 0), QStringLiteral("U"));
    QVERIFY(table.isCellEmpty(2, 1));
    QVERIFY(table.isCellEmpty(2, 2));
    QCOMPARE(table.cell(2, 3), QStringLiteral("5"));
    // Storage is counted per column: column 2 holds rows 0 to 3, including the two skipped ones,
    // while column 0 was never written and holds none.
    QCOMPARE(table.storedRows(2), size_t(4));
    QCOMPARE(table.storedRows(0), size_t(0));
}

void TableTest::setCellAboveLastRowKeepsOtherCells()
{
    Table table;
    for (int r = 0; r < 4; ++r)
        table.setCell(0, size_t(r), QString::number(r * 11));
    // The new text is longer than the old "11", so the cells after it must survive the change of
    // length.
    table.setCell(0, 1, QStringLiteral("a much longer text"));
    // An empty text clears the cell but keeps its row; row 3 still reads "33" and the row count
    // stays 4.
    table.setCell(0, 2, QString());
    QCOMPARE(table.cell(0, 0), QStringLiteral("0"));
    QCOMPARE(table.cell(0, 1), QStringLiteral("a much longer text"));
    QVERIFY(table.isCellEmpty(0, 2));
    QCOMPARE(table.cell(0, 3), QStringLiteral("33"));
    QCOMPARE(table.rowCount(), size_t(4));
}

void TableTest::resize_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("expectedColumns");
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<QString>("cornerCell"); // cell (1, 1) after the resize

    // The table starts with 2 columns and 3 rows holding a0 to a2 and b0 to b2, so cell (1, 1) is
    // "b1" until its row or column is cut off.
    QTest::newRow("larger keeps cells")   << 5 << 6 << 5 << 6 << "b1";
    QTest::newRow("same size")            << 2 << 3 << 2 << 3 << "b1";
    QTest::newRow("fewer rows drops them") << 2 << 1 << 2 << 1 << "";
    QTest::newRow("fewer columns drops them") << 1 << 3 << 1 << 3 << "";
    // A table has at least one column and one row, so a0 survives even this resize.
    QTest::newRow("zero becomes one")     << 0 << 0 << 1 << 1 << "";
}

void TableTest::resize()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, expectedColumns);
    QFETCH(int, expectedRows);
    QFETCH(QString, cornerCell);

    Table table;
    for (size_t c = 0; c < 2; ++c) {
        for (size_t r = 0; r < 3; ++r)
            table.setCell(c, r, QString(QChar(char16_t(u'a' + c))) + QString::number(r));
    }
    table.resize(size_t(columns), size_t(rows));
    QCOMPARE(table.columnCount(), size_t(expectedColumns));
    QCOMPARE(table.rowCount(), size_t(expectedRows));
    QCOMPARE(table.cell(1, 1), cornerCell);
    QCOMPARE(table.cell(0, 0), QStringLiteral("a0"));
    // Growing again shows no dropped cell.
    table.resize(5, 6);
    // Dropped cells must be gone for good: a shrink that only lowered the counts would bring "b1"
    // back here.
    QCOMPARE(table.cell(1, 1), cornerCell);
}

void TableTest::declaredCountsCostNoMemory()
{
    Table table;
    table.setCell(0, 0, std::string_view("Time"));
    // The shifts are done in size_t because 2^31 does not fit a 32-bit int.
    table.resize(size_t(1) << 16, size_t(1) << 31);
    QCOMPARE(table.rowCount(), size_t(1) << 31);
    // This cell is inside the declared 65536 by 2147483648 size but was never stored.
    QVERIFY(table.isCellEmpty(60000, 2000000000));
    QVERIFY2(table.memoryBytes() < 1024, qPrintable(QString::number(table.memoryBytes())));
    QCOMPARE(table.storedColumns(), size_t(1));
}

void TableTest::cellDecodesUtf8()
{
    Table table;
    table.setCell(0, 0, QStringLiteral("Температура, °C"));
    QCOMPARE(table.cell(0, 0), QStringLiteral("Температура, °C"));
    // The cell is set from UTF-16 and read as bytes: 15 characters become 27 bytes, since each
    // Cyrillic letter and the degree sign take two.
    QCOMPARE(table.cellUtf8(0, 0), std::string_view("Температура, °C"));
}

void TableTest::rowsBeyond16Bits()
{
    Table table;
    const size_t rows = 70000;
    for (size_t r = 0; r < rows; ++r)
        table.setCell(0, r, std::to_string(r));
    // Squeezing comes before the reads, so they also show that it keeps the contents.
    table.squeeze();
    QCOMPARE(table.rowCount(), rows);
    // A row index cut to 16 bits would turn 65536 into 0 and read "0" here.
    QCOMPARE(table.cell(0, 65536), QStringLiteral("65536"));
    QCOMPARE(table.cell(0, rows - 1), QStringLiteral("69999"));
}

QTEST_GUILESS_MAIN(TableTest)
#include "tst_table.moc"
