#include "database.h"

#include "testfiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using Columns = QList<QStringList>; // the expected cells, column by column from row 0

namespace {

// The table holds exactly these cells and these counts; every other cell is empty.
void compareTable(const Table &table, size_t columns, size_t rows, const Columns &cells)
{
    // A failed check in here returns from this helper only. The test is marked as failed but its
    // caller runs on, so compareTable stands last in the tests that use it.
    QCOMPARE(table.columnCount(), columns);
    QCOMPARE(table.rowCount(), rows);
    QVERIFY(table.storedColumns() <= columns);
    // The loop runs to the larger of both extents, so a stored cell that nobody expects is caught
    // as well as an expected cell that is not there.
    for (size_t c = 0; c < std::max(table.storedColumns(), size_t(cells.size())); ++c) {
        const QStringList expected = c < size_t(cells.size()) ? cells[qsizetype(c)] : QStringList();
        const size_t shown = std::max(table.storedRows(c), size_t(expected.size()));
        for (size_t r = 0; r < shown; ++r) {
            // value() gives an empty string past the end of the list, where operator[] would be
            // out of range. A null and an empty QString compare equal.
            QVERIFY2(table.cell(c, r) == expected.value(qsizetype(r)),
                     qPrintable(QStringLiteral("cell (%1, %2) is '%3'").arg(c).arg(r).arg(table.cell(c, r))));
        }
    }
}

Table tableOf(const Columns &cells)
{
    Table table;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        for (qsizetype r = 0; r < cells[c].size(); ++r) {
            // Empty strings are skipped, so a gap in the list leaves the cell unset. Callers
            // resize the table afterwards, because the declared counts may exceed the extent of
            // the cells.
            if (!cells[c][r].isEmpty())
                table.setCell(size_t(c), size_t(r), cells[c][r]);
        }
    }
    return table;
}

} // namespace

// QTest calls a _data slot once and then the slot of the same name once per row, all on one
// object, so m_dir and m_files last through the whole run.
class DataBaseTest : public QObject
{
    Q_OBJECT
private slots:
    void loadDataBase_data();
    void loadDataBase();
    void everyEncodingGivesTheSameTable_data();
    void everyEncodingGivesTheSameTable();
    void badCountsStopTheLoad_data();
    void badCountsStopTheLoad();
    void largestCountCostsNoMemory();
    void binaryGarbageNeverCrashes();
    void missingFileNamesFile();
    void loadTextColumn_data();
    void loadTextColumn();
    void saveDataBase_data();
    void saveDataBase();
    void saveAndLoadGiveTheSameTable_data();
    void saveAndLoadGiveTheSameTable();
    void parseCount_data();
    void parseCount();

private:
    // Each call makes a new file, 1.tsdb, 2.tsdb and so on, so no row can read what another row
    // left behind. QTemporaryDir removes the folder when the test object is destroyed.
    QString fileWith(const QByteArray &bytes)
    {
        return writeTestFile(m_dir.filePath(QStringLiteral("%1.tsdb").arg(++m_files)), bytes);
    }
    QTemporaryDir m_dir;
    int m_files = 0;
};

// A row gives the file's bytes, the counts the table must have after loading, and its cells. The
// counts in the file are a minimum: the table takes the larger of the declared count and what the
// cells need, and never less than 1.
void DataBaseTest::loadDataBase_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<Columns>("cells");

    QTest::newRow("two columns")
        << crlfLines({"2", "4", "Time", "0", "1", "2", "U", "5", "7", "9"})
        << 2 << 4 << Columns{{"Time", "0", "1", "2"}, {"U", "5", "7", "9"}};
    // n/a is not a number, so it opens column 1 at row 0 and 2 and 3 follow below it. One declared
    // column becomes two, while the 5 declared rows stay although the longest column has 3 cells.
    QTest::newRow("non-number value starts a column")
        << crlfLines({"1", "5", "Time", "0", "1", "n/a", "2", "3"})
        << 2 << 5 << Columns{{"Time", "0", "1"}, {"n/a", "2", "3"}};
    // No name separates the columns here, so all five cells land in column 0. The rows grow from 3
    // to 5, and the second declared column stays empty.
    QTest::newRow("unnamed column continues the previous one")
        << crlfLines({"2", "3", "A", "1", "2", "3", "4"})
        << 2 << 5 << Columns{{"A", "1", "2", "3", "4"}};
    QTest::newRow("numeric name is a value of the previous column")
        << crlfLines({"2", "3", "A", "1", "2", "2010", "5"})
        << 2 << 5 << Columns{{"A", "1", "2", "2010", "5"}};
    // The file has no row numbers, so the loader cannot notice a missing value: 3 moves up to row
    // 2 and the fourth declared row stays empty.
    QTest::newRow("gap moves the values below up")
        << crlfLines({"1", "4", "A", "1", "3"})
        << 1 << 4 << Columns{{"A", "1", "3"}};
    // Only the comma is a decimal separator here. 1,5 is a value of column 0, but 1.5 counts as
    // text and becomes the name of column 1.
    QTest::newRow("decimal point starts a column")
        << crlfLines({"1", "3", "A", "1,5", "1.5", "2"})
        << 2 << 3 << Columns{{"A", "1,5"}, {"1.5", "2"}};
    // The first cell line goes to row 0 of column 0 whatever it holds. Without this exception an
    // ordinary text name there would open column 1 and leave column 0 empty.
    QTest::newRow("first body line never advances, even a number")
        << crlfLines({"1", "2", "5", "6"})
        << 1 << 2 << Columns{{"5", "6"}};
    QTest::newRow("empty first body line is the first column's name")
        << crlfLines({"1", "2", "", "6"})
        << 1 << 2 << Columns{{"", "6"}};
    QTest::newRow("empty line starts an unnamed column")
        << crlfLines({"1", "3", "A", "1", "", "2"})
        << 2 << 3 << Columns{{"A", "1"}, {"", "2"}};
    // Outer blanks, a sign or an exponent do not stop a line from being a number, and the cell
    // keeps the text as it was, blanks included.
    QTest::newRow("values keep their text")
        << crlfLines({"1", "4", "A", " 1 ", "-2,5e-3", "+1E5"})
        << 1 << 4 << Columns{{"A", " 1 ", "-2,5e-3", "+1E5"}};
    QTest::newRow("only the counts: empty grid of the declared size")
        << crlfLines({"3", "4"}) << 3 << 4 << Columns{};
    QTest::newRow("zero counts: one empty cell")
        << crlfLines({"0", "0"}) << 1 << 1 << Columns{};
    QTest::newRow("cells beyond the declared counts are kept")
        << crlfLines({"1", "2", "A", "1", "2", "3", "B", "4"})
        << 2 << 4 << Columns{{"A", "1", "2", "3"}, {"B", "4"}};
    QTest::newRow("counts with blanks and a plus")
        << crlfLines({" 2 ", "+3", "A", "1", "B", "2"})
        << 2 << 3 << Columns{{"A", "1"}, {"B", "2"}};
    QTest::newRow("LF endings, no final break")
        << QByteArray("1\n2\nA\n1") << 1 << 2 << Columns{{"A", "1"}};
    QTest::newRow("CR only endings")
        << QByteArray("1\r2\rA\r1\r") << 1 << 2 << Columns{{"A", "1"}};
}

void DataBaseTest::loadDataBase()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(Columns, cells);

    QString error;
    const std::optional<Table> table = LoadDataBase(fileWith(bytes), &error);
    QVERIFY2(table, qPrintable(error));
    compareTable(*table, size_t(columns), size_t(rows), cells);
}

void DataBaseTest::everyEncodingGivesTheSameTable_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("Windows-1251")   << "cyrillic_names_cp1251.tsdb";
    QTest::newRow("UTF-8")          << "cyrillic_names_utf8.tsdb";
    QTest::newRow("UTF-8 BOM")      << "cyrillic_names_utf8_bom.tsdb";
    QTest::newRow("UTF-16 LE BOM")  << "cyrillic_names_utf16le_bom.tsdb";
    QTest::newRow("UTF-16 BE BOM")  << "cyrillic_names_utf16be_bom.tsdb";
}

// LoadDataBase is given only a path, so it has to find the encoding from the bytes of the file.
void DataBaseTest::everyEncodingGivesTheSameTable()
{
    QFETCH(QString, fixture);
    // QFINDTESTDATA gives an empty string when it finds no such file. The check below then points
    // to the missing fixture and not to the loader.
    const QString path = QFINDTESTDATA("data/" + fixture);
    QVERIFY(!path.isEmpty());
    QString error;
    const std::optional<Table> table = LoadDataBase(path, &error);
    QVERIFY2(table, qPrintable(error));
    compareTable(*table, 2, 3, Columns{{"Напряжение, В", "1,5", "-2"}, {"Ток, мА", "0,25", "3E-2"}});
}

void DataBaseTest::badCountsStopTheLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1 stands for the file's path

    // All four values must go in through one arg() call. It replaces the markers in a single pass,
    // so the "%1" put in for the path survives until the test fills it. In a chain of arg() calls
    // the second one would replace that new %1 with the line number.
    const QString bad = QStringLiteral("File \"%1\", line %2: '%3' is not a valid %4 (a whole number from 0 to 2147483648 was expected).");
    const QString column = QStringLiteral("column count");
    const QString row = QStringLiteral("row count");
    QTest::newRow("empty file") << QByteArray()
        << QStringLiteral("File \"%1\" has no line 1 (the column count was expected).");
    QTest::newRow("row count missing") << QByteArray("2\r\n")
        << QStringLiteral("File \"%1\" has no line 2 (the row count was expected).");
    QTest::newRow("only line breaks") << QByteArray("\r\n\r\n\r\n") << bad.arg("%1", "1", "", column);
    QTest::newRow("column count not whole") << crlfLines({"2,5", "3"}) << bad.arg("%1", "1", "2,5", column);
    QTest::newRow("row count negative") << crlfLines({"2", "-1"}) << bad.arg("%1", "2", "-1", row);
    QTest::newRow("row count above 2^31") << crlfLines({"2", "2147483649"}) << bad.arg("%1", "2", "2147483649", row);
    QTest::newRow("count beyond 64 bits") << crlfLines({"99999999999999999999999", "1"})
        << bad.arg("%1", "1", "99999999999999999999999", column);
    QTest::newRow("hexadecimal count") << crlfLines({"0x10", "1"}) << bad.arg("%1", "1", "0x10", column);
    QTest::newRow("blank inside count") << crlfLines({"1 0", "1"}) << bad.arg("%1", "1", "1 0", column);
    QTest::newRow("name in place of the counts") << crlfLines({"Time", "0", "1"}) << bad.arg("%1", "1", "Time", column);
    QTest::newRow("Cyrillic text in a count") << QByteArray("2\r\n\xD2\xEE\xEA\r\n") << bad.arg("%1", "2", "Ток", row);
    // Of the 200 characters the message quotes the first 80 and adds three dots, which keeps it
    // short when the file is not text.
    QTest::newRow("long garbage line is shortened") << crlfLines({QString(200, 'x'), "1"})
        << bad.arg("%1", "1", QString(80, 'x') + "...", column);
}

void DataBaseTest::badCountsStopTheLoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString path = fileWith(bytes);
    QString error;
    QVERIFY(!LoadDataBase(path, &error));
    QCOMPARE(error, message.arg(path));
}

void DataBaseTest::largestCountCostsNoMemory()
{
    QString error;
    const std::optional<Table> table = LoadDataBase(fileWith(crlfLines({"1", "2147483648", "A", "1"})), &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->rowCount(), size_t(1) << 31);
    // Only two short cells are stored, so the 2^31 declared rows must be kept as a mere number.
    // Even one byte per row would take 2 GiB.
    QVERIFY(table->memoryBytes() < 1024);
}

void DataBaseTest::binaryGarbageNeverCrashes()
{
    // Whatever the bytes, the reader gives a table or a message naming the file.
    QRandomGenerator random(7);
    // The fixed seed gives the same 200 files in each run, so a failure can be repeated. The upper
    // bound of bounded() is exclusive: a file gets 1 to 4095 random bytes.
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(random.bounded(1, 4096), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(random.bounded(256));
        // Random bytes hardly ever pass as two counts. Every second file therefore gets valid ones
        // in front, which takes the reader on into the body.
        if (i % 2)
            bytes.prepend("3\r\n5\r\n"); // valid counts, garbage body
        const QString path = fileWith(bytes);
        QString error;
        const std::optional<Table> table = LoadDataBase(path, &error);
        if (!table)
            QVERIFY2(error.contains(path), qPrintable(error));
        else
            QVERIFY(table->columnCount() >= 3 && table->rowCount() >= 5);
        QVERIFY(LoadTextColumn(path, &error)); // every line is a cell
    }
}

void DataBaseTest::missingFileNamesFile()
{
    const QString path = m_dir.filePath("missing.tsdb");
    QString error;
    QVERIFY(!LoadDataBase(path, &error));
    // Only the start is compared, so the text after the common message may differ from system to
    // system.
    QVERIFY2(error.startsWith(textfile::cannotOpenMessage(path, QString())), qPrintable(error));
    QVERIFY(!LoadTextColumn(path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
}

void DataBaseTest::loadTextColumn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("title then values") << crlfLines({"Signal", "0,5", "1,25"}) << 3
                                       << QStringList{"Signal", "0,5", "1,25"};
    // A table has at least one cell, so a file without lines still gives one row. Two line breaks
    // make two empty lines and so two rows.
    QTest::newRow("empty file: one empty cell") << QByteArray() << 1 << QStringList();
    QTest::newRow("only line breaks") << QByteArray("\r\n\r\n") << 2 << QStringList{"", ""};
    QTest::newRow("non-numbers are cells too") << QByteArray("A\nn/a\n1.5") << 3
                                       << QStringList{"A", "n/a", "1.5"};
    // LoadTextColumn gives the first two lines no special meaning. They become cells, and B does
    // not open a second column.
    QTest::newRow("a data base file keeps its counts") << crlfLines({"2", "1", "A", "B"}) << 4
                                       << QStringList{"2", "1", "A", "B"};
    QTest::newRow("Windows-1251 title") << QByteArray("\xD1\xE8\xE3\xED\xE0\xEB\r\n1\r\n") << 2
                                       << QStringList{QStringLiteral("Сигнал"), "1"};
}

void DataBaseTest::loadTextColumn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(QStringList, cells);

    QString error;
    const std::optional<Table> table = LoadTextColumn(fileWith(bytes), &error);
    QVERIFY2(table, qPrintable(error));
    compareTable(*table, 1, size_t(rows), Columns{cells});
}

void DataBaseTest::saveDataBase_data()
{
    QTest::addColumn<Columns>("cells");
    QTest::addColumn<int>("columns"); // declared counts, at least the cells' extent
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("column with only its name")
        << Columns{{"Time", "0", "1"}, {"U"}} << 2 << 3
        << QByteArray("2\r\n3\r\nTime\r\n0\r\n1\r\nU\r\n");
    // Leaving out empty cells loses their positions. Loaded again, this file would give the single
    // column A, 2, 5, because no name stands before the 5. The round-trip tables below therefore
    // hold no empty cells.
    QTest::newRow("empty cells are not written")
        << Columns{{"A", "", "2"}, {"", "5"}} << 2 << 3
        << QByteArray("2\r\n3\r\nA\r\n2\r\n5\r\n");
    QTest::newRow("blank-only cells are written as they are")
        << Columns{{"A", "  ", "2"}, {" ", "5"}} << 2 << 3 << QByteArray("2\r\n3\r\nA\r\n  \r\n2\r\n \r\n5\r\n");
    // Each of the two break characters becomes one blank, hence the two blanks. A break left in
    // place would turn one cell into two lines, and so into two cells on loading.
    QTest::newRow("line break in a cell becomes a blank")
        << Columns{{"two\r\nlines", "1"}} << 1 << 2 << QByteArray("1\r\n2\r\ntwo  lines\r\n1\r\n");
    QTest::newRow("one empty cell") << Columns{} << 1 << 1 << QByteArray("1\r\n1\r\n");
    QTest::newRow("declared counts written as they are")
        << Columns{{"A", "1"}} << 4 << 100 << QByteArray("4\r\n100\r\nA\r\n1\r\n");
    QTest::newRow("Cyrillic in Windows-1251")
        << Columns{{"Ток, мА", "0,25"}} << 1 << 2 << QByteArray("1\r\n2\r\n\xD2\xEE\xEA, \xEC\xC0\r\n0,25\r\n");
    // The literal is split after \xBF because a hexadecimal escape takes in all the hexadecimal
    // digits that follow, so the 1 of the column count would become part of it.
    QTest::newRow("Greek in UTF-8 with BOM")
        << Columns{{"λ, nm", "5"}} << 1 << 2 << QByteArray("\xEF\xBB\xBF" "1\r\n2\r\n\xCE\xBB, nm\r\n5\r\n");
}

void DataBaseTest::saveDataBase()
{
    QFETCH(Columns, cells);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QByteArray, bytes);

    Table table = tableOf(cells);
    table.resize(size_t(columns), size_t(rows));
    const QString path = m_dir.filePath(QStringLiteral("saved.tsdb"));
    // An existing file must be replaced as a whole. Some expected results are shorter than this
    // text, so a tail left over from it would show in the comparison.
    writeTestFile(path, "an older file that is replaced");
    QString error;
    QVERIFY2(SaveDataBase(table, path, &error), qPrintable(error));
    QCOMPARE(readTestFile(path), bytes);
}

void DataBaseTest::saveAndLoadGiveTheSameTable_data()
{
    QTest::addColumn<Columns>("cells");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");

    QTest::newRow("columns of different lengths")
        << Columns{{"Time, s", "0", "0,5", "1"}, {"Напряжение, В", "1,5E-3"}, {"Ток, мА", "-2", "3", "4"}} << 3 << 4;
    // Four cells lie in a grid of 10 by 70000. Empty cells have no lines in the file, so this size
    // can come back only through the two counts.
    QTest::newRow("declared larger than the cells")
        << Columns{{"A", "1"}, {"B", "2"}} << 10 << 70000;
    QTest::newRow("names only") << Columns{{"A"}, {"B"}, {"C"}} << 3 << 1;
    // A name of blanks is neither empty nor a number, so it is written and opens a column on
    // loading. If saving took it for empty and left it out, 5, 6 and 7 would join column A.
    QTest::newRow("names of blanks") << Columns{{"A", "1", "2"}, {" ", "5", "6"}, {"\t ", "7"}} << 3 << 3;
    QTest::newRow("characters outside 1251")
        << Columns{{"λ", "1"}, {"日本", "2"}} << 2 << 2;
}

void DataBaseTest::saveAndLoadGiveTheSameTable()
{
    QFETCH(Columns, cells);
    QFETCH(int, columns);
    QFETCH(int, rows);

    Table table = tableOf(cells);
    table.resize(size_t(columns), size_t(rows));
    const QString path = m_dir.filePath(QStringLiteral("round trip.tsdb"));
    QString error;
    QVERIFY2(SaveDataBase(table, path, &error), qPrintable(error));
    const std::optional<Table> loaded = LoadDataBase(path, &error);
    QVERIFY2(loaded, qPrintable(error));
    compareTable(*loaded, size_t(columns), size_t(rows), cells);
}

void DataBaseTest::parseCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qulonglong>("value");

    QTest::newRow("zero")           << "0"          << true  << 0ull;
    QTest::newRow("leading zeros")  << "007"        << true  << 7ull;
    QTest::newRow("tab around")     << "\t12\t"     << true  << 12ull;
    QTest::newRow("2^31 is the limit") << "2147483648" << true << 2147483648ull;
    QTest::newRow("above 2^31")     << "2147483649" << false << 0ull;
    // A minus sign is refused even before a zero. A plus is accepted in front of digits, as in the
    // "+3" of the loading test, but not alone.
    QTest::newRow("minus zero")     << "-0"         << false << 0ull;
    QTest::newRow("plus only")      << "+"          << false << 0ull;
    QTest::newRow("exponent")       << "1E3"        << false << 0ull;
}

void DataBaseTest::parseCount()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qulonglong, value);

    const QByteArray utf8 = text.toUtf8();
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class. utf8 is a named variable because the string_view only points to its bytes
    // and does not keep them alive.
    const std::optional<size_t> count = ::parseCount(std::string_view(utf8.constData(), size_t(utf8.size())));
    QCOMPARE(count.has_value(), valid);
    if (valid)
        QCOMPARE(qulonglong(*count), value);
}

QTEST_GUILESS_MAIN(DataBaseTest)
#include "tst_database.moc"
