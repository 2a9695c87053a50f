#include "spreadsheet.h"

#include "numberformat.h"
#include "spreadsheetparts.h"
#include "spreadsheetsheetstream.h"
#include "spreadsheetzipwriter.h"
#include "testfiles.h"
#include "textfile.h"
#include "threadcounts.h"

#include <QFile>
#include <QTest>
#include <thread>

// Workbooks are written and read on every core: the sheet's rows formatted
// in blocks and deflated in blocks joined into one stream, the sheet parsed
// in pieces cut at its rows. The file, and the grid read, are the same for
// any number of threads, and the same as the whole sheet read at once.

namespace {

constexpr size_t kColumns = 10;

// Numbers and now and then a text (the string table's order of use goes
// across the blocks), a column that ends early, an empty cell.
Table bigTable(size_t rows)
{
    Table table;
    for (size_t c = 0; c < kColumns; ++c) {
        table.setCell(c, 0, QStringLiteral("Канал %1").arg(c));
        const size_t last = c == 4 ? rows / 3 : rows;
        for (size_t r = 1; r < last; ++r) {
            if ((r * 7 + c) % 997 == 0)
                table.setCell(c, r, QStringLiteral("text %1").arg(r % 13));
            else if ((r + c) % 501 != 0)
                table.setCell(c, r, numberformat::format(double(r) * 0.001 + double(c) * 1.25 - 3.0 / double(r + c + 1)));
        }
    }
    return table;
}

// A workbook of one worksheet whose XML is sheet, written by the suite's
// zip writer: the reader's input in shapes the suite's writer never makes.
void writeWorkbook(const QString &path, const std::string &sheet)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    ZipWriter zip(file);
    const auto part = [&](std::string_view name, std::string_view body) {
        QVERIFY2(zip.beginPart(name) && zip.write(body) && zip.endPart(), qPrintable(zip.error()));
    };
    part("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    part("_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>");
    part("xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
         "name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    part("xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    part("xl/worksheets/sheet1.xml", sheet);
    QVERIFY2(zip.finish(), qPrintable(zip.error()));
}

// The sheet's rows: r from 1, each with kColumns numbers (k + c) / 4.
// prefix: of every element; numbered: rows and cells with r; before: what
// stands just before the rows at row `at`.
std::string sheetXml(size_t rows, const std::string &prefix, bool numbered, size_t at = 0,
                     const std::string &before = std::string(), const std::string &after = std::string())
{
    const std::string ns = prefix.empty() ? "" : ":" + prefix.substr(0, prefix.size() - 1);
    std::string xml = "<?xml version=\"1.0\"?>\r\n<" + prefix + "worksheet xmlns" + ns
                    + "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><" + prefix + "sheetData>";
    for (size_t r = 0; r < rows; ++r) {
        if (r == at)
            xml += before;
        xml += "<" + prefix + "row" + (numbered ? " r=\"" + std::to_string(r + 1) + "\"" : std::string()) + ">";
        for (size_t c = 0; c < kColumns; ++c) {
            xml += "<" + prefix + "c" + (numbered ? " r=\"" + std::string(1, char('A' + c)) + std::to_string(r + 1) + "\"" : std::string())
                 + "><" + prefix + "v>" + std::to_string(double(r + c) / 4) + "</" + prefix + "v></" + prefix + "c>";
        }
        xml += "</" + prefix + "row>";
    }
    return xml + "</" + prefix + "sheetData>" + after + "</" + prefix + "worksheet>";
}

// Adds delta to a 32-bit figure of the sheet's entry in the zip's central
// directory: at 20 the size of its data, at 24 the size it unpacks to.
void changeSheetEntry(const QString &path, int offset, qint64 delta)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype entry = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    const qsizetype name = bytes.indexOf("xl/worksheets/sheet1.xml", entry);
    QVERIFY(entry >= 0 && name > entry);
    const qsizetype at = name - 46 + offset;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uchar(bytes[at + i])) << (8 * i);
    value = uint32_t(qint64(value) + delta);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The grid that sheetXml(rows, ...) holds.
Table sheetGrid(size_t rows)
{
    Table grid;
    grid.resize(kColumns, rows + kSpreadsheetExtraRows);
    for (size_t c = 0; c < kColumns; ++c) {
        for (size_t r = 0; r < rows; ++r)
            grid.setCell(c, r, numberformat::format(double(r + c) / 4));
    }
    return grid;
}

bool sameGrid(const Table &a, const Table &b)
{
    if (a.columnCount() != b.columnCount() || a.rowCount() != b.rowCount())
        return false;
    for (size_t c = 0; c < a.columnCount(); ++c) {
        for (size_t r = 0; r < std::max(a.storedRows(c), b.storedRows(c)); ++r) {
            if (a.cellUtf8(c, r) != b.cellUtf8(c, r))
                return false;
        }
    }
    return true;
}

} // namespace

class WorkbookThreadsTest : public QObject
{
    Q_OBJECT
private slots:
    void writtenBytesAreTheSameForAnyThreadCount();
    void readIsTheSameAsTheWholeSheet_data();
    void readIsTheSameAsTheWholeSheet();
    void sheetPiecesAreTakenOnceFromAnyThread();
    void damagedSheetPartFailsAfterItsFirstPieces_data();
    void damagedSheetPartFailsAfterItsFirstPieces();

private:
    FixtureFolder m_folder;
};

void WorkbookThreadsTest::writtenBytesAreTheSameForAnyThreadCount()
{
    // 60,000 rows: 37 blocks of rows and about 20 MB of sheet, more blocks
    // than the writer deflates at once.
    const Table table = bigTable(60000);
    QByteArray first;
    for (const int threads : kThreadCounts) {
        const QString path = m_folder.filePath(QStringLiteral("%1 threads.xlsx").arg(threads));
        QString error;
        QVERIFY2(withThreads(threads, [&] { return GridToExcel(table, path, &error); }), qPrintable(error));
        const QByteArray bytes = readTestFile(path);
        if (first.isEmpty())
            first = bytes;
        QVERIFY2(bytes == first, qPrintable(QStringLiteral("%1 threads").arg(threads)));

        // One valid deflate stream of the XML, which reads back as the table.
        const ZipParts parts(QByteArrayView(bytes.constData(), bytes.size()));
        const std::vector<unsigned char> part = parts.read("xl/worksheets/sheet1.xml");
        const std::string_view sheet = partText(part);
        QVERIFY(sheet.size() > 64 * ZipWriter::kBlockBytes);
        QVERIFY(sheet.ends_with("</sheetData></worksheet>"));
        // The cells are numbers in the general format, which read back as
        // they were, and texts.
        const std::optional<Table> read = ExcelToGrid(path, &error);
        QVERIFY2(read, qPrintable(error));
        Table expected = table;
        expected.resize(table.columnCount(), table.rowCount() + kSpreadsheetExtraRows);
        QVERIFY(sameGrid(*read, expected));
    }
}

void WorkbookThreadsTest::readIsTheSameAsTheWholeSheet_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("error"); // empty: the grid of sheetGrid(kRows)

    constexpr size_t kRows = 9000; // about 3 MB of sheet: a dozen pieces
    const auto sheet = [](const std::string &xml) { return QByteArray::fromStdString(xml); };
    QTest::newRow("rows and cells numbered") << sheet(sheetXml(kRows, "", true)) << QString();
    QTest::newRow("elements with a prefix") << sheet(sheetXml(kRows, "x:", true)) << QString();
    QTest::newRow("rows that follow the one before") << sheet(sheetXml(kRows, "", false)) << QString();
    QTest::newRow("a comment among the rows")
        << sheet(sheetXml(kRows, "", true, 8000, "<!-- <row r=\"1\"><c r=\"A1\"><v>7</v></c></row> -->")) << QString();
    QTest::newRow("a damaged cell in a late piece")
        << sheet(sheetXml(kRows, "", true, 8500, "<row r=\"8500\"><c r=\"A0\"><v>1</v></c></row>"))
        << "the workbook is damaged (invalid cell reference 'A0')";
    QTest::newRow("a row tag after the rows, beyond a piece's bytes")
        << sheet(sheetXml(kRows, "", true, 0, "", "<a>" + std::string(300000, 'a') + "</a><row r=\"1\"/>")) << QString();
    QTest::newRow("a comment after the rows") << sheet(sheetXml(kRows, "", true, 0, "", "<!-- <row> -->")) << QString();
    QTest::newRow("a late cell written again over an early one")
        << sheet(sheetXml(kRows, "", true, 8500, "<row r=\"2\"><c r=\"B2\"><v>99</v></c></row>")) << "B2 99";
}

void WorkbookThreadsTest::readIsTheSameAsTheWholeSheet()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, error);

    const QString path = m_folder.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
    writeWorkbook(path, sheet.toStdString());
    Table expected = sheetGrid(9000);
    if (error == u"B2 99") {
        expected.setCell(1, 1, QStringLiteral("99"));
        error.clear();
    }
    for (const int threads : kThreadCounts) {
        QString message;
        const std::optional<Table> read = withThreads(threads, [&] { return ExcelToGrid(path, &message); });
        if (!error.isEmpty()) {
            QVERIFY(!read);
            QCOMPARE(message, QStringLiteral("Cannot read workbook \"%1\": %2.").arg(path, error));
            continue;
        }
        QVERIFY2(read, qPrintable(message));
        QVERIFY2(sameGrid(*read, expected), qPrintable(QStringLiteral("%1 threads").arg(threads)));
    }
}

// Threads of their own take the pieces as the part is unpacked, whichever
// thread unpacks: each piece once, all of them the whole part's.
void WorkbookThreadsTest::sheetPiecesAreTakenOnceFromAnyThread()
{
    const QString path = m_folder.filePath(QStringLiteral("taken.xlsx"));
    writeWorkbook(path, sheetXml(9000, "", true));
    const QByteArray bytes = readTestFile(path);
    const ZipParts parts(QByteArrayView(bytes.constData(), bytes.size()));
    SheetStream stream(parts, "xl/worksheets/sheet1.xml");
    // Each piece as it was handed out, and whether its rows were all there.
    std::vector<std::vector<std::pair<SheetStream::Piece, bool>>> taken(4);
    std::vector<std::thread> threads;
    for (auto &pieces : taken) {
        threads.emplace_back([&stream, &pieces] {
            while (const std::optional<SheetStream::Piece> piece = stream.takePiece()) {
                const std::string_view after = piece->known.substr(piece->end);
                pieces.emplace_back(*piece, piece->known.substr(piece->begin).starts_with("<row ")
                                                && (after.starts_with("<row ") || after.starts_with("</sheetData>")));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    stream.finish();
    const std::vector<size_t> &cuts = stream.cuts();
    QVERIFY(cuts.size() > 10);
    std::vector<int> times(cuts.size() - 1, 0);
    for (const auto &pieces : taken) {
        for (const auto &[piece, rowsThere] : pieces) {
            QVERIFY(rowsThere);
            QVERIFY(piece.index + 1 < cuts.size());
            QCOMPARE(piece.begin, cuts[piece.index]);
            QCOMPARE(piece.end, cuts[piece.index + 1]);
            ++times[piece.index];
        }
    }
    QCOMPARE(size_t(std::count(times.begin(), times.end(), 1)), times.size());
}

void WorkbookThreadsTest::damagedSheetPartFailsAfterItsFirstPieces_data()
{
    QTest::addColumn<int>("entryOffset"); // 0: the sheet's XML is cut short instead
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("error");

    const QString unpacked = QStringLiteral("zip error: part 'xl/worksheets/sheet1.xml' cannot be unpacked");
    QTest::newRow("unpacks to a byte more than it declares") << 24 << -1 << unpacked;
    QTest::newRow("unpacks to a byte less than it declares") << 24 << 1 << unpacked;
    QTest::newRow("its data cut short") << 20 << -100 << unpacked;
    QTest::newRow("its XML cut short") << 0 << 0 << QStringLiteral("zip error: part 'xl/worksheets/sheet1.xml' is cut short");
}

// The pieces unpacked first are parsed while the rest is unpacked; a part
// that then fails gives the error of the part read whole, and no grid.
void WorkbookThreadsTest::damagedSheetPartFailsAfterItsFirstPieces()
{
    QFETCH(int, entryOffset);
    QFETCH(int, delta);
    QFETCH(QString, error);

    const QString path = m_folder.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
    std::string sheet = sheetXml(9000, "", true);
    if (entryOffset == 0)
        sheet.pop_back();
    writeWorkbook(path, sheet);
    if (entryOffset != 0)
        changeSheetEntry(path, entryOffset, delta);
    for (const int threads : kThreadCounts) {
        QString message;
        const std::optional<Table> read = withThreads(threads, [&] { return ExcelToGrid(path, &message); });
        QVERIFY(!read);
        QCOMPARE(message, QStringLiteral("Cannot read workbook \"%1\": the workbook is damaged (%2).").arg(path, error));
    }
}

QTEST_GUILESS_MAIN(WorkbookThreadsTest)
#include "tst_workbookthreads.moc"
