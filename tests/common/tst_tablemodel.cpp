#include "tablemodel.h"

#include <QSignalSpy>
#include <QTest>
#include <climits>

class TableModelTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheTable();
    void setTableResetsTheView();
    void hugeDeclaredCountIsClampedForTheView();
};

void TableModelTest::showsTheTable()
{
    Table table;
    table.setCell(0, 0, QStringLiteral("Ток, мА"));
    table.setCell(0, 1, QStringLiteral("0,25"));
    table.resize(3, 4);
    TableModel model;
    model.setTable(std::move(table));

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
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    Table table;
    table.resize(2, 9);
    model.setTable(std::move(table));
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 9);
    model.setTable(Table());
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.columnCount(), 1);
}

void TableModelTest::hugeDeclaredCountIsClampedForTheView()
{
    Table table;
    table.resize(1, size_t(1) << 31);
    TableModel model;
    model.setTable(std::move(table));
    QCOMPARE(model.rowCount(), INT_MAX);
}

QTEST_GUILESS_MAIN(TableModelTest)
#include "tst_tablemodel.moc"
