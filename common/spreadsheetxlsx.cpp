/*
 * Reads the first worksheet of an .xlsx workbook into SheetCells, in two passes. In the first,
 * orcus parses the container and calls back into the import interfaces that Factory hands out;
 * they share one SheetCells, and sheets after the first get an object that drops their cells. In
 * the second, readInlineStrings() follows the workbook's relationships to the first sheet's part
 * and adds the texts stored in the cells themselves. Errors travel as exceptions up to
 * readXlsxWorkbook(), which turns them into a message; cells may be partly filled by then.
 */
#include "spreadsheetxlsx.h"

#include "spreadsheetparts.h"

#include <orcus/sax_parser.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ss = orcus::spreadsheet;

namespace {

// Cell references of both formats: "B3", "$B$3", "Sheet1!B3", "[.B3]",
// "$Sheet1.$B$3", and whole rows or columns ("A:A", "1:1") in ranges.
struct ReferencePart
{
    // Counted from 0. One of the two is missing when the reference names a whole column ("A") or a
    // whole row ("1").
    std::optional<ss::row_t> row;
    std::optional<ss::col_t> column;
};

// Reads an optional sheet name, column letters and row digits, each of the latter two with an
// optional "$" before it. Gives nothing when a number passes the worksheet's limits, when
// characters are left over, or when there is neither a column nor a row.
std::optional<ReferencePart> parseReferencePart(std::string_view text)
{
    // The sheet name ends at the last "!" or ".": "$Sheet1.$B$3" leaves "$B$3", and ".B3" leaves
    // "B3".
    const size_t sheetEnd = text.find_last_of("!.");
    if (sheetEnd != std::string_view::npos)
        text.remove_prefix(sheetEnd + 1);
    ReferencePart part;
    size_t i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    int64_t column = 0;
    size_t letters = 0;
    for (; i < text.size(); ++i, ++letters) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            break;
        // Letters are digits of base 26 that run from 1 to 26, with no zero: "AB" is 1 * 26 + 2 =
        // 28, thus index 27. Checking the limit after each letter also keeps a long run of letters
        // from overflowing.
        column = column * 26 + (c - 'A' + 1);
        if (column > SheetCells::kMaxColumns)
            return std::nullopt;
    }
    if (letters > 0)
        part.column = ss::col_t(column - 1);
    if (i < text.size() && text[i] == '$')
        ++i;
    int64_t row = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Checked digit by digit for the same reason as the column.
        row = row * 10 + (text[i] - '0');
        if (row > SheetCells::kMaxRows)
            return std::nullopt;
    }
    if (digits > 0) {
        // Rows are numbered from 1 in a reference, so "B0" is invalid; without this test it would
        // become index -1.
        if (row == 0)
            return std::nullopt;
        part.row = ss::row_t(row - 1);
    }
    // Refuses leftovers such as the "x" of "B3x", and texts that name nothing, such as "" or "$".
    if (i != text.size() || (letters == 0 && digits == 0))
        return std::nullopt;
    return part;
}

std::string_view stripBrackets(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']')
        return text.substr(1, text.size() - 2);
    return text;
}

// Turns reference texts into positions for orcus. The sheet in the result is 0 whatever name the
// text holds, because parseReferencePart() drops the name.
class ReferenceResolver : public ss::iface::import_reference_resolver
{
public:
    ss::src_address_t resolve_address(std::string_view address) override
    {
        const std::optional<ReferencePart> part = parseReferencePart(stripBrackets(address));
        // A single cell needs both halves; "A" or "1" is good in a range only.
        if (!part || !part->row || !part->column)
            throw std::invalid_argument("invalid cell reference '" + std::string(address) + "'");
        return {0, *part->row, *part->column};
    }

    ss::src_range_t resolve_range(std::string_view range) override
    {
        range = stripBrackets(range);
        const size_t colon = range.find(':');
        // Without a colon, find() gives npos and substr() takes the whole text, so "B3" becomes a
        // range of one cell whose last corner equals its first.
        const std::optional<ReferencePart> first = parseReferencePart(range.substr(0, colon));
        const std::optional<ReferencePart> last
            = colon == std::string_view::npos ? first : parseReferencePart(range.substr(colon + 1));
        if (!first || !last)
            throw std::invalid_argument("invalid cell range '" + std::string(range) + "'");
        ss::src_range_t result;
        // A missing half opens the range to the sheet's full extent: "A:A" runs from row 0 to
        // kMaxRows - 1 in column 0, and "1:1" over the columns of row 0.
        result.first = {0, first->row.value_or(0), first->column.value_or(0)};
        result.last = {0, last->row.value_or(ss::row_t(SheetCells::kMaxRows - 1)),
                       last->column.value_or(ss::col_t(SheetCells::kMaxColumns - 1))};
        return result;
    }
};

// The workbook's string table; cells refer to it by index.
class SharedStrings : public ss::iface::import_shared_strings
{
public:
    explicit SharedStrings(size_t maxBytes) : m_maxBytes(maxBytes) {}

    // The view points into m_bytes, so it holds until the next append(). An index beyond the table
    // throws, which ends the reading as damage.
    std::string_view at(size_t index) const
    {
        if (index >= m_ends.size())
            throw std::out_of_range("a cell refers to string " + std::to_string(index) + " of "
                                    + std::to_string(m_ends.size()));
        // A string begins where the one before it ends. After "ab", "" and "cde" the ends are 2, 2
        // and 5, so string 2 begins at 2 and is 3 bytes long.
        const size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
    }

    size_t append(std::string_view s) override
    {
        // Checked before the bytes are copied, so the table never grows past its limit.
        if (m_bytes.size() + s.size() > m_maxBytes)
            throw SheetCells::LimitError("the workbook's string table is too large");
        m_bytes.append(s);
        // An empty string gets an entry too, as cells refer to strings by position and a skipped
        // one would shift those after it.
        m_ends.push_back(m_bytes.size());
        return m_ends.size() - 1;
    }
    // Does not look for an equal string already there: a duplicate gets an index of its own.
    size_t add(std::string_view s) override { return append(s); }

    // Formatted texts arrive in segments; only their text matters.
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { m_segments.append(s); }
    size_t commit_segments() override
    {
        // Joined segments take the next index, just like a plain string. The buffer is then
        // emptied, or the next formatted text would begin with this one.
        const size_t index = append(m_segments);
        m_segments.clear();
        return index;
    }

private:
    size_t m_maxBytes;
    std::string m_bytes;
    // Where each string ends in m_bytes, in order of index; one shared buffer spares an allocation
    // for each string.
    std::vector<size_t> m_ends;
    std::string m_segments;
};

// A formula cell contributes its cached value, never its formula.
class FormulaResult : public ss::iface::import_formula
{
public:
    explicit FormulaResult(SheetCells &cells) : m_cells(cells) {}

    // Begins a cell: position first, then a result, then commit(). Forgetting the last kind here
    // means that a formula without a cached value adds nothing, and not the value of the cell
    // before.
    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_row = row;
        m_column = col;
        m_kind = Kind::Empty;
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override
    {
        m_kind = Kind::Text;
        m_text.assign(value);
    }
    void set_result_value(double value) override
    {
        m_kind = Kind::Number;
        m_number = value;
    }
    void set_result_bool(bool value) override
    {
        m_kind = Kind::Bool;
        m_bool = value;
    }
    void set_result_empty() override { m_kind = Kind::Empty; }
    void commit() override
    {
        // Values are held until here, so if several results are set for one cell, the last one
        // counts.
        switch (m_kind) {
        case Kind::Text:
            m_cells.addText(m_row, m_column, m_text);
            break;
        case Kind::Number:
            m_cells.addNumber(m_row, m_column, m_number);
            break;
        case Kind::Bool:
            m_cells.addBool(m_row, m_column, m_bool);
            break;
        case Kind::Empty:
            break;
        }
        m_kind = Kind::Empty;
    }

private:
    enum class Kind { Empty, Text, Number, Bool };
    SheetCells &m_cells;
    ss::row_t m_row = 0;
    ss::col_t m_column = 0;
    Kind m_kind = Kind::Empty;
    std::string m_text;
    double m_number = 0.0;
    bool m_bool = false;
};

// The cached values of an array formula arrive by their place in its range.
class ArrayFormulaResult : public ss::iface::import_array_formula
{
public:
    explicit ArrayFormulaResult(SheetCells &cells) : m_cells(cells) {}

    // Only the top left corner is needed, since results come with offsets from it.
    void set_range(const ss::range_t &range) override { m_origin = range.first; }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override
    {
        // With the range starting at C5 (row 4, column 2), the result at offset (1, 0) goes to row
        // 5, column 2, which is C6. Adding in 64 bits keeps a large offset from overflowing before
        // the sum reaches the cells.
        m_cells.addText(int64_t(m_origin.row) + row, int64_t(m_origin.column) + col, value);
    }
    void set_result_value(ss::row_t row, ss::col_t col, double value) override
    {
        m_cells.addNumber(int64_t(m_origin.row) + row, int64_t(m_origin.column) + col, value);
    }
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        m_cells.addBool(int64_t(m_origin.row) + row, int64_t(m_origin.column) + col, value);
    }
    void set_result_empty(ss::row_t, ss::col_t) override {}
    // Nothing is left to do: the results were added as they came.
    void commit() override {}

private:
    SheetCells &m_cells;
    ss::address_t m_origin{0, 0};
};

// Both readers ask the sheet for its size and tell it formats and
// repetitions; a sheet that is not read ignores its cells.
class IgnoredSheet : public ss::iface::import_sheet
{
public:
    void set_auto(ss::row_t, ss::col_t, std::string_view) override {}
    void set_string(ss::row_t, ss::col_t, ss::string_id_t) override {}
    void set_value(ss::row_t, ss::col_t, double) override {}
    void set_bool(ss::row_t, ss::col_t, bool) override {}
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    // FirstSheet does not override the two format calls, so formats are dropped for it as well.
    void set_format(ss::row_t, ss::col_t, size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override
    {
        // The real limits, also for the first sheet, which inherits this.
        return {ss::row_t(SheetCells::kMaxRows), ss::col_t(SheetCells::kMaxColumns)};
    }
};

// Passes the cells orcus finds on to SheetCells. Formula cells take the way through the two result
// objects, which write into the same SheetCells.
class FirstSheet : public IgnoredSheet
{
public:
    FirstSheet(SheetCells &cells, const SharedStrings &strings)
        : m_cells(cells), m_strings(strings), m_formula(cells), m_arrayFormula(cells)
    {
    }

    ss::iface::import_formula *get_formula() override { return &m_formula; }
    ss::iface::import_array_formula *get_array_formula() override { return &m_arrayFormula; }

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { m_cells.addText(row, col, s); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        // The text is looked up at once, so the string table must be filled before a cell refers
        // to it.
        m_cells.addText(row, col, m_strings.at(sindex));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { m_cells.addNumber(row, col, value); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { m_cells.addBool(row, col, value); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        m_cells.addDateTime(row, col, year, month, day, hour, minute, second);
    }
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override
    {
        m_cells.fillDown(row, col, count);
    }

private:
    SheetCells &m_cells;
    const SharedStrings &m_strings;
    FormulaResult m_formula;
    ArrayFormulaResult m_arrayFormula;
};

class GlobalSettings : public ss::iface::import_global_settings
{
public:
    explicit GlobalSettings(SheetCells &cells) : m_cells(cells) {}

    void set_origin_date(int year, int month, int day) override { m_cells.setOriginDate(year, month, day); }
    // Kept just to be given back by the getter; formulas themselves are dropped.
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override { m_grammar = grammar; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override {}

private:
    SheetCells &m_cells;
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::unknown;
};

// The root object that orcus asks for the others. It hands out pointers to its own members, so it
// must outlive the reader that uses them.
class Factory : public ss::iface::import_factory
{
public:
    explicit Factory(SheetCells &cells)
        : m_strings(cells.limits().textBytes), m_settings(cells), m_first(cells, m_strings)
    {
    }

    ss::iface::import_global_settings *get_global_settings() override { return &m_settings; }
    ss::iface::import_shared_strings *get_shared_strings() override { return &m_strings; }
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &m_resolver;
    }

    ss::iface::import_sheet *append_sheet(ss::sheet_t index, std::string_view name) override
    {
        // The name is remembered because get_sheet() may ask for the first sheet by name as well
        // as by index.
        if (index == 0) {
            m_firstName.assign(name);
            return &m_first;
        }
        // The later sheets share one object, which can serve them all as it keeps nothing.
        return &m_ignored;
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        return name == m_firstName ? static_cast<ss::iface::import_sheet *>(&m_first) : &m_ignored;
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t index) override
    {
        return index == 0 ? static_cast<ss::iface::import_sheet *>(&m_first) : &m_ignored;
    }
    void finalize() override {}

private:
    SharedStrings m_strings;
    GlobalSettings m_settings;
    ReferenceResolver m_resolver;
    FirstSheet m_first;
    IgnoredSheet m_ignored;
    std::string m_firstName;
};

// orcus skips cells whose text is stored in the cell itself (t="inlineStr"),
// as streaming writers store it; those cells are read here from the first
// worksheet's part. Names are compared without their namespace prefixes.

// The relationship id of the workbook's first sheet.
class WorkbookHandler : public orcus::sax_handler
{
public:
    std::string firstSheetId;

    void attribute(std::string_view, std::string_view) {}
    // Attributes are reported before start_element() of the element they belong to, so a handler
    // collects them here and uses and clears them there.
    void attribute(const orcus::sax::parser_attribute &attr)
    {
        // The relationship id is written with a prefix, as in r:id="rId1"; an "id" without one is
        // something else.
        if (!attr.ns.empty() && attr.name == "id")
            m_id.assign(attr.value);
    }
    void start_element(const orcus::sax::parser_element &elem)
    {
        // Once an id has been found, later sheets no longer change it.
        if (elem.name == "sheet" && firstSheetId.empty())
            firstSheetId = m_id;
        // Cleared at every element, not just at sheets, so that an id never carries over to the
        // next one.
        m_id.clear();
    }

private:
    std::string m_id;
};

// The target of one relationship.
class RelationshipsHandler : public orcus::sax_handler
{
public:
    explicit RelationshipsHandler(std::string id) : m_wanted(std::move(id)) {}
    std::string target;

    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax::parser_attribute &attr)
    {
        // Id and Target may come in either order, so both are held until the element starts and
        // can be compared as a pair.
        if (attr.name == "Id")
            m_id.assign(attr.value);
        else if (attr.name == "Target")
            m_target.assign(attr.value);
    }
    void start_element(const orcus::sax::parser_element &elem)
    {
        if (elem.name == "Relationship" && m_id == m_wanted)
            target = m_target;
        m_id.clear();
        m_target.clear();
    }

private:
    std::string m_wanted, m_id, m_target;
};

// Adds the cells of type "inlineStr" and passes over the others, which the first pass deals with.
// Rows and cells are counted along the way, since their references may be left out.
class InlineStringHandler : public orcus::sax_handler
{
public:
    explicit InlineStringHandler(SheetCells &cells) : m_cells(cells) {}

    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax::parser_attribute &attr)
    {
        // Both rows and cells carry "r": "5" on a row, "D5" on a cell. start_element() knows which
        // of the two it is.
        if (attr.name == "r")
            m_reference.assign(attr.value);
        else if (attr.name == "t")
            m_type.assign(attr.value);
    }
    void start_element(const orcus::sax::parser_element &elem)
    {
        if (elem.name == "row") {
            // Without a reference a row follows the one before it. r="5" gives index 4, and a next
            // row without one gets 5; the first row of all counts up from -1 to 0.
            m_row = m_reference.empty() ? m_row + 1 : parseRow(m_reference);
            // The first cell without a reference then counts up to column 0.
            m_column = -1;
        } else if (elem.name == "c") {
            // A cell's row comes from the row element, so only the column is read here: "D5" gives
            // 3, and a cell after it without a reference gets 4.
            m_column = m_reference.empty() ? m_column + 1 : parseColumn(m_reference);
            m_inline = m_type == "inlineStr";
            m_text.clear();
        } else if (elem.name == "rPh") {
            m_inPhonetic = true; // a reading aid, not part of the text
        } else if (elem.name == "t" && m_inline && !m_inPhonetic) {
            // Text is collected inside "t" elements alone, so whitespace and other values between
            // the tags stay out.
            m_inText = true;
        }
        // Cleared after each element, so one without the attributes does not take those of the
        // element before.
        m_reference.clear();
        m_type.clear();
    }
    void end_element(const orcus::sax::parser_element &elem)
    {
        if (elem.name == "t") {
            m_inText = false;
        } else if (elem.name == "rPh") {
            m_inPhonetic = false;
        } else if (elem.name == "c" && m_inline) {
            // Added when the cell closes and not when a "t" does, because formatted text is split
            // into runs: "ab" and "cd" must become one "abcd".
            m_cells.addText(m_row, m_column, m_text);
            m_inline = false;
        }
    }
    void characters(std::string_view text, bool)
    {
        // Appended, as the text of a cell can come in several pieces.
        if (m_inText)
            m_text.append(text);
    }

private:
    static int64_t parseRow(std::string_view reference)
    {
        // Skips ahead to the digits and turns the number, counted from 1, into an index: "7" gives
        // 6.
        const size_t digits = reference.find_first_of("0123456789");
        int64_t row = 0;
        if (digits != std::string_view::npos)
            std::from_chars(reference.data() + digits, reference.data() + reference.size(), row);
        return row - 1;
    }
    static int64_t parseColumn(std::string_view reference)
    {
        const std::optional<ReferencePart> part = parseReferencePart(reference);
        // A cell that has a reference without a valid column cannot be placed, so reading ends
        // with an error instead of guessing.
        if (!part || !part->column)
            throw std::invalid_argument("invalid cell reference '" + std::string(reference) + "'");
        return *part->column;
    }

    SheetCells &m_cells;
    std::string m_reference, m_type, m_text;
    int64_t m_row = -1;
    int64_t m_column = -1;
    bool m_inline = false;
    bool m_inPhonetic = false;
    bool m_inText = false;
};

// Handler is a template parameter because its methods are not virtual: the parser calls them by
// its concrete type. Malformed XML throws, which readXlsxWorkbook() reports as damage.
template<typename Handler>
void parseXml(const std::vector<unsigned char> &xml, Handler &handler)
{
    orcus::sax_parser<Handler> parser(reinterpret_cast<const char *>(xml.data()), xml.size(), handler);
    parser.parse();
}

void readInlineStrings(const ZipParts &parts, SheetCells &cells)
{
    constexpr std::string_view kWorkbook = "xl/workbook.xml";
    constexpr std::string_view kRelationships = "xl/_rels/workbook.xml.rels";
    // Without these parts the first sheet cannot be found, and the cells stay as the first pass
    // left them; this is not an error.
    if (!parts.has(kWorkbook) || !parts.has(kRelationships))
        return;
    WorkbookHandler workbook;
    // The unpacked bytes are gone after this statement, so the handlers copy what they keep into
    // strings of their own.
    parseXml(parts.read(kWorkbook), workbook);
    RelationshipsHandler relationships(workbook.firstSheetId);
    parseXml(parts.read(kRelationships), relationships);
    if (relationships.target.empty())
        return;
    // A target is relative to the folder of the workbook part unless it begins with a slash:
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet1.xml"
    // loses its slash. Part names in the container have no leading slash.
    const std::string sheetPart = relationships.target.front() == '/' ? relationships.target.substr(1)
                                                                      : "xl/" + relationships.target;
    if (!parts.has(sheetPart))
        return;
    const std::vector<unsigned char> sheet = parts.read(sheetPart);
    constexpr std::string_view kInline = "inlineStr";
    // Spares sheets without such cells a second parse. A match elsewhere, in a cell's text for
    // example, costs a parse but adds nothing, since the handler checks the type of each cell.
    if (std::search(sheet.begin(), sheet.end(), kInline.begin(), kInline.end()) == sheet.end())
        return;
    InlineStringHandler handler(cells);
    parseXml(sheet, handler);
}

} // namespace

bool readXlsxWorkbook(QByteArrayView bytes, SheetCells &cells, QString *error)
{
    // Declared outside the try block and before the reader, which holds a pointer to it.
    Factory factory(cells);
    auto fail = [&](const QString &message) {
        // A limit message recorded in cells takes precedence, so a workbook that is too large is
        // not called damaged when another exception arrives here.
        if (error)
            *error = cells.limitMessage().isEmpty() ? message : cells.limitMessage();
        return false;
    };
    try {
        orcus::orcus_xlsx reader(&factory);
        reader.read_stream(std::string_view(bytes.data(), size_t(bytes.size())));
        // Runs after orcus has finished, and adds to the same cells.
        readInlineStrings(ZipParts(bytes), cells);
    } catch (const SheetCells::LimitError &e) {
        return fail(QString::fromStdString(e.what()));
    } catch (const std::bad_alloc &) {
        // Caught before std::exception, its base class, which would report a lack of memory as
        // damage.
        return fail(QStringLiteral("there is not enough memory to read the workbook"));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("the workbook is damaged (%1)").arg(QString::fromUtf8(e.what())));
    }
    return true;
}
