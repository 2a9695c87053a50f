/*
 * Runs two steps of reading a table: picking a TableFileKind from a path's extension, and loading
 * a file with the reader of a given kind. The data-driven tests get their rows from the _data
 * method of the same name, write bytes into a shared temporary folder, call the loader and compare
 * the cells of the returned Table. A refused load must return no table and an error text that
 * names the file. The last test follows the optional info text, by which the loader reports lines
 * it passed over.
 */
#include "tableloader.h"

#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

// Test data columns travel as QVariant from a _data method to QFETCH, so the enumeration has to be
// a type that QVariant can carry.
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
    void textFileOfSeveralFieldsIsDelimited_data();
    void textFileOfSeveralFieldsIsDelimited();
    void delimitedInfoIsPassedOn();

private:
    // Shared by the tests and deleted with the test object. Files of one name overwrite each other
    // from row to row. Nothing here may write gone.tsdb, because missingFileNamesFile() relies on
    // its absence.
    QTemporaryDir m_dir;
};

void TableLoaderTest::kindOfExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<TableFileKind>("kind");

    QTest::newRow("data base")            << "/data/Run1.tsdb"      << TableFileKind::DataBase;
    QTest::newRow("data base in capitals") << "/data/Run1.TSDB"     << TableFileKind::DataBase;
    // An extension counts in all small or all capital letters. "Tsdb" is neither, so the kind is
    // Unknown, and "Txt", "Xls" and "Csv" below follow the same rule.
    QTest::newRow("data base mixed case") << "/data/Run1.Tsdb"      << TableFileKind::Unknown;
    QTest::newRow("text")                 << "signal.txt"           << TableFileKind::Text;
    QTest::newRow("text in capitals")     << "SIGNAL.TXT"           << TableFileKind::Text;
    QTest::newRow("text mixed case")      << "signal.Txt"           << TableFileKind::Unknown;
    QTest::newRow("xls")                  << "Book.xls"             << TableFileKind::Spreadsheet;
    QTest::newRow("XLSX")                 << "Book.XLSX"            << TableFileKind::Spreadsheet;
    QTest::newRow("xls mixed case")       << "Book.Xls"             << TableFileKind::Unknown;
    QTest::newRow("csv")                  << "run.csv"              << TableFileKind::Delimited;
    QTest::newRow("CSV")                  << "RUN.CSV"              << TableFileKind::Delimited;
    QTest::newRow("tsv")                  << "run.tsv"              << TableFileKind::Delimited;
    QTest::newRow("TSV")                  << "RUN.TSV"              << TableFileKind::Delimited;
    QTest::newRow("csv mixed case")       << "run.Csv"              << TableFileKind::Unknown;
    QTest::newRow("project")              << "work.tsp"             << TableFileKind::Project;
    QTest::newRow("project in capitals")  << "work.TSP"             << TableFileKind::Project;
    // The text after the last point is what counts: "run.tsdb.txt" is Text, although ".tsdb"
    // stands in the name too.
    QTest::newRow("last point decides")   << "run.tsdb.txt"         << TableFileKind::Text;
    QTest::newRow("point in the folder only") << "/data/runs.tsdb/run" << TableFileKind::Unknown;
    QTest::newRow("no extension")         << "measurements"         << TableFileKind::Unknown;
    QTest::newRow("bare point")           << "measurements."        << TableFileKind::Unknown;
    QTest::newRow("other extension")      << "picture.bmp"          << TableFileKind::Unknown;
    // The path is not trimmed, so the extension here is "tsdb" plus a blank and matches no kind.
    QTest::newRow("blank after extension") << "run.tsdb "           << TableFileKind::Unknown;
    QTest::newRow("Cyrillic name")        << QStringLiteral("/данные/опыт.tsdb") << TableFileKind::DataBase;
}

void TableLoaderTest::kindOfExtension()
{
    QFETCH(QString, path);
    QFETCH(TableFileKind, kind);
    // The leading :: is needed. Inside the class the bare name finds the test slot, which takes no
    // arguments and hides the function under test.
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
    // Six lines give seven rows: the sixth line, "5", is expected in row 6, so row 0 is taken
    // before the file's first line.
    QTest::newRow("delimited reader: one field a line, a number first is no header")
        << TableFileKind::Delimited << true << 1 << 7 << "5";
    // Where loads is false the counts and the last cell are placeholders, as loadTable() returns
    // before it compares them.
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

    // To the data base reader the first two lines are the counts, 2 columns and 3 rows. "A" and
    // "1" fill column 0, then "B" and "5" column 1, so row 2 of column 0 is empty. The other
    // readers take the same six lines as plain content.
    const QString path = writeTestFile(m_dir.filePath("table.tsdb"), crlfLines({"2", "3", "A", "1", "B", "5"}));
    QString error;
    const std::optional<Table> table = ::loadTable(path, kind, &error);
    QCOMPARE(table.has_value(), loads);
    // A refused kind leaves the optional empty, so the test has to return here, before table is
    // dereferenced.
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
    // Just the beginning is compared, as the reason that follows the file name is not fixed by
    // this test.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(path)), qPrintable(error));
}

using Columns = QList<QStringList>; // column by column from row 0

void TableLoaderTest::textFileOfSeveralFieldsIsDelimited_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Columns>("cells");

    // The tab separates the fields, so the comma in "1,5" stays in the cell as a decimal comma.
    QTest::newRow("tab-separated columns") << QByteArray("Time\tU\r\n0\t1,5\r\n0,5\t2\r\n")
        << Columns{{"Time", "0", "0,5"}, {"U", "1,5", "2"}};
    // The units row is joined to the names: "Time" over "s" becomes "Time, s". Three lines
    // therefore give two rows.
    QTest::newRow("semicolons with a units row") << QByteArray("Time;U\r\ns;V\r\n0;1,5\r\n")
        << Columns{{"Time, s", "0"}, {"U, V", "1,5"}};
    // No comma here splits a line, neither in "Signal, V" nor in "0,5". The blank line is kept as
    // an empty cell in row 3, so "3" stays in row 4.
    QTest::newRow("one column with decimal commas stays one column")
        << QByteArray("Signal, V\r\n0,5\r\n1,25\r\n\r\n3\r\n")
        << Columns{{"Signal, V", "0,5", "1,25", "", "3"}};
    QTest::newRow("a data base file is one field a line")
        << QByteArray("2\r\n3\r\nTime, s\r\n0\r\n0,5\r\nU\r\n1,5\r\n2,5\r\n")
        << Columns{{"2", "3", "Time, s", "0", "0,5", "U", "1,5", "2,5"}};
    QTest::newRow("integer pairs read as decimal-comma numbers, one column")
        << QByteArray("x,y\r\n1,5\r\n2,3\r\n") << Columns{{"x,y", "1,5", "2,3"}};
}

void TableLoaderTest::textFileOfSeveralFieldsIsDelimited()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Columns, cells);

    const QString path = writeTestFile(m_dir.filePath("lines.txt"), bytes);
    QString error;
    const std::optional<Table> table = ::loadTable(path, TableFileKind::Text, &error);
    QVERIFY2(table, qPrintable(error));
    // The stored sizes are compared, since a Table can declare more columns and rows than it holds
    // cells. A mismatch ends the test, so the loops below stay inside the stored cells.
    QCOMPARE(table->storedColumns(), size_t(cells.size()));
    for (qsizetype c = 0; c < cells.size(); ++c) {
        QCOMPARE(table->storedRows(size_t(c)), size_t(cells[c].size()));
        for (qsizetype r = 0; r < cells[c].size(); ++r)
            QCOMPARE(table->cell(size_t(c), size_t(r)), cells[c][r]);
    }
}

void TableLoaderTest::delimitedInfoIsPassedOn()
{
    const QString path = writeTestFile(m_dir.filePath("logger.csv"), "Logger X\r\nTime;U\r\n0;1\r\n");
    QString error;
    // Starting with old text shows that the loader replaces what info held instead of adding to
    // it.
    QString info = QStringLiteral("from before");
    const std::optional<Table> table = ::loadTable(path, TableFileKind::Delimited, &error, &info);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->cell(1, 1), QStringLiteral("1"));
    QVERIFY2(info.startsWith(QStringLiteral("Line 1 of \"%1\" comes before the header").arg(path)), qPrintable(info));

    // The kind passed in decides, not the extension: the same .csv file now goes through the text
    // reader.
    QVERIFY(::loadTable(path, TableFileKind::Text, &error, &info));
    QVERIFY2(!info.isEmpty(), "a text file read as a delimited table tells what it skipped");
    const QString column = writeTestFile(m_dir.filePath("column.txt"), "Signal\r\n1\r\n");
    // info still holds the message of the call before, so finding it empty afterwards proves that
    // a load with nothing to tell clears it.
    QVERIFY(::loadTable(column, TableFileKind::Text, &error, &info));
    QVERIFY2(info.isEmpty(), qPrintable(info));
}

QTEST_GUILESS_MAIN(TableLoaderTest)
#include "tst_tableloader.moc"
