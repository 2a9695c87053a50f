/*
 * Checks GridToExcel() mostly by reading its workbooks back with ExcelToGrid(), so a fault in
 * either shows here. Numbers have to survive as numbers and other cells as the same texts, also on
 * the way from one data base file to another. The name of the worksheet is not part of a grid, so
 * that test looks into the zip itself. The last tests make the save fail and check the message
 * and, where a file was there before, that it is untouched.
 */
#include "spreadsheet.h"

#include "database.h"
#include "gridrows.h"
#include "spreadsheetparts.h"
#include "testfiles.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QTest>

class GridToExcelTest : public QObject
{
    Q_OBJECT
private slots:
    void numbersAsNumbersOthersAsText_data();
    void numbersAsNumbersOthersAsText();
    void oneWorksheetNamedKod503();
    void emptyGridGivesEmptySheet();
    void roundTripThroughDataBaseKeepsEveryCell();
    void failureLeavesOldFile_data();
    void failureLeavesOldFile();
    void missingFolderNamesFile();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    FixtureFolder m_dir;
};

// Either failure comes back as nullopt, so the cause is printed here; the caller's QVERIFY could
// not show it. On success the grid has two empty rows more than the sheet's used range.
static std::optional<Table> writeAndRead(const Table &table, const QString &path)
{
    QString error;
    if (!GridToExcel(table, path, &error)) {
        qWarning("%s", qPrintable(error));
        return std::nullopt;
    }
    std::optional<Table> read = ExcelToGrid(path, &error);
    if (!read)
        qWarning("%s", qPrintable(error));
    return read;
}

void GridToExcelTest::numbersAsNumbersOthersAsText_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("readBack");

    // A numeric cell comes back in the general format; a text as it was.
    QTest::newRow("decimal comma") << "1,50" << "1,5";
    QTest::newRow("blanks around a number") << " 3 " << "3";
    QTest::newRow("exponent") << "2,5e-7" << "2,5E-7";
    QTest::newRow("negative zero") << "-0" << "0";
    // Only a decimal comma makes a number here. Taken for one, this cell would lose its last zero.
    QTest::newRow("decimal point is text") << "1.50" << "1.50";
    QTest::newRow("name with comma and blank") << "Time, s" << "Time, s";
    // Doubles end near 1,8E308, so as a number this would be infinite, which a worksheet cell
    // cannot hold.
    QTest::newRow("overflowing number stays text") << "1E999" << "1E999";
    QTest::newRow("Cyrillic text") << QStringLiteral("Напряжение") << QStringLiteral("Напряжение");
    QTest::newRow("line break kept") << "a\nb" << "a\nb";
    QTest::newRow("blanks only") << "   " << "   ";
}

void GridToExcelTest::numbersAsNumbersOthersAsText()
{
    QFETCH(QString, cell);
    QFETCH(QString, readBack);

    Table table;
    table.setCell(0, 0, QStringLiteral("name"));
    table.setCell(0, 1, cell);
    const std::optional<Table> read = writeAndRead(table, path("cell.xlsx"));
    QVERIFY(read);
    QCOMPARE(read->cell(0, 1), readBack);
}

void GridToExcelTest::oneWorksheetNamedKod503()
{
    Table table;
    table.setCell(0, 0, QStringLiteral("x"));
    const QString file = path("named.xlsx");
    QString error;
    QVERIFY2(GridToExcel(table, file, &error), qPrintable(error));

    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const ZipParts parts(bytes);
    const std::vector<unsigned char> workbook = parts.read("xl/workbook.xml");
    const QByteArray xml(reinterpret_cast<const char *>(workbook.data()), qsizetype(workbook.size()));
    // The blank that ends the pattern keeps the enclosing sheets element from being counted.
    QCOMPARE(xml.count("<sheet "), 1);
    QVERIFY2(xml.contains(QStringLiteral("name=\"Код 503\"").toUtf8()), xml.constData());
}

void GridToExcelTest::emptyGridGivesEmptySheet()
{
    const std::optional<Table> read = writeAndRead(Table(), path("empty.xlsx"));
    QVERIFY(read);
    QCOMPARE(gridRows(*read), (QList<QStringList>{{""}, {""}, {""}}));
}

void GridToExcelTest::roundTripThroughDataBaseKeepsEveryCell()
{
    // Numbers in the general format and texts, including a text column that
    // holds only its name; the workbook's grid adds its two empty rows.
    const QStringList body = {
        "Time, s", "0", "0,5", "1E-5", "1250000",
        "U", "-2,25", "3,14159265358979", "-1,5E-7",
        QStringLiteral("Примечание"),
        "Last", "7",
    };
    // The head says 4 columns and 5 rows, the length of the longest column; the body lists the
    // columns one after another, in 5, 4, 1 and 2 lines. 3,14159265358979 has 15 significant
    // digits, as many as the general format keeps.
    const QString source = writeTestFile(path("in.tsdb"), crlfLines(QStringList{"4", "5"} + body));

    QString error;
    const std::optional<Table> loaded = LoadDataBase(source, &error);
    QVERIFY2(loaded, qPrintable(error));
    const std::optional<Table> read = writeAndRead(*loaded, path("round.xlsx"));
    QVERIFY(read);
    QVERIFY2(SaveDataBase(*read, path("out.tsdb"), &error), qPrintable(error));

    const std::optional<QStringList> lines = textfile::readLines(path("out.tsdb"), &error);
    QVERIFY2(lines, qPrintable(error));
    // The row count grows from 5 to 7 by the two extra rows, but they are empty and add no lines,
    // so the body is the same.
    QCOMPARE(lines->mid(0, 2), (QStringList{"4", "7"}));
    QCOMPARE(lines->mid(2), body);
}

void GridToExcelTest::failureLeavesOldFile_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");

    // Each case is one past a limit. Indexes count from 0, so row 1048576 is the sheet's row
    // 1048577 and column 16384 its column 16385; row 2, column 1 is B3.
    QTest::newRow("text too long for a cell") << 2 << 1 << 32768 << "Cell B3 holds more than the 32767 characters";
    QTest::newRow("more rows than a worksheet") << 1048576 << 0 << 1 << "Row 1048577 holds values";
    QTest::newRow("more columns than a worksheet") << 0 << 16384 << 1 << "Column 16385 holds values";
}

void GridToExcelTest::failureLeavesOldFile()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, length);
    QFETCH(QString, message);

    // A folder for each data row, so that the listing at the end shows only what this save left
    // behind.
    const QString folder = path(QStringLiteral("fail-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString file = writeTestFile(folder + "/old.xlsx", "old contents");

    Table table;
    table.setCell(size_t(column), size_t(row), QString(length, QLatin1Char('x')));
    QString error;
    QVERIFY(!GridToExcel(table, file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save file \"%1\". ").arg(file)), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
    QCOMPARE(readTestFile(file), QByteArray("old contents"));
    // Hidden files are listed too, so a temporary file left by the failed save would show up.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xlsx"});
}

void GridToExcelTest::missingFolderNamesFile()
{
    const QString file = path("no such folder/book.xlsx");
    QString error;
    QVERIFY(!GridToExcel(Table(), file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save file \"%1\". ").arg(file)), qPrintable(error));
}

QTEST_GUILESS_MAIN(GridToExcelTest)
#include "tst_gridtoexcel.moc"
