#include "spreadsheet.h"

#include "atomicfile.h"
#include "numberformat.h"
#include "parallelfor.h"
#include "spreadsheetcells.h"
#include "spreadsheetzipwriter.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The workbook is written here rather than through libxlsxwriter: that
// library deflates at the default level and prints every number with
// printf, which makes a million cells take seconds.

namespace {

// The longest text a worksheet cell holds, in characters.
constexpr size_t kMaxCellCharacters = 32767;

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

constexpr std::string_view kContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
    "</Types>";

constexpr std::string_view kPackageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

constexpr std::string_view kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Код 503\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

constexpr std::string_view kWorkbookRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";

// The one cell format every spreadsheet program expects to find.
constexpr std::string_view kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

size_t characterCount(std::string_view utf8)
{
    size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Text content of an element. Characters XML cannot hold, and CR, which an
// XML reader would turn into LF, are written as "_xHHHH_"; an underscore that
// starts such a sequence by chance is escaped too, so reading gives the text
// back unchanged.
void appendXmlText(std::string &out, std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if ((u < 0x20 && c != '\t' && c != '\n')
                   || (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && isHex(text[i + 2])
                       && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == '_')) {
            out += "_x00";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 0xF]);
            out.push_back('_');
        } else {
            out.push_back(c);
        }
    }
}

std::string columnLetters(uint32_t column)
{
    std::string letters;
    for (uint32_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

struct FilledColumn
{
    uint32_t column;
    uint32_t lastRow; // last row that holds a non-empty cell
    std::string letters;
};

// The columns that hold a non-empty cell, with their last such row.
std::vector<FilledColumn> filledColumns(const Table &table)
{
    std::vector<FilledColumn> columns;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        size_t rows = table.storedRows(c);
        while (rows > 0 && table.isCellEmpty(c, rows - 1))
            --rows;
        if (rows > 0)
            columns.push_back({uint32_t(c), uint32_t(rows - 1), columnLetters(uint32_t(c))});
    }
    return columns;
}

// The workbook's string table: each distinct text once, in order of use.
class SharedStrings
{
public:
    uint32_t indexOf(std::string_view text)
    {
        ++m_uses;
        const auto [it, added] = m_index.try_emplace(text, uint32_t(m_texts.size()));
        if (added)
            m_texts.push_back(text);
        return it->second;
    }

    std::string xml() const
    {
        std::string out(kXmlDeclaration);
        out += "<sst xmlns=\"";
        out += kMainNs;
        out += "\" count=\"" + std::to_string(m_uses) + "\" uniqueCount=\"" + std::to_string(m_texts.size()) + "\">";
        for (const std::string_view text : m_texts) {
            out += "<si><t xml:space=\"preserve\">";
            appendXmlText(out, text);
            out += "</t></si>";
        }
        out += "</sst>";
        return out;
    }

private:
    std::unordered_map<std::string_view, uint32_t> m_index; // views into the table's cells
    std::vector<std::string_view> m_texts;
    size_t m_uses = 0;
};

// A block of rows formatted on its own: the string indices of its text
// cells are left out, to be filled in where texts say, in order.
struct RowBlock
{
    struct Text
    {
        size_t offset;         // where the cell's index goes in xml
        std::string_view cell; // the table's own text
    };
    struct Cell
    {
        uint32_t row;
        uint32_t column;
    };
    std::string xml;
    std::vector<Text> texts;
    std::optional<Cell> tooLong; // the first cell too long for a worksheet; then xml stops there
};

// Cells of a block of rows: about this many, however many columns there are.
constexpr size_t kCellsPerBlock = 16384;
constexpr size_t kBlocksAtOnce = 64;

// The XML of rows first ... end-1 of the filled columns (those that end
// above a row are not visited there), into a block of the caller's stack.
void formatRowsHere(const Table &table, const std::vector<FilledColumn> &filled, uint32_t first, uint32_t end,
                    RowBlock &block)
{
    block.xml.clear();
    block.texts.clear();
    block.tooLong.reset();
    std::vector<const FilledColumn *> active;
    for (const FilledColumn &column : filled) {
        if (column.lastRow >= first)
            active.push_back(&column);
    }
    std::string &xml = block.xml;
    char number[32];
    for (uint32_t row = first; row < end && !active.empty(); ++row) {
        const std::string rowNumber = std::to_string(uint64_t(row) + 1);
        bool rowOpen = false;
        for (const FilledColumn *column : active) {
            const std::string_view cell = table.cellUtf8(column->column, row);
            if (cell.empty())
                continue;
            if (!rowOpen) {
                xml += "<row r=\"" + rowNumber + "\">";
                rowOpen = true;
            }
            xml += "<c r=\"";
            xml += column->letters;
            xml += rowNumber;
            const std::optional<double> value = numberformat::parse(cell);
            if (value && std::isfinite(*value)) {
                // The shortest text that reads back as the same double.
                const auto written = std::to_chars(number, number + sizeof number, *value);
                xml += "\"><v>";
                xml.append(number, size_t(written.ptr - number));
            } else {
                if (characterCount(cell) > kMaxCellCharacters) {
                    block.tooLong = RowBlock::Cell{row, column->column};
                    return;
                }
                xml += "\" t=\"s\"><v>";
                block.texts.push_back({xml.size(), cell});
            }
            xml += "</v></c>";
        }
        if (rowOpen)
            xml += "</row>";
        // Columns that end above the next row are not visited again.
        std::erase_if(active, [row](const FilledColumn *column) { return column->lastRow <= row; });
    }
}

// formatRowsHere into one of the blocks that lie side by side in a vector:
// built on this thread's stack and moved there at the end, as each append
// writes the text's length, which the threads filling the neighbours would
// take from each other. The block's buffers are reused.
void formatRows(const Table &table, const std::vector<FilledColumn> &filled, uint32_t first, uint32_t end,
                RowBlock &block)
{
    RowBlock local = std::move(block);
    formatRowsHere(table, filled, first, end, local);
    block = std::move(local);
}

bool writeWholePart(ZipWriter &zip, std::string_view name, std::string_view body)
{
    return zip.beginPart(name) && zip.write(kXmlDeclaration) && zip.write(body) && zip.endPart();
}

} // namespace

bool GridToExcel(const Table &table, const QString &path, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = textfile::cannotSaveMessage(path, reason);
        return false;
    };

    const std::vector<FilledColumn> filled = filledColumns(table);
    uint32_t lastRow = 0;
    uint32_t lastColumn = 0;
    for (const FilledColumn &column : filled) {
        if (column.column >= SheetCells::kMaxColumns)
            return fail(QStringLiteral("Column %1 holds values, but a worksheet has %2 columns.")
                            .arg(column.column + 1).arg(SheetCells::kMaxColumns));
        lastRow = std::max(lastRow, column.lastRow);
        lastColumn = column.column;
    }
    if (!filled.empty() && lastRow >= SheetCells::kMaxRows)
        return fail(QStringLiteral("Row %1 holds values, but a worksheet has %2 rows.")
                        .arg(uint64_t(lastRow) + 1).arg(SheetCells::kMaxRows));

    textfile::AtomicFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return fail(target.errorString());
    ZipWriter zip(target);

    std::string xml(kXmlDeclaration);
    xml += "<worksheet xmlns=\"";
    xml += kMainNs;
    xml += "\"><dimension ref=\"A1";
    if (!filled.empty() && (lastRow > 0 || lastColumn > 0))
        xml += ':' + columnLetters(lastColumn) + std::to_string(uint64_t(lastRow) + 1);
    xml += "\"/><sheetData>";
    if (!zip.beginPart("xl/worksheets/sheet1.xml"))
        return fail(zip.error());

    if (!zip.write(xml))
        return fail(zip.error());

    // The rows go out in blocks formatted on every core, a batch at a time,
    // and are written in order; the string table's indices, which follow
    // the order of use, are filled in as each block is written.
    SharedStrings strings;
    const uint32_t rows = filled.empty() ? 0 : lastRow + 1;
    const uint32_t rowsPerBlock = uint32_t(std::max<size_t>(1, kCellsPerBlock / std::max<size_t>(1, filled.size())));
    const size_t blockCount = (size_t(rows) + rowsPerBlock - 1) / rowsPerBlock;
    std::vector<RowBlock> blocks(std::min(blockCount, kBlocksAtOnce));
    for (size_t firstBlock = 0; firstBlock < blockCount; firstBlock += kBlocksAtOnce) {
        const size_t count = std::min(kBlocksAtOnce, blockCount - firstBlock);
        parallelFor(std::ptrdiff_t(count), [&](std::ptrdiff_t b) {
            const uint32_t first = uint32_t((firstBlock + size_t(b)) * rowsPerBlock);
            formatRows(table, filled, first, std::min(rows, first + rowsPerBlock), blocks[size_t(b)]);
        });
        for (size_t b = 0; b < count; ++b) {
            const RowBlock &block = blocks[b];
            if (block.tooLong)
                return fail(QStringLiteral("Cell %1 holds more than the %2 characters a worksheet cell holds.")
                                .arg(cellName(block.tooLong->row, block.tooLong->column)).arg(kMaxCellCharacters));
            size_t written = 0;
            for (const RowBlock::Text &text : block.texts) {
                const std::string index = std::to_string(strings.indexOf(text.cell));
                if (!zip.write(std::string_view(block.xml).substr(written, text.offset - written)) || !zip.write(index))
                    return fail(zip.error());
                written = text.offset;
            }
            if (!zip.write(std::string_view(block.xml).substr(written)))
                return fail(zip.error());
        }
    }
    if (!zip.write("</sheetData></worksheet>") || !zip.endPart())
        return fail(zip.error());

    const std::string stringsXml = strings.xml();
    const bool written = zip.beginPart("xl/sharedStrings.xml") && zip.write(stringsXml) && zip.endPart()
                      && writeWholePart(zip, "[Content_Types].xml", kContentTypes)
                      && writeWholePart(zip, "_rels/.rels", kPackageRelationships)
                      && writeWholePart(zip, "xl/workbook.xml", kWorkbook)
                      && writeWholePart(zip, "xl/_rels/workbook.xml.rels", kWorkbookRelationships)
                      && writeWholePart(zip, "xl/styles.xml", kStyles) && zip.finish();
    if (!written)
        return fail(zip.error());
    if (!target.commit())
        return fail(target.errorString());
    return true;
}
