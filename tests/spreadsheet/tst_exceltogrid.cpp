#include "spreadsheet.h"

#include "spreadsheetods.h"

#include "gridrows.h"
#include "testfiles.h"
#include "workbookfile.h"

#include <QFile>
#include <QTest>
#include <cstring>

using Kind = WorkbookCell::Kind;

class ExcelToGridTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void usedRangeFromA1_data();
    void usedRangeFromA1();
    void cellTexts_data();
    void cellTexts();
    void readerFollowsContentNotName_data();
    void readerFollowsContentNotName();
    void moreThan65535RowsLoadWhole();
    void badWorkbooks_data();
    void badWorkbooks();
    void blankRunsStopAtTheTextLimit();

private:
    QString fixture(const QString &name) const;
    QString generated(const QString &name) const { return m_dir.filePath(name); }
    QString writeBytes(const QString &name, const QByteArray &bytes) const { return m_dir.write(name, bytes); }
    QByteArray readBytes(const QString &path) const;

    FixtureFolder m_dir;
};

QString ExcelToGridTest::fixture(const QString &name) const
{
    const QString path = QFINDTESTDATA(QStringLiteral("fixtures/") + name);
    if (path.isEmpty())
        qFatal("fixture %s is missing", qPrintable(name));
    return path;
}

QByteArray ExcelToGridTest::readBytes(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The central directory entry of a part: where its fields can be patched.
static qsizetype centralEntry(const QByteArray &zip, const QByteArray &name)
{
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto nameLength = quint16(uchar(zip[at + 28]) | (uchar(zip[at + 29]) << 8));
        if (zip.mid(at + 46, nameLength) == name)
            return at;
    }
    qFatal("no part %s", name.constData());
}

static void patch32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void ExcelToGridTest::initTestCase()
{
    const std::vector<WorkbookCell> rangeA1C4 = {
        textCell(0, 0, "Time"), textCell(0, 1, "U"), textCell(0, 2, "Note"),
        numberCell(1, 0, 0), numberCell(1, 1, 0.25),
        numberCell(2, 0, 0.5), numberCell(2, 1, -1.5e-7),
        numberCell(3, 0, 1), numberCell(3, 1, 1250000), textCell(3, 2, "end"),
    };
    const WorkbookSheet other{"Other", {numberCell(9, 4, 99)}};
    writeWorkbook(generated("range_a1_c4.xlsx"), {{"Data", rangeA1C4}, other});
    writeWorkbook(generated("range_a1_c4_inline.xlsx"), {{"Data", rangeA1C4}, other}, true);
    writeWorkbook(generated("offset_range.xlsx"), {{"Data", {textCell(2, 1, "Name"), numberCell(3, 2, 7)}}});
    writeWorkbook(generated("empty_first_sheet.xlsx"), {{"Empty", {}}, {"Full", {numberCell(3, 3, 1)}}});
    writeWorkbook(generated("only_a1.xlsx"), {{"Data", {numberCell(0, 0, 2.5)}}});
    writeWorkbook(generated("types.xlsx"),
                  {{"Types",
                    {
                        textCell(0, 0, "Время, с"),
                        {1, 0, Kind::Bool, {}, 1},
                        {2, 0, Kind::Bool, {}, 0},
                        {3, 0, Kind::Date, {}, 43832.5},
                        {4, 0, Kind::NumberFormula, "=A4*2", 0.5},
                        {5, 0, Kind::TextFormula, "=\"a\"&\"b\"", 0, "ab"},
                        textCell(6, 0, "line1\nline2"),
                        numberCell(7, 0, 1e-5),
                        numberCell(8, 0, 1.5e16),
                        numberCell(9, 0, 123456789.123456789),
                        textCell(10, 0, "1.5"),
                        textCell(11, 0, "  padded  "),
                    }}});
}

void ExcelToGridTest::usedRangeFromA1_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QStringList>>("rows");

    // A1:C4 gives 3 columns and 4 + 2 rows; the second sheet, which reaches
    // E10, is not read.
    const QList<QStringList> rangeA1C4 = {
        {"Time", "U", "Note"},
        {"0", "0,25", ""},
        {"0,5", "-1,5E-7", ""},
        {"1", "1250000", "end"},
        {"", "", ""},
        {"", "", ""},
    };
    QTest::newRow("A1:C4 .xlsx") << generated("range_a1_c4.xlsx") << rangeA1C4;
    QTest::newRow("A1:C4 .xlsx, texts inline") << generated("range_a1_c4_inline.xlsx") << rangeA1C4;
    QTest::newRow("A1:C4 .ods") << fixture("range_a1_c4.ods") << rangeA1C4;
    QTest::newRow("A1:C4 .xls") << fixture("range_a1_c4.xls") << rangeA1C4;

    const QList<QStringList> offset = {
        {"", "", ""},
        {"", "", ""},
        {"", "Name", ""},
        {"", "", "7"},
        {"", "", ""},
        {"", "", ""},
    };
    QTest::newRow("leading empty rows and columns .xlsx") << generated("offset_range.xlsx") << offset;
    QTest::newRow("leading empty rows and columns .ods") << fixture("offset_range.ods") << offset;
    QTest::newRow("leading empty rows and columns .xls") << fixture("offset_range.xls") << offset;

    const QList<QStringList> empty = {{""}, {""}, {""}};
    QTest::newRow("empty first sheet .xlsx") << generated("empty_first_sheet.xlsx") << empty;
    QTest::newRow("empty first sheet .ods") << fixture("empty_first_sheet.ods") << empty;
    QTest::newRow("empty first sheet .xls") << fixture("empty_first_sheet.xls") << empty;
    QTest::newRow("only A1") << generated("only_a1.xlsx") << QList<QStringList>{{"2,5"}, {""}, {""}};

    QTest::newRow("repeated rows and cells, paragraphs, comment skipped")
        << fixture("repeated_rows.ods")
        << QList<QStringList>{
               {"1,5", "x", "x"},
               {"1,5", "x", "x"},
               {"1,5", "x", "x"},
               {"first\nsecond\tend", "", ""},
               {"", "", ""},
               {"", "", ""},
           };
}

void ExcelToGridTest::usedRangeFromA1()
{
    QFETCH(QString, path);
    QFETCH(QList<QStringList>, rows);

    QString error;
    const std::optional<Table> grid = ExcelToGrid(path, &error);
    QVERIFY2(grid, qPrintable(error));
    QCOMPARE(gridRows(*grid), rows);
    QCOMPARE(grid->rowCount() - kSpreadsheetExtraRows, size_t(rows.size() - 2));
}

void ExcelToGridTest::cellTexts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    const QString xlsx = generated("types.xlsx");
    QTest::newRow(".xlsx Cyrillic text") << xlsx << 0 << 0 << QStringLiteral("Время, с");
    QTest::newRow(".xlsx TRUE") << xlsx << 1 << 0 << "TRUE";
    QTest::newRow(".xlsx FALSE") << xlsx << 2 << 0 << "FALSE";
    QTest::newRow(".xlsx date as its serial number") << xlsx << 3 << 0 << "43832,5";
    QTest::newRow(".xlsx formula's cached number") << xlsx << 4 << 0 << "0,5";
    QTest::newRow(".xlsx formula's cached text") << xlsx << 5 << 0 << "ab";
    QTest::newRow(".xlsx line break kept") << xlsx << 6 << 0 << "line1\nline2";
    QTest::newRow(".xlsx small number in exponent form") << xlsx << 7 << 0 << "1E-5";
    QTest::newRow(".xlsx large number in exponent form") << xlsx << 8 << 0 << "1,5E16";
    QTest::newRow(".xlsx 15 significant digits") << xlsx << 9 << 0 << "123456789,123457";
    QTest::newRow(".xlsx text that looks like a number") << xlsx << 10 << 0 << "1.5";
    QTest::newRow(".xlsx blanks kept") << xlsx << 11 << 0 << "  padded  ";

    const QString ods = fixture("types.ods");
    QTest::newRow(".ods text") << ods << 0 << 0 << "Text";
    QTest::newRow(".ods boolean") << ods << 1 << 0 << "TRUE";
    QTest::newRow(".ods date and time") << ods << 2 << 0 << "43832,5";
    QTest::newRow(".ods time") << ods << 3 << 0 << "0,25";
    QTest::newRow(".ods percentage") << ods << 4 << 0 << "0,125";
    QTest::newRow(".ods formula's number") << ods << 5 << 0 << "5";
    QTest::newRow(".ods formula's text") << ods << 6 << 0 << "ab";
    QTest::newRow(".ods two paragraphs") << ods << 7 << 0 << "line1\nline2";
    QTest::newRow(".ods formula's error") << ods << 8 << 0 << "#DIV/0!";
    QTest::newRow(".ods blanks kept") << ods << 9 << 0 << "  padded  ";
    QTest::newRow(".ods repeated cell, last copy") << ods << 15 << 3 << "3";

    // The .xls reader gives no formula results and booleans as 1 and 0.
    const QString xls = fixture("types.xls");
    QTest::newRow(".xls text") << xls << 0 << 0 << "Text";
    QTest::newRow(".xls date and time") << xls << 2 << 0 << "43832,5";
    QTest::newRow(".xls time") << xls << 3 << 0 << "0,25";
    QTest::newRow(".xls percentage") << xls << 4 << 0 << "0,125";
    QTest::newRow(".xls two lines") << xls << 7 << 0 << "line1\nline2";
    QTest::newRow(".xls blanks kept") << xls << 9 << 0 << "  padded  ";
}

void ExcelToGridTest::cellTexts()
{
    QFETCH(QString, path);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);

    QString error;
    const std::optional<Table> grid = ExcelToGrid(path, &error);
    QVERIFY2(grid, qPrintable(error));
    QCOMPARE(grid->cell(size_t(column), size_t(row)), text);
}

void ExcelToGridTest::readerFollowsContentNotName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");

    QTest::newRow(".xlsx named .xls") << generated("range_a1_c4.xlsx") << "book.xls";
    QTest::newRow(".ods named .xlsx") << fixture("range_a1_c4.ods") << "book.xlsx";
    QTest::newRow(".xls named .XLSX") << fixture("range_a1_c4.xls") << "book.XLSX";
    QTest::newRow(".xls without extension") << fixture("range_a1_c4.xls") << "book";
}

void ExcelToGridTest::readerFollowsContentNotName()
{
    QFETCH(QString, source);
    QFETCH(QString, name);

    const QString path = writeBytes(name, readBytes(source));
    QVERIFY(isSpreadsheetFile(path));
    QString error;
    const std::optional<Table> grid = ExcelToGrid(path, &error);
    QVERIFY2(grid, qPrintable(error));
    QCOMPARE(grid->cell(1, 1), QStringLiteral("0,25"));
}

void ExcelToGridTest::moreThan65535RowsLoadWhole()
{
    constexpr int kRows = 70000;
    WorkbookSheet sheet{"Long", {textCell(0, 0, "n")}};
    for (int r = 1; r < kRows; ++r)
        sheet.cells.push_back(numberCell(r, 0, r));
    const QString path = generated("long.xlsx");
    writeWorkbook(path, {sheet});

    QString error;
    const std::optional<Table> grid = ExcelToGrid(path, &error);
    QVERIFY2(grid, qPrintable(error));
    QCOMPARE(grid->rowCount(), size_t(kRows) + kSpreadsheetExtraRows);
    QCOMPARE(grid->cell(0, 65536), QStringLiteral("65536"));
    QCOMPARE(grid->cell(0, kRows - 1), QString::number(kRows - 1));
}

void ExcelToGridTest::badWorkbooks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    const QByteArray xlsx = readBytes(generated("range_a1_c4.xlsx"));
    const QByteArray sheetPart = "xl/worksheets/sheet1.xml";

    QByteArray bomb = xlsx; // a sheet that claims to unpack to 3 GB
    patch32(bomb, centralEntry(bomb, sheetPart) + 24, 3000000000u);
    QByteArray understated = xlsx; // a sheet that unpacks to more than it claims
    patch32(understated, centralEntry(understated, sheetPart) + 24, 40);
    QByteArray noWorkbook = xlsx;
    const qsizetype types = centralEntry(noWorkbook, "[Content_Types].xml");
    noWorkbook[types + 46 + 1] = 'X';
    QByteArray outsideFile = xlsx;
    patch32(outsideFile, centralEntry(outsideFile, sheetPart) + 20, 0x7FFFFFFF);
    QByteArray oleWithoutWorkbook = readBytes(fixture("encrypted_package.xlsx"));
    oleWithoutWorkbook.replace(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d", 18), QByteArray("X\0n\0c\0r\0y\0p\0t\0e\0d", 18));

    QTest::newRow("missing file") << generated("missing.xlsx") << "Cannot open file";
    QTest::newRow("empty file") << writeBytes("empty.xlsx", {}) << "not an .xlsx, .ods or .xls workbook";
    QTest::newRow("text file") << writeBytes("text.xlsx", "2\r\n3\r\n") << "not an .xlsx, .ods or .xls workbook";
    QTest::newRow("cut in half") << writeBytes("half.xlsx", xlsx.left(xlsx.size() / 2)) << "zip container is damaged";
    QTest::newRow("zip bomb") << writeBytes("bomb.xlsx", bomb) << "unpack to more than 1073741824 bytes";
    QTest::newRow("part larger than it claims") << writeBytes("understated.xlsx", understated) << "damaged";
    QTest::newRow("part beyond the file") << writeBytes("outside.xlsx", outsideFile) << "runs past the end";
    QTest::newRow("zip of other files") << writeBytes("other.zip", noWorkbook) << "holds no .xlsx or .ods workbook";
    QTest::newRow("password .ods") << fixture("locked.ods") << "protected by a password";
    QTest::newRow("password .xls") << fixture("locked.xls") << "protected by a password";
    QTest::newRow("password .xlsx") << fixture("encrypted_package.xlsx") << "protected by a password";
    QTest::newRow("OLE2 file of another program") << writeBytes("other.xls", oleWithoutWorkbook) << "holds no Excel workbook";
    QTest::newRow("OLE2 signature, then garbage")
        << writeBytes("garbage.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x'))
        << "damaged";
    QTest::newRow("rows repeated past the sheet") << fixture("repeat_bomb.ods") << "outside the 1048576 rows";
}

void ExcelToGridTest::badWorkbooks()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    QString error;
    QVERIFY(!ExcelToGrid(path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void ExcelToGridTest::blankRunsStopAtTheTextLimit()
{
    // A short element stands for many blanks, so a cell's text is checked
    // while it grows, not only when it is complete.
    const QByteArray bytes = readBytes(fixture("blanks_bomb.ods"));
    QString error;
    SheetCells roomy;
    QVERIFY2(readOdsWorkbook(bytes, roomy, &error), qPrintable(error));
    QCOMPARE(roomy.toGrid().cellUtf8(0, 0).size(), size_t(200000));

    SheetCells small({100, 50000, 100});
    QVERIFY(!readOdsWorkbook(bytes, small, &error));
    QVERIFY2(error.contains("a cell holds more than 50000 bytes of text"), qPrintable(error));
}

QTEST_GUILESS_MAIN(ExcelToGridTest)
#include "tst_exceltogrid.moc"
