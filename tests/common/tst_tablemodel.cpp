/*
 * Checks how TableModel presents a Table through Qt's item model interface: the text of cells, the
 * row and column counts, and the reset signal. Each test fills a Table, moves it into the model
 * with setTable() and then asks the model. The order of coordinates differs between the two: a
 * Table takes column then row, while model.index() takes row then column.
 */
#include "tablemodel.h"

#include <QSignalSpy>
#include <QTest>
#include <utility>

class TableModelTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheTable();
    void setTableResetsTheView();
    void declaredCountsSizeNothingBeyondTheCells_data();
    void declaredCountsSizeNothingBeyondTheCells();
};

void TableModelTest::showsTheTable()
{
    Table table;
    table.setCell(0, 0, QStringLiteral("Ток, мА"));
    table.setCell(0, 1, QStringLiteral("0,25"));
    table.setCell(2, 3, QString()); // an empty cell the table holds
    TableModel model;
    model.setTable(std::move(table));

    // The highest indices set give the size: column 2 and row 3 make 3 columns and 4 rows,
    // although the cell there is empty.
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Ток, мА"));
    QCOMPARE(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("0,25"));
    QCOMPARE(model.data(model.index(3, 2), Qt::DisplayRole).toString(), QString());
    QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    // A table has no child rows.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void TableModelTest::setTableResetsTheView()
{
    TableModel model;
    // The spy has to be connected before setTable(), or it would miss the signal.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    Table table;
    table.setCell(1, 8, std::string_view("x"));
    model.setTable(std::move(table));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 9);
    model.setTable(Table());
    // An empty table still shows one row and one column, not none.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
}

void TableModelTest::declaredCountsSizeNothingBeyondTheCells_data()
{
    QTest::addColumn<qulonglong>("declaredColumns");
    QTest::addColumn<qulonglong>("declaredRows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("2,000,000,000 of each over 2 x 3 cells") << 2000000000ull << 2000000000ull << 2 << 3;
    // 2^31 is one more than the largest 32-bit int, the type in which a model returns its row
    // count.
    QTest::newRow("2^31 rows") << 2ull << (1ull << 31) << 2 << 3;
    QTest::newRow("a few more than the cells") << 5ull << 6ull << 2 << 3;
    QTest::newRow("fewer than the cells: the dimensions cut them") << 1ull << 2ull << 1 << 2;
}

void TableModelTest::declaredCountsSizeNothingBeyondTheCells()
{
    QFETCH(qulonglong, declaredColumns);
    QFETCH(qulonglong, declaredRows);
    QFETCH(int, columns);
    QFETCH(int, rows);
    Table table;
    // Column 0 gets three cells and column 1 two, so the cells span 2 columns and 3 rows.
    for (const auto &[column, row] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}})
        table.setCell(size_t(column), size_t(row), std::string_view("7"));
    // The resize follows the filling, so a smaller size cuts cells already there: 1 x 2 leaves two
    // cells of column 0.
    table.resize(declaredColumns, declaredRows);
    TableModel model;
    model.setTable(std::move(table));
    QCOMPARE(model.columnCount(), columns);
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.table().rowCount(), size_t(declaredRows)); // the table keeps what was declared
}

QTEST_GUILESS_MAIN(TableModelTest)
#include "tst_tablemodel.moc"
