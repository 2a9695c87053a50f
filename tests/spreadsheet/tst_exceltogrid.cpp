/*
 * Checks that ExcelToGrid() turns the first worksheet of an .xlsx, .ods or .xls file into the
 * expected grid of texts, or fails with an error that names the file and the cause. initTestCase()
 * writes some .xlsx workbooks into a folder shared by the tests; others are stored fixtures. In
 * the table-driven tests a _data function lists the paths with what to expect, and a short body
 * loads one path and compares. Several broken workbooks are sound ones with a few bytes patched,
 * so the reader gets as far as the changed field.
 */
#include "spreadsheet.h"

#include "spreadsheetods.h"

#include "gridrows.h"
#include "testfiles.h"
#include "workbookfile.h"

#include <QFile>
#include <QTest>
#include <cstring>

using Kind = WorkbookCell::Kind;

// Qt Test runs initTestCase() once before the tests, and each _data function just before the test
// that shares its name. So the _data functions may use the generated workbooks and even read their
// bytes.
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
    void sparseXlsCostsItsCells();
    void xlsStringsAcrossRecords();
    void badWorkbooks_data();
    void badWorkbooks();
    void blankRunsStopAtTheTextLimit();

private:
    QString fixture(const QString &name) const;
    // Only joins the path and creates nothing. badWorkbooks_data() relies on that for its missing
    // file.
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

// QVERIFY returns without a value, so it cannot stand in a function that returns bytes; qFatal
// ends the run instead, and an unreadable file never passes for an empty one.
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
    // An entry starts with this signature and has a fixed part of 46 bytes: the packed size is at
    // offset 20, the unpacked size at 24, the length of the name at 28, and the name follows at
    // 46. Callers add these offsets to the position returned.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto nameLength = quint16(uchar(zip[at + 28]) | (uchar(zip[at + 29]) << 8));
        if (zip.mid(at + 46, nameLength) == name)
            return at;
    }
    qFatal("no part %s", name.constData());
}

// Overwrites four bytes, low byte first, as zip and .xls fields are stored. The length of the data
// stays the same, so no other offset moves. 3000000000 is 0xB2D05E00 and goes in as 00 5E D0 B2.
static void patch32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Cells are given as row, then column, both from 0, the reverse of Table::cell(column, row):
// textCell(0, 2, "Note") is C1, read back as cell(2, 0).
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
    // The second sheet has a value in D4, so a reader that went on to the first sheet with values
    // would give 4 columns instead of an empty grid.
    writeWorkbook(generated("empty_first_sheet.xlsx"), {{"Empty", {}}, {"Full", {numberCell(3, 3, 1)}}});
    writeWorkbook(generated("only_a1.xlsx"), {{"Data", {numberCell(0, 0, 2.5)}}});
    // A4 holds 43832.5 and the formula in A5 doubles it, yet the result stored with it is 0.5.
    // Recalculating would give 87665, so the 0,5 expected in cellTexts_data() shows that the
    // stored result is what is read.
    writeWorkbook(generated("written_types.xlsx"),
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

    // An empty sheet still gives one column and one row, as if A1 were used, and the two extra
    // rows follow: the same size as for a sheet with only A1.
    const QList<QStringList> empty = {{""}, {""}, {""}};
    QTest::newRow("empty first sheet .xlsx") << generated("empty_first_sheet.xlsx") << empty;
    QTest::newRow("empty first sheet .ods") << fixture("empty_first_sheet.ods") << empty;
    QTest::newRow("empty first sheet .xls") << fixture("empty_first_sheet.xls") << empty;
    QTest::newRow("only A1") << generated("only_a1.xlsx") << QList<QStringList>{{"2,5"}, {""}, {""}};

    // A picture, a text box, a shape and a chart anchored to cells B2 to F12:
    // in .ods their texts sit inside those cells, in .xls the chart is a
    // substream of the worksheet's records. Neither is a value.
    const QList<QStringList> besideObjects = {{"U"}, {"5"}, {"7"}, {""}, {""}};
    // Column A holds U, 5 and 7. Were the objects' texts or anchors counted, the grid would reach
    // column F and row 12 instead of 1 column and 3 + 2 rows.
    QTest::newRow("anchored objects .ods") << fixture("anchored_objects.ods") << besideObjects;
    QTest::newRow("anchored objects and a chart .xls") << fixture("anchored_objects.xls") << besideObjects;
    // Shared-string, boolean and error cells without a value, one in F9.
    QTest::newRow("typed cells without values .xlsx")
        << fixture("cells_without_values.xlsx") << QList<QStringList>{{"Name"}, {"1,5"}, {"2"}, {""}, {""}};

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
    // The row counts are already equal here, so this holds only if kSpreadsheetExtraRows is 2, the
    // number of empty rows that ends each expected grid.
    QCOMPARE(grid->rowCount() - kSpreadsheetExtraRows, size_t(rows.size() - 2));
}

// Numbers are expected in one general form: a decimal comma, at most 15 significant digits, and an
// exponent after a capital E without padding. So 123456789.123456789 becomes 123456789,123457,
// with nine digits before the comma and six after it.
void ExcelToGridTest::cellTexts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    const QString xlsx = generated("written_types.xlsx");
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
    // The number 1.5 would read 1,5, so the point shows that the cell was not taken for a number.
    QTest::newRow(".xlsx text that looks like a number") << xlsx << 10 << 0 << "1.5";
    QTest::newRow(".xlsx blanks kept") << xlsx << 11 << 0 << "  padded  ";

    // One workbook saved by LibreOffice in all three formats reads alike.
    // Column C holds numbers under formats that show them as units, times
    // and dates; the file keeps the number, and so does the grid.
    struct Expected
    {
        const char *what;
        int row, column;
        const char *text;
    };
    // OpenDocument stores dates and times as ISO text, so the .ods rows also check the way back to
    // a serial number, which counts days and keeps the time as a fraction. 43832,5 is noon on 2
    // January 2020, 36 hours are 1,5 and minus nine hours are -0,375.
    const Expected sameInEveryFormat[] = {
        {"text", 0, 0, "Text"},
        {"boolean TRUE", 1, 0, "TRUE"},
        {"date and time", 2, 0, "43832,5"},
        {"time", 3, 0, "0,25"},
        {"percentage", 4, 0, "0,125"},
        {"formula's number", 5, 0, "5"},
        {"formula's text", 6, 0, "ab"},
        {"two lines", 7, 0, "line1\nline2"},
        {"formula's error #DIV/0!", 8, 0, "#DIV/0!"},
        {"blanks kept", 9, 0, "  padded  "},
        {"repeated cell, last copy", 15, 3, "3"},
        {"=1+1", 0, 1, "2"},
        {"formula's error #N/A", 1, 1, "#N/A"},
        {"formula's boolean FALSE", 2, 1, "FALSE"},
        {"formula's boolean TRUE", 3, 1, "TRUE"},
        {"boolean FALSE", 4, 1, "FALSE"},
        {"formula's empty text", 5, 1, ""},
        {"12,5 under 0.00\" ms\"", 0, 2, "12,5"},
        {"12,5 under 0.0\" mAh\"", 1, 2, "12,5"},
        {"43831,75 under hh:mm:ss", 2, 2, "43831,75"},
        {"36 hours under [hh]:mm:ss", 3, 2, "1,5"},
        {"negative time", 4, 2, "-0,375"},
        {"fractions of a second", 5, 2, "0,1234567"},
        {"date after 2100-02-28", 6, 2, "73110,5"},
        {"date before 1900-03-01", 7, 2, "59,5"},
        {"date-only format keeps the time", 8, 2, "43832,5"},
    };
    for (const char *format : {"xlsx", "ods", "xls"}) {
        const QString path = fixture(QStringLiteral("types.") + QLatin1String(format));
        for (const Expected &e : sameInEveryFormat)
            QTest::addRow(".%s %s", format, e.what) << path << e.row << e.column << QString::fromUtf8(e.text);
    }

    // Written by xlwt: error values and booleans as constants, and numbers
    // in each kind of number record, under formats that show them otherwise.
    const QString constants = fixture("constants.xls");
    QTest::newRow("xlwt .xls #DIV/0!") << constants << 0 << 0 << "#DIV/0!";
    QTest::newRow("xlwt .xls #N/A") << constants << 1 << 0 << "#N/A";
    QTest::newRow("xlwt .xls #VALUE!") << constants << 2 << 0 << "#VALUE!";
    QTest::newRow("xlwt .xls #NUM!") << constants << 3 << 0 << "#NUM!";
    QTest::newRow("xlwt .xls TRUE") << constants << 4 << 0 << "TRUE";
    QTest::newRow("xlwt .xls FALSE") << constants << 5 << 0 << "FALSE";
    // An .xls file can pack a number into 30 bits: as a whole number, as a count of hundredths or
    // as the upper bits of a double. Hundredths need a division by 100, so 12,5 is kept as 1250,
    // and a negative whole number needs its sign extended.
    QTest::newRow("xlwt .xls packed whole number") << constants << 0 << 1 << "7";
    QTest::newRow("xlwt .xls packed hundredths under 0.00\" ms\"") << constants << 1 << 1 << "12,5";
    QTest::newRow("xlwt .xls packed double under hh:mm:ss") << constants << 2 << 1 << "0,5";
    QTest::newRow("xlwt .xls packed negative time") << constants << 4 << 1 << "-0,375";
    QTest::newRow("xlwt .xls full double under hh:mm:ss.000") << constants << 5 << 1 << "0,1234567";
    QTest::newRow("xlwt .xls date after 2100-02-28") << constants << 6 << 1 << "73110,5";
    QTest::newRow("xlwt .xls date before 1900-03-01") << constants << 7 << 1 << "59,5";
    QTest::newRow("xlwt .xls packed negative whole number") << constants << 8 << 1 << "-123456789";
    // Neighbouring packed numbers can share one record that names the first column once, so the
    // column of each value follows from its place in the record. The double after them, in column
    // D, shows that reading goes on at the right place.
    QTest::newRow("xlwt .xls neighbours in one record, first") << constants << 10 << 0 << "1";
    QTest::newRow("xlwt .xls neighbours in one record, packed hundredths") << constants << 10 << 1 << "2,5";
    QTest::newRow("xlwt .xls neighbours in one record, last") << constants << 10 << 2 << "-3";
    QTest::newRow("xlwt .xls full double after neighbours") << constants << 10 << 3 << "0,001";

    // Excel 95: byte strings in code page 1251, formula results, a chart
    // sheet before the worksheet (its number 99 in A1 is no cell).
    const QString excel95 = fixture("excel95.xls");
    QTest::newRow("Excel 95 Cyrillic text") << excel95 << 0 << 0 << QStringLiteral("Время, с");
    QTest::newRow("Excel 95 second text") << excel95 << 0 << 1 << QStringLiteral("Ток");
    QTest::newRow("Excel 95 number") << excel95 << 1 << 0 << "0,25";
    QTest::newRow("Excel 95 formula's number") << excel95 << 2 << 0 << "0,5";
    QTest::newRow("Excel 95 formula's text") << excel95 << 3 << 0 << "ab";
    QTest::newRow("Excel 95 formula's boolean") << excel95 << 4 << 0 << "TRUE";
    QTest::newRow("Excel 95 formula's error") << excel95 << 5 << 0 << "#DIV/0!";
    QTest::newRow("Excel 95 boolean") << excel95 << 6 << 0 << "FALSE";
    QTest::newRow("Excel 95 packed number") << excel95 << 1 << 1 << "1250000";
    QTest::newRow("Excel 95 last row") << excel95 << 399 << 2 << "399";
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

// The four sources hold the same cells, so one check fits them all: B2 is 0,25. Each copy has a
// name that suits another format, or no extension at all, so choosing the reader by extension
// would fail.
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

// 65535 is the largest 16-bit number: a row index cut to 16 bits would turn 65536 into 0 and land
// on the name in A1. Each cell below the name holds its own row index, so a shifted row shows at
// once, and the last one shows that the end is not cut off.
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

void ExcelToGridTest::sparseXlsCostsItsCells()
{
    // A1 and IV65536, the first and the last cell of an .xls worksheet, in
    // 5.6 KB: the grid is 256 x 65538 but holds two cells, so it costs
    // little more than one column's row offsets.
    QString error;
    const std::optional<Table> grid = ExcelToGrid(fixture("sparse_a1_iv65536.xls"), &error);
    QVERIFY2(grid, qPrintable(error));
    QCOMPARE(grid->columnCount(), size_t(256));
    QCOMPARE(grid->rowCount(), size_t(65536) + kSpreadsheetExtraRows);
    QCOMPARE(grid->cell(0, 0), QStringLiteral("first"));
    QCOMPARE(grid->cell(255, 65535), QStringLiteral("7"));
    // The limit is 1 MiB. The grid has 256 x 65538 = 16777728 cells, so even one byte for each
    // would take 16 times that.
    QVERIFY2(grid->memoryBytes() < size_t(1) << 20, qPrintable(QString::number(grid->memoryBytes())));
}

void ExcelToGridTest::xlsStringsAcrossRecords()
{
    // 1200 Latin and Cyrillic strings and one of 9000 characters: the string
    // table goes on in further records, and strings cross from one to the
    // next. The .xls reads as the same workbook saved as .ods does.
    QString error;
    // A string that goes on in the next record starts there with a new flag byte, which tells
    // one-byte from two-byte characters. Taking that byte for text would garble the rest of the
    // string.
    const std::optional<Table> xls = ExcelToGrid(fixture("long_strings.xls"), &error);
    QVERIFY2(xls, qPrintable(error));
    const std::optional<Table> ods = ExcelToGrid(fixture("long_strings.ods"), &error);
    QVERIFY2(ods, qPrintable(error));
    // The .ods reader is the reference for the whole grid; the two literal texts below guard
    // against both readers being wrong in the same way.
    QCOMPARE(gridRows(*xls), gridRows(*ods));
    QCOMPARE(xls->cell(1, 599), QStringLiteral("строка 599 ёжикёжикёжикёжик"));
    // Each Ж takes two bytes in the .xls file, so this text needs over 18000 bytes, more than two
    // records of at most 8224 bytes can hold.
    QCOMPARE(xls->cell(3, 0), QStringLiteral("long ") + QString(9000, QChar(u'Ж')) + QStringLiteral(" end"));
}

// Each reason is a fragment of the expected message that tells which check refused the file. The
// broken files are written while the rows are built, as writeBytes() returns the path to list.
void ExcelToGridTest::badWorkbooks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    const QByteArray xlsx = readBytes(generated("range_a1_c4.xlsx"));
    const QByteArray sheetPart = "xl/worksheets/sheet1.xml";

    QByteArray bomb = xlsx; // a sheet that claims to unpack to 3 GB
    // Offset 24 is the unpacked size. The limit that the message states is 1073741824 bytes, so
    // the claim alone has to be enough to refuse the file, whose real sheet is tiny.
    patch32(bomb, centralEntry(bomb, sheetPart) + 24, 3000000000u);
    QByteArray understated = xlsx; // a sheet that unpacks to more than it claims
    // A claim of 40 bytes passes the size limit, so the fault can show only when the data unpacks
    // to more than that.
    patch32(understated, centralEntry(understated, sheetPart) + 24, 40);
    QByteArray noWorkbook = xlsx;
    const qsizetype types = centralEntry(noWorkbook, "[Content_Types].xml");
    // The name begins at 46 and + 1 skips its bracket, so the entry now says [Xontent_Types].xml.
    // The length is unchanged: the zip stays readable and only lacks a part that an .xlsx must
    // have.
    noWorkbook[types + 46 + 1] = 'X';
    QByteArray outsideFile = xlsx;
    patch32(outsideFile, centralEntry(outsideFile, sheetPart) + 20, 0x7FFFFFFF);
    // Records of an .xls patched where they lie in the file (its small
    // workbook stream is stored in one piece): the first text cell's index
    // into the string table, and where the list of sheets says the first
    // worksheet begins.
    const QByteArray xls = readBytes(fixture("types.xls"));
    QByteArray stringPastTable = xls;
    // The pattern is the header of a record for a text cell: type 0x00FD, length 10. The 4 bytes
    // of the header and 2 each for row, column and format put the string index at + 10. QByteArray
    // needs the explicit length 4, or it would stop at the first zero byte.
    patch32(stringPastTable, stringPastTable.indexOf(QByteArray("\xFD\x00\x0A\x00", 4)) + 10, 0x7FFFFFFF);
    QByteArray sheetPastStream = xls;
    // Type 0x0085, length 13, is an entry in the list of sheets. Its first field, right after the
    // 4-byte header, is the position of the sheet's records in the stream; 16777215 lies past the
    // end.
    patch32(sheetPastStream, sheetPastStream.indexOf(QByteArray("\x85\x00\x0D\x00", 4)) + 4, 0x00FFFFFF);
    QByteArray oleWithoutWorkbook = readBytes(fixture("encrypted_package.xlsx"));
    // Names in an OLE2 directory are UTF-16, hence a zero after each letter. The last zero is the
    // literal's own terminator, which makes 18 bytes for nine letters. The replacement is as long,
    // so the container stays intact and only the name is no longer recognised.
    oleWithoutWorkbook.replace(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d", 18), QByteArray("X\0n\0c\0r\0y\0p\0t\0e\0d", 18));

    QTest::newRow("missing file") << generated("missing.xlsx") << "Cannot open file";
    QTest::newRow("empty file") << writeBytes("empty.xlsx", {}) << "not an .xlsx, .ods or .xls workbook";
    QTest::newRow("text file") << writeBytes("text.xlsx", "2\r\n3\r\n") << "not an .xlsx, .ods or .xls workbook";
    // A zip's directory lies at its end, so the first half of the file has lost it.
    QTest::newRow("cut in half") << writeBytes("half.xlsx", xlsx.left(xlsx.size() / 2)) << "zip container is damaged";
    QTest::newRow("zip bomb") << writeBytes("bomb.xlsx", bomb) << "unpack to more than 1073741824 bytes";
    QTest::newRow("part larger than it claims") << writeBytes("understated.xlsx", understated) << "damaged";
    QTest::newRow("part beyond the file") << writeBytes("outside.xlsx", outsideFile) << "runs past the end";
    QTest::newRow("zip of other files") << writeBytes("other.zip", noWorkbook) << "holds no .xlsx or .ods workbook";
    QTest::newRow("password .ods") << fixture("locked.ods") << "protected by a password";
    QTest::newRow("password .xls") << fixture("locked.xls") << "protected by a password";
    QTest::newRow("password .xlsx") << fixture("encrypted_package.xlsx") << "protected by a password";
    QTest::newRow("Excel 4.0 worksheet") << fixture("excel4_worksheet.xls") << "Excel 4.0 or older, a format too old";
    QTest::newRow("binary workbook") << fixture("binary_workbook.xlsb") << "binary workbook (.xlsb), a format that is not supported";
    QTest::newRow(".xls cell refers past the string table")
        << writeBytes("string_past_table.xls", stringPastTable) << "cell A1 refers to string 2147483647 of a table of";
    QTest::newRow(".xls worksheet past the stream")
        << writeBytes("sheet_past_stream.xls", sheetPastStream) << "first worksheet lies beyond the workbook stream";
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
    // Calls the .ods reader directly, with a SheetCells of its own. Under the default limits the
    // same bytes load, so the refusal below comes from the smaller limit and not from a damaged
    // file.
    QVERIFY2(readOdsWorkbook(bytes, roomy, &error), qPrintable(error));
    QCOMPARE(roomy.toGrid().cellUtf8(0, 0).size(), size_t(200000));

    // The second number is the limit on a cell's text, 50000 bytes, a quarter of what the
    // fixture's cell expands to.
    SheetCells small({100, 50000, 100});
    QVERIFY(!readOdsWorkbook(bytes, small, &error));
    QVERIFY2(error.contains("a cell holds more than 50000 bytes of text"), qPrintable(error));
}

QTEST_GUILESS_MAIN(ExcelToGridTest)
#include "tst_exceltogrid.moc"
