/*
 * Checks that a worksheet's rows are cut at the same places whether its whole XML is at hand or
 * only a growing first part of it. sheetXml() builds the input, sheetCuts() gives the cuts of the
 * whole, and streamedCuts() finds them again from prefixes that grow by a step, for the test to
 * compare. The start is searched for with true in the whole part and with false in a prefix, where
 * an undecided result means waiting for more bytes. A second test covers the search for "<!" and
 * "<?" in a range of offsets.
 */
#include "spreadsheetsheetcuts.h"

#include <QTest>

// A worksheet part is cut at its rows while it is still being unpacked: the
// cuts found from its first bytes, whatever they are, must be those of the
// whole part, and a start or cut that cannot be decided yet must wait.

namespace {

// Rows of about 100 bytes, with "<rows" and "<rowBreaks" that are no rows.
std::string sheetXml(const std::string &head, const std::string &prefix, size_t rows, const std::string &tail)
{
    std::string xml = head + "<" + prefix + "sheetData>";
    for (size_t r = 0; r < rows; ++r) {
        xml += "<" + prefix + "row r=\"" + std::to_string(r + 1) + "\"><" + prefix + "c r=\"A" + std::to_string(r + 1)
             + "\"><" + prefix + "v>" + std::to_string(r * 0.125) + "</" + prefix + "v></" + prefix + "c>";
        // A tag that begins with "<row" but is none, inside every third row: a cut there would
        // split the row.
        if (r % 3 == 0)
            xml += "<" + prefix + "rows/>";
        xml += "</" + prefix + "row>";
    }
    return xml + "</" + prefix + "sheetData>" + tail;
}

const std::string kHead = "<?xml version=\"1.0\"?>\r\n<worksheet xmlns=\"main\"><sheetPr sheetDataName=\"x\"/>";

// The cuts as SheetStream finds them, from the part's first `step`, 2 step,
// ... bytes; and where the rows start.
std::vector<size_t> streamedCuts(std::string_view sheet, size_t step, std::optional<SheetRowsStart> &start)
{
    std::vector<size_t> cuts;
    size_t from = 0;
    bool decided = false;
    // The loop has no condition: known grows until it equals the sheet's size, and that last
    // prefix is still searched before the return. A step of 0 would never end.
    for (size_t known = std::min(step, sheet.size());; known = std::min(known + step, sheet.size())) {
        const std::string_view part = sheet.substr(0, known);
        if (!decided) {
            const SheetRowsStartSearch search = findSheetRowsStart(part, false);
            if (!search.undecided) {
                decided = true;
                start = search.start;
                if (start) {
                    cuts.push_back(start->rowsBegin);
                    // The next cut is looked for a piece's length further on, which may be past
                    // the bytes known so far; from then stays as it is until a longer prefix gives
                    // a cut.
                    from = start->rowsBegin + kSheetPieceBytes;
                }
            }
        }
        while (decided && start) {
            const std::optional<size_t> cut = findRowCut(part, from, start->rowTag, false);
            if (!cut)
                break;
            cuts.push_back(*cut);
            from = *cut + kSheetPieceBytes;
        }
        if (known == sheet.size())
            return cuts;
    }
}

} // namespace

class SheetCutsTest : public QObject
{
    Q_OBJECT
private slots:
    void cutsFoundWhileUnpackingAreTheWholePartsOnes_data();
    void cutsFoundWhileUnpackingAreTheWholePartsOnes();
    void markupDeclarations_data();
    void markupDeclarations();
};

void SheetCutsTest::cutsFoundWhileUnpackingAreTheWholePartsOnes_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<int>("pieces"); // of the whole part; 0: not cut

    const auto sheet = [](const std::string &xml) { return QByteArray::fromStdString(xml); };
    QTest::newRow("rows") << sheet(sheetXml(kHead, "", 12000, "</worksheet>")) << 3;
    // The prefix adds two bytes to each tag, which takes the same 12,000 rows into a fourth piece.
    QTest::newRow("rows with a prefix")
        << sheet(sheetXml("<x:worksheet xmlns:x=\"main\">", "x:", 12000, "</x:worksheet>")) << 4;
    QTest::newRow("a row tag after the rows")
        << sheet(sheetXml(kHead, "", 12000, "<a>" + std::string(300000, 'a') + "</a><row r=\"1\"/></worksheet>")) << 3;
    QTest::newRow("one piece") << sheet(sheetXml(kHead, "", 100, "</worksheet>")) << 1;
    QTest::newRow("empty rows") << sheet(kHead + "<sheetData/></worksheet>") << 0;
    QTest::newRow("no rows") << sheet(kHead + "<sheetDatum></sheetDatum></worksheet>") << 0;
    QTest::newRow("no end of the rows") << sheet(kHead + "<sheetData><row r=\"1\"/></worksheet>") << 0;
    QTest::newRow("declaration not closed") << sheet("<?xml <sheetData><row r=\"1\"/></sheetData>") << 0;
}

void SheetCutsTest::cutsFoundWhileUnpackingAreTheWholePartsOnes()
{
    QFETCH(QByteArray, sheet);
    QFETCH(int, pieces);

    const std::string_view whole(sheet.constData(), size_t(sheet.size()));
    const std::optional<SheetRowsStart> start = findSheetRowsStart(whole, true).start;
    const std::vector<size_t> cuts = start ? sheetCuts(whole, *start) : std::vector<size_t>();
    // The last cut is the end of the rows, so n cuts bound n - 1 pieces. An empty list has to give
    // 0, where a plain size() - 1 would wrap around.
    QCOMPARE(int(std::max<size_t>(cuts.size(), 1) - 1), pieces);
    // A step of 1 ends a prefix at each offset, so inside each tag too; the last step gives the
    // whole part at once.
    for (const size_t step : {size_t(1), size_t(7), size_t(4096), size_t(65536), whole.size()}) {
        std::optional<SheetRowsStart> streamedStart;
        const std::vector<size_t> streamed = streamedCuts(whole, step, streamedStart);
        const QByteArray label = "step " + QByteArray::number(qulonglong(step));
        QVERIFY2(streamedStart.has_value() == start.has_value(), label);
        if (!start)
            continue;
        QCOMPARE(streamedStart->rowsBegin, start->rowsBegin);
        QCOMPARE(streamedStart->markupFrom, start->markupFrom);
        QCOMPARE(streamedStart->rowTag, start->rowTag);
        // The same cuts before the rows' end; past it, a "<row" that the
        // whole part does not cut at.
        if (cuts.empty())
            continue;
        // With three pieces cuts has four entries, and k must end at 3: the streamed list holds
        // the first three and may hold one more, found past the rows' end.
        size_t k = 0;
        for (; k < streamed.size() && streamed[k] < cuts.back(); ++k)
            QVERIFY2(k + 1 < cuts.size() && streamed[k] == cuts[k], label);
        QVERIFY2(k == cuts.size() - 1, label);
        QVERIFY2(streamed.size() <= k + 1, label);
    }
}

void SheetCutsTest::markupDeclarations_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("holds");

    // Each repeat has 26 bytes and six "<", so a search passes 300,000 of them, none followed by
    // "!" or "?".
    const QByteArray rows = QByteArray("<row><c><v>1</v></c></row>").repeated(50000);
    QTest::newRow("none") << rows << 0 << int(rows.size()) << false;
    QTest::newRow("a comment late in a long text") << rows + "<!-- -->" + rows << 0 << int(rows.size() * 2 + 8) << true;
    QTest::newRow("a processing instruction at the first offset") << QByteArray("<?pi?>") << 0 << 6 << true;
    QTest::newRow("before the range") << QByteArray("<!-- --><a/>") << 1 << 12 << false;
    // The "<" is at offset rows.size(), one below to, so it counts, though its "!" stands at to
    // itself: the range bounds only the "<". With to one less, as in the next row, it is left out.
    QTest::newRow("its \"<\" the last offset of the range") << rows + "<!" << 0 << int(rows.size() + 1) << true;
    QTest::newRow("its \"<\" after the range") << rows + "<!" << 0 << int(rows.size()) << false;
    // No byte follows this "<", so the answer must come without reading past the end.
    QTest::newRow("a \"<\" at the end of the text") << rows + "<" << 0 << int(rows.size() + 1) << false;
}

void SheetCutsTest::markupDeclarations()
{
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, holds);
    QCOMPARE(holdsMarkupDeclaration(std::string_view(text.constData(), size_t(text.size())), size_t(from), size_t(to)),
             holds);
}

QTEST_GUILESS_MAIN(SheetCutsTest)
#include "tst_sheetcuts.moc"
