#include "spreadsheetxlsx.h"

#include "parallelfor.h"
#include "spreadsheetparts.h"
#include "spreadsheetsheetcuts.h"
#include "spreadsheetsheetstream.h"

#include <orcus/sax_parser.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The workbook is read with orcus' zip and XML parsers rather than its .xlsx
// import filter: that filter skips texts stored in their cells and takes
// twice as long, since it builds what the grid never needs (styles, formula
// tokens).

namespace {

template<typename Handler>
void parseXml(std::string_view xml, Handler &handler)
{
    orcus::sax_parser<Handler> parser(xml.data(), xml.size(), handler);
    parser.parse();
}

// Texts escape characters that XML cannot hold as "_xHHHH_" (UTF-16 units).
void appendUnescaped(std::string_view text, std::string &out)
{
    size_t pos = 0;
    while (true) {
        const size_t escape = text.find("_x", pos);
        if (escape == std::string_view::npos || escape + 7 > text.size() || text[escape + 6] != '_') {
            out.append(text.substr(pos));
            return;
        }
        unsigned code = 0;
        const auto [end, ec] = std::from_chars(text.data() + escape + 2, text.data() + escape + 6, code, 16);
        if (ec != std::errc() || end != text.data() + escape + 6 || (code >= 0xD800 && code <= 0xDFFF)) {
            out.append(text.substr(pos, escape + 2 - pos));
            pos = escape + 2;
            continue;
        }
        out.append(text.substr(pos, escape - pos));
        if (code < 0x80) {
            out.push_back(char(code));
        } else if (code < 0x800) {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
        pos = escape + 7;
    }
}

// "B3" or "$B$3": the column (from 0) and, when present, the row (from 0).
struct CellReference
{
    int64_t column = -1;
    int64_t row = -1;
};

std::optional<CellReference> parseCellReference(std::string_view text)
{
    CellReference reference;
    size_t i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    int64_t column = 0;
    const size_t lettersBegin = i;
    for (; i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')); ++i) {
        column = column * 26 + ((text[i] & ~0x20) - 'A' + 1);
        if (column > SheetCells::kMaxColumns)
            return std::nullopt;
    }
    if (i == lettersBegin)
        return std::nullopt;
    reference.column = column - 1;
    if (i < text.size() && text[i] == '$')
        ++i;
    if (i < text.size()) {
        int64_t row = 0;
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), row);
        if (ec != std::errc() || end != text.data() + text.size() || row < 1)
            return std::nullopt;
        reference.row = row - 1;
    }
    return reference;
}

// The relationships of one part: its targets by id and by type.
class RelationshipsHandler : public orcus::sax_handler
{
public:
    struct Relationship
    {
        std::string id, type, target;
    };
    std::vector<Relationship> relationships;

    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax::parser_attribute &attr)
    {
        if (attr.name == "Id")
            m_current.id.assign(attr.value);
        else if (attr.name == "Type")
            m_current.type.assign(attr.value);
        else if (attr.name == "Target")
            m_current.target.assign(attr.value);
    }
    void start_element(const orcus::sax::parser_element &elem)
    {
        if (elem.name == "Relationship")
            relationships.push_back(m_current);
        m_current = {};
    }

    std::string targetOfType(std::string_view typeEnd) const
    {
        for (const Relationship &r : relationships) {
            if (r.type.size() >= typeEnd.size() && r.type.compare(r.type.size() - typeEnd.size(), typeEnd.size(), typeEnd) == 0)
                return r.target;
        }
        return {};
    }
    std::string targetOfId(std::string_view id) const
    {
        for (const Relationship &r : relationships) {
            if (r.id == id)
                return r.target;
        }
        return {};
    }

private:
    Relationship m_current;
};

// The first sheet's relationship id and the date system.
class WorkbookHandler : public orcus::sax_handler
{
public:
    std::string firstSheetId;
    bool date1904 = false;

    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax::parser_attribute &attr)
    {
        if (!attr.ns.empty() && attr.name == "id")
            m_id.assign(attr.value);
        else if (attr.name == "date1904")
            m_date1904 = attr.value == "1" || attr.value == "true";
    }
    void start_element(const orcus::sax::parser_element &elem)
    {
        if (elem.name == "sheet" && firstSheetId.empty())
            firstSheetId = m_id;
        else if (elem.name == "workbookPr")
            date1904 = m_date1904;
        m_id.clear();
        m_date1904 = false;
    }

private:
    std::string m_id;
    bool m_date1904 = false;
};

// The workbook's string table; cells refer to it by index. Formatted texts
// come in runs, whose texts are joined; phonetic readings are left out.
class SharedStringsHandler : public orcus::sax_handler
{
public:
    explicit SharedStringsHandler(size_t maxBytes) : m_maxBytes(maxBytes) {}

    std::string_view at(size_t index) const
    {
        if (index >= m_ends.size())
            throw std::out_of_range("a cell refers to string " + std::to_string(index) + " of "
                                    + std::to_string(m_ends.size()));
        const size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
    }

    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax::parser_attribute &) {}
    void start_element(const orcus::sax::parser_element &elem)
    {
        if (elem.name == "si")
            m_text.clear();
        else if (elem.name == "rPh")
            m_inPhonetic = true;
        else if (elem.name == "t" && !m_inPhonetic)
            m_inText = true;
    }
    void end_element(const orcus::sax::parser_element &elem)
    {
        if (elem.name == "t") {
            m_inText = false;
        } else if (elem.name == "rPh") {
            m_inPhonetic = false;
        } else if (elem.name == "si") {
            if (m_bytes.size() + m_text.size() > m_maxBytes)
                throw SheetCells::LimitError("the workbook's string table holds more than "
                                             + std::to_string(m_maxBytes) + " bytes");
            appendUnescaped(m_text, m_bytes);
            m_ends.push_back(m_bytes.size());
        }
    }
    void characters(std::string_view text, bool)
    {
        if (m_inText)
            m_text.append(text);
    }

private:
    size_t m_maxBytes;
    std::string m_bytes;
    std::vector<size_t> m_ends;
    std::string m_text;
    bool m_inText = false;
    bool m_inPhonetic = false;
};

// The cells of a worksheet part:
//   <row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2"><f>A2*2</f><v>0.5</v></c></row>
// A formula cell gives its cached value <v>; a cell without r follows the
// previous one.
class SheetHandler : public orcus::sax_handler
{
public:
    SheetHandler(SheetCells &cells, const SharedStringsHandler &strings) : m_cells(cells), m_strings(strings) {}

    // Rows that follow the one before for want of a number of their own.
    size_t rowsWithoutNumber = 0;

    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax::parser_attribute &attr)
    {
        if (attr.name == "r")
            m_attrReference.assign(attr.value);
        else if (attr.name == "t")
            m_attrType.assign(attr.value);
    }

    void start_element(const orcus::sax::parser_element &elem)
    {
        const std::string_view name = elem.name;
        if (name == "c") {
            startCell();
        } else if (name == "v") {
            m_inValue = m_inCell;
        } else if (name == "is") {
            m_inInline = m_inCell;
        } else if (name == "t") {
            m_inText = m_inInline && !m_inPhonetic;
        } else if (name == "rPh") {
            m_inPhonetic = true;
        } else if (name == "row") {
            rowsWithoutNumber += m_attrReference.empty();
            m_row = m_attrReference.empty() ? m_row + 1 : parseRow(m_attrReference);
            m_column = -1;
        }
        m_attrReference.clear();
        m_attrType.clear();
    }

    void end_element(const orcus::sax::parser_element &elem)
    {
        const std::string_view name = elem.name;
        if (name == "c")
            endCell();
        else if (name == "v")
            m_inValue = false;
        else if (name == "is")
            m_inInline = false;
        else if (name == "t")
            m_inText = false;
        else if (name == "rPh")
            m_inPhonetic = false;
    }

    void characters(std::string_view text, bool)
    {
        if (m_inValue)
            m_value.append(text);
        else if (m_inText)
            m_inlineText.append(text);
    }

private:
    static int64_t parseRow(std::string_view text)
    {
        int64_t row = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
        if (ec != std::errc() || end != text.data() + text.size() || row < 1)
            throw std::invalid_argument("invalid row number '" + std::string(text) + "'");
        return row - 1;
    }

    void startCell()
    {
        if (m_attrReference.empty()) {
            ++m_column;
        } else {
            const std::optional<CellReference> reference = parseCellReference(m_attrReference);
            if (!reference)
                throw std::invalid_argument("invalid cell reference '" + std::string(m_attrReference) + "'");
            m_column = reference->column;
            if (reference->row >= 0)
                m_row = reference->row;
        }
        m_type.assign(m_attrType);
        m_value.clear();
        m_inlineText.clear();
        m_inCell = true;
    }

    void endCell()
    {
        m_inCell = false;
        // A cell without a value, whatever its type says (<c r="B2" s="1"
        // t="s"/>, a formula not yet calculated), is an empty cell.
        if (m_type != "inlineStr" && m_value.empty())
            return;
        if (m_type.empty() || m_type == "n") {
            double number = 0.0;
            const auto [end, ec] = std::from_chars(m_value.data(), m_value.data() + m_value.size(), number);
            if (ec == std::errc() && end == m_value.data() + m_value.size())
                m_cells.addNumber(m_row, m_column, number);
            else
                m_cells.addText(m_row, m_column, m_value);
        } else if (m_type == "s") {
            size_t index = 0;
            const auto [end, ec] = std::from_chars(m_value.data(), m_value.data() + m_value.size(), index);
            if (ec != std::errc() || end != m_value.data() + m_value.size())
                throw std::invalid_argument("invalid string index '" + m_value + "'");
            m_cells.addText(m_row, m_column, m_strings.at(index));
        } else if (m_type == "b") {
            m_cells.addBool(m_row, m_column, m_value == "1" || m_value == "true");
        } else if (m_type == "d") {
            int year = 0, month = 0, day = 0, hour = 0, minute = 0;
            double second = 0.0;
            if (std::sscanf(m_value.c_str(), "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second) >= 3)
                m_cells.addDateTime(m_row, m_column, year, month, day, hour, minute, second);
            else
                m_cells.addText(m_row, m_column, m_value);
        } else {
            // "str" (a formula's text), "inlineStr" and "e" (an error such as #DIV/0!)
            m_text.clear();
            appendUnescaped(m_type == "inlineStr" ? m_inlineText : m_value, m_text);
            m_cells.addText(m_row, m_column, m_text);
        }
    }

    SheetCells &m_cells;
    const SharedStringsHandler &m_strings;

    // Attributes of the element being started.
    std::string m_attrReference;
    std::string m_attrType;

    int64_t m_row = -1;
    int64_t m_column = -1;
    std::string m_type;
    std::string m_value;
    std::string m_inlineText;
    std::string m_text;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    bool m_inText = false;
    bool m_inPhonetic = false;
};

// The cells of one piece of a worksheet's rows, parsed under an element of
// their own. ok: the piece parsed, its rows numbered, and no markup
// declaration in it (spreadsheetsheetcuts.h).
struct ParsedPiece
{
    size_t begin = 0;
    size_t end = 0;
    bool ok = false;
};

ParsedPiece parsePiece(std::string_view text, size_t begin, size_t end, size_t markupFrom,
                       const SharedStringsHandler &strings, SheetCells &cells)
{
    ParsedPiece parsed{begin, end, false};
    if (holdsMarkupDeclaration(text, std::max(begin, markupFrom), end))
        return parsed;
    try {
        // With the padding the parser may read into (spreadsheetparts.h).
        std::string piece;
        piece.reserve(end - begin + 7 + kPartPadding);
        piece.append("<p>");
        piece.append(text.substr(begin, end - begin));
        piece.append("</p>");
        piece.append(kPartPadding, '<');
        SheetHandler handler(cells, strings);
        parseXml(std::string_view(piece).substr(0, piece.size() - kPartPadding), handler);
        parsed.ok = handler.rowsWithoutNumber == 0;
    } catch (...) {
        // The whole sheet's parse says what went wrong.
    }
    return parsed;
}

// Parses the worksheet's pieces on every core as they are unpacked, each
// into cells of its own, and joins them in order: the cells that one parse
// of the whole sheet gives. Throws the errors of unpacking the part. False,
// with cells untouched, where that cannot be told apart from it (a markup
// declaration, a row numbered after the one before, a piece that is not
// well-formed on its own, the limits) or where there is only one piece: the
// caller then parses the sheet whole, and finds the same cells or the same
// error.
bool parseSheetPieces(SheetStream &sheet, const SharedStringsHandler &strings, SheetCells &cells)
{
    const size_t most = sheet.maxPieces();
    std::vector<SheetCells> parts;
    parts.reserve(most);
    for (size_t p = 0; p < most; ++p)
        parts.push_back(cells.emptyLike());
    std::vector<ParsedPiece> parsed(most);
    // Each call takes one piece at most, and there are more calls than pieces.
    parallelFor(std::ptrdiff_t(most), [&](std::ptrdiff_t) {
        if (const std::optional<SheetStream::Piece> piece = sheet.takePiece()) {
            const size_t p = piece->index;
            parsed[p] = parsePiece(piece->known, piece->begin, piece->end, piece->markupFrom, strings, parts[p]);
        }
    });
    sheet.finish();
    const std::vector<size_t> &cuts = sheet.cuts();
    if (cuts.size() < 3)
        return false;
    const std::string_view text = sheet.text();
    const size_t markupFrom = sheet.rowsStart()->markupFrom;
    if (holdsMarkupDeclaration(text, markupFrom, cuts.front()) || holdsMarkupDeclaration(text, cuts.back(), text.size()))
        return false;
    // A piece cut while unpacking that ends elsewhere than the whole sheet's
    // (where a "<row" follows the rows) is parsed again.
    const size_t pieces = cuts.size() - 1;
    std::vector<size_t> again;
    for (size_t p = 0; p < pieces; ++p) {
        if (parsed[p].begin != cuts[p] || parsed[p].end != cuts[p + 1])
            again.push_back(p);
    }
    parallelFor(std::ptrdiff_t(again.size()), [&](std::ptrdiff_t i) {
        const size_t p = again[size_t(i)];
        parts[p] = cells.emptyLike();
        parsed[p] = parsePiece(text, cuts[p], cuts[p + 1], markupFrom, strings, parts[p]);
    });
    if (std::any_of(parsed.begin(), parsed.begin() + std::ptrdiff_t(pieces), [](const ParsedPiece &piece) { return !piece.ok; }))
        return false;
    parts.erase(parts.begin() + std::ptrdiff_t(pieces), parts.end());
    std::optional<SheetCells> joined = SheetCells::joined(std::move(parts));
    if (!joined)
        return false;
    cells = std::move(*joined);
    return true;
}

// A target relative to the folder of the part that names it, or absolute.
std::string resolvePart(std::string_view folder, std::string_view target)
{
    std::string path = target.starts_with('/') ? std::string() : std::string(folder);
    std::vector<std::string> segments;
    auto addSegments = [&](std::string_view text) {
        size_t pos = 0;
        while (pos <= text.size()) {
            const size_t slash = std::min(text.find('/', pos), text.size());
            const std::string_view segment = text.substr(pos, slash - pos);
            if (segment == "..") {
                if (!segments.empty())
                    segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.emplace_back(segment);
            }
            pos = slash + 1;
        }
    };
    addSegments(path);
    addSegments(target);
    std::string joined;
    for (const std::string &segment : segments) {
        if (!joined.empty())
            joined.push_back('/');
        joined += segment;
    }
    return joined;
}

std::string folderOf(std::string_view part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string relationshipsOf(std::string_view part)
{
    const size_t slash = part.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return folderOf(part) + "_rels/" + std::string(name) + ".rels";
}

} // namespace

bool readXlsxWorkbook(QByteArrayView bytes, SheetCells &cells, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    try {
        const ZipParts parts(bytes);
        RelationshipsHandler package;
        parseXml(partText(parts.read("_rels/.rels")), package);
        const std::string workbookPart = resolvePart("", package.targetOfType("/officeDocument"));
        if (workbookPart.empty() || !parts.has(workbookPart))
            return fail(QStringLiteral("the workbook is damaged (it names no workbook part)"));
        if (workbookPart.ends_with(".bin"))
            return fail(QStringLiteral("it is a binary workbook (.xlsb), a format that is not supported "
                                       "(save it as .xlsx)"));

        WorkbookHandler workbook;
        parseXml(partText(parts.read(workbookPart)), workbook);
        if (workbook.date1904)
            cells.setOriginDate(1904, 1, 1);
        RelationshipsHandler relationships;
        parseXml(partText(parts.read(relationshipsOf(workbookPart))), relationships);

        SharedStringsHandler strings(cells.limits().textBytes);
        const std::string stringsTarget = relationships.targetOfType("/sharedStrings");
        if (!stringsTarget.empty()) {
            const std::string stringsPart = resolvePart(folderOf(workbookPart), stringsTarget);
            if (parts.has(stringsPart))
                parseXml(partText(parts.read(stringsPart)), strings);
        }

        const std::string sheetTarget = relationships.targetOfId(workbook.firstSheetId);
        if (workbook.firstSheetId.empty() || sheetTarget.empty())
            return true; // a workbook without worksheets: an empty grid
        SheetStream sheet(parts, resolvePart(folderOf(workbookPart), sheetTarget));
        if (!parseSheetPieces(sheet, strings, cells)) {
            SheetHandler handler(cells, strings);
            parseXml(sheet.text(), handler);
        }
    } catch (const SheetCells::LimitError &e) {
        return fail(QString::fromStdString(e.what()));
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("there is not enough memory to read the workbook"));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("the workbook is damaged (%1)").arg(QString::fromUtf8(e.what())));
    }
    return true;
}
