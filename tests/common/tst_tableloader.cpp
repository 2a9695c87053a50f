#include "tableloader.h"

#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TableFileKind)

class TableLoaderTest : public QObject
{
    Q_OBJECT
private slots:
    void kindOfExtension_data();
    void kindOfExtension();
    void loadTable_data();
    void loadTable();
    void missingFileNamesFile();

private:
    QTemporaryDir m_dir;
};

void TableLoaderTest::kindOfExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TableFileKind>("kind");

    QTest::newRow("data base")            << "/data/Run1.tsdb"      << TableFileKind::DataBase;
    QTest::newRow("data base in capitals") << "/data/Run1.TSDB"     << TableFileKind::DataBase;
    QTest::newRow("data base mixed case") << "/data/Run1.Tsdb"      << TableFileKind::Unknown;
    QTest::newRow("text")                 << "signal.txt"           << TableFileKind::Text;
    QTest::newRow("text in capitals")     << "SIGNAL.TXT"           << TableFileKind::Text;
    QTest::newRow("text mixed case")      << "signal.Txt"           << TableFileKind::Unknown;
    QTest::newRow("xls")                  << "Book.xls"             << TableFileKind::Spreadsheet;
    QTest::newRow("XLSX")                 << "Book.XLSX"            << TableFileKind::Spreadsheet;
    QTest::newRow("xls mixed case")       << "Book.Xls"             << TableFileKind::Unknown;
    QTest::newRow("project")              << "work.tsp"             << TableFileKind::Project;
    QTest::newRow("project in capitals")  << "work.TSP"             << TableFileKind::Project;
    QTest::newRow("last point decides")   << "run.tsdb.txt"         << TableFileKind::Text;
    QTest::newRow("point in the folder only") << "/data/runs.tsdb/run" << TableFileKind::Unknown;
    QTest::newRow("no extension")         << "measurements"         << TableFileKind::Unknown;
    QTest::newRow("bare point")           << "measurements."        << TableFileKind::Unknown;
    QTest::newRow("other extension")      << "picture.bmp"          << TableFileKind::Unknown;
    QTest::newRow("blank after extension") << "run.tsdb "           << TableFileKind::Unknown;
    QTest::newRow("Cyrillic name")        << QStringLiteral("/данные/опыт.tsdb") << TableFileKind::DataBase;
}

void TableLoaderTest::kindOfExtension()
{
    QFETCH(QString, path);
    QFETCH(TableFileKind, kind);
    QCOMPARE(::kindOfExtension(path), kind);
}

void TableLoaderTest::loadTable_data()
{
    QTest::addColumn<TableFileKind>("kind");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastCell"); // column 0, last row

    // The same file, read by each kind's reader.
    QTest::newRow("data base reader") << TableFileKind::DataBase << true << 2 << 3 << "";
    QTest::newRow("text reader takes every line, counts too") << TableFileKind::Text << true << 1 << 6 << "5";
    QTest::newRow("spreadsheet is not a data base") << TableFileKind::Spreadsheet << false << 0 << 0 << "";
    QTest::newRow("project is not a table") << TableFileKind::Project << false << 0 << 0 << "";
    QTest::newRow("unknown kind") << TableFileKind::Unknown << false << 0 << 0 << "";
}

void TableLoaderTest::loadTable()
{
    QFETCH(TableFileKind, kind);
    QFETCH(bool, loads);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, lastCell);

    const QString path = writeTestFile(m_dir.filePath("table.tsdb"), crlfLines({"2", "3", "A", "1", "B", "5"}));
    QString error;
    const std::optional<Table> table = ::loadTable(path, kind, &error);
    QCOMPARE(table.has_value(), loads);
    if (!loads) {
        QVERIFY2(error.contains(path), qPrintable(error));
        return;
    }
    QCOMPARE(table->columnCount(), size_t(columns));
    QCOMPARE(table->rowCount(), size_t(rows));
    QCOMPARE(table->cell(0, size_t(rows - 1)), lastCell);
}

void TableLoaderTest::missingFileNamesFile()
{
    const QString path = m_dir.filePath("gone.tsdb");
    QString error;
    QVERIFY(!::loadTable(path, TableFileKind::DataBase, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)), qPrintable(error));
}

QTEST_GUILESS_MAIN(TableLoaderTest)
#include "tst_tableloader.moc"
