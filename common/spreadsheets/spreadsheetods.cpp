/*
 * Streams content.xml through a SAX handler and adds the cells of the first table to a SheetCells.
 * The parser reports an element's attributes first, so they are collected in members, used by
 * start_element() and then cleared. A cell copies the ones it needs, gathers its paragraph text
 * from the elements inside it, and joins the pending row when it ends. The end of the row writes
 * those cells out, as often as row and cells repeat. The end of the table leaves the parser by an
 * exception that readOdsWorkbook() treats as success.
 */
#include "spreadsheetods.h"

#include "numberformat.h"
#include "spreadsheetparts.h"

#include <orcus/sax_ns_parser.hpp>
#include <orcus/xml_namespace.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kCalcExtNs = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// Thrown at the end of the first table: the rest of the file is not needed.
struct FirstTableDone
{
};

// The whole text has to be a number: "1.5" gives 1.5, while "1.5x" and an empty text give nullopt.
// std::from_chars expects a decimal point whatever the locale.
std::optional<double> parseDouble(std::string_view text)
{
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A repetition count, at most 2^31: far more than a sheet has, little
// enough that adding such counts never overflows.
int64_t parseCount(std::string_view text)
{
    // Anything that is no positive whole number counts as a single repetition: "3" gives 3, while
    // "0", "-2", "3x" and an empty text give 1.
    constexpr int64_t kMaxCount = int64_t(1) << 31;
    int64_t value = 1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        return kMaxCount;
    return ec == std::errc() && end == text.data() + text.size() && value > 0 ? std::min(value, kMaxCount) : 1;
}

// "PT12H30M15.5S", "P1DT2H", "-PT1H": a duration as a fraction of days.
std::optional<double> parseDuration(std::string_view text)
{
    double sign = 1.0;
    if (!text.empty() && text.front() == '-') {
        sign = -1.0;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() != 'P')
        return std::nullopt;
    text.remove_prefix(1);
    // "P1DT2H" gives 1 + 2 / 24, about 1.0833, and "-PT1H" gives -1 / 24. The T decides how M is
    // read: after it M means minutes, before it months, which have no fixed number of days and are
    // refused like years.
    double days = 0.0;
    bool inTime = false;
    while (!text.empty()) {
        if (text.front() == 'T') {
            inTime = true;
            text.remove_prefix(1);
            continue;
        }
        double number = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        // A number at the very end has no unit. It is refused here, before the unit is read
        // through end.
        if (ec != std::errc() || end == text.data() + text.size())
            return std::nullopt;
        const char unit = *end;
        text.remove_prefix(size_t(end - text.data()) + 1);
        if (unit == 'D' && !inTime)
            days += number;
        else if (unit == 'H' && inTime)
            days += number / 24.0;
        else if (unit == 'M' && inTime)
            days += number / 1440.0;
        else if (unit == 'S' && inTime)
            days += number / 86400.0;
        else
            return std::nullopt;
    }
    return sign * days;
}

struct DateTime
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
};

// "2020-01-02" or "2020-01-02T12:00:00.5".
std::optional<DateTime> parseDateTime(std::string_view text)
{
    // sscanf needs a terminated string, which a view does not promise. It returns 3 for a date
    // alone and 6 for a date with a full time; "2020-01-02T12:00" stops at 5 and is refused, since
    // a partial time is neither form.
    const std::string copy(text);
    DateTime d;
    const int fields = std::sscanf(copy.c_str(), "%d-%d-%dT%d:%d:%lf", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                                   &d.second);
    if (fields != 3 && fields != 6)
        return std::nullopt;
    return d;
}

class ContentHandler : public orcus::sax_ns_handler
{
public:
    explicit ContentHandler(SheetCells &cells) : m_cells(cells) {}

    using orcus::sax_ns_handler::attribute;

    // Attributes arrive before the start of their element.
    void attribute(const orcus::sax_ns_parser_attribute &attr)
    {
        // The name date-value occurs in two namespaces: here it is the workbook's origin date, in
        // the office namespace below it is the date in a cell.
        if (inNamespace(attr.ns, kTableNs)) {
            if (attr.name == "number-columns-repeated")
                m_columnsRepeated = parseCount(attr.value);
            else if (attr.name == "number-rows-repeated")
                m_rowsRepeated = parseCount(attr.value);
            else if (attr.name == "date-value")
                m_nullDate.assign(attr.value);
        } else if (inNamespace(attr.ns, kOfficeNs)) {
            if (attr.name == "value-type")
                m_valueType.assign(attr.value);
            else if (attr.name == "value")
                m_value.assign(attr.value);
            else if (attr.name == "date-value")
                m_dateValue.assign(attr.value);
            else if (attr.name == "time-value")
                m_timeValue.assign(attr.value);
            else if (attr.name == "boolean-value")
                m_booleanValue.assign(attr.value);
            else if (attr.name == "string-value") {
                m_stringValue.assign(attr.value);
                m_hasStringValue = true;
            }
        } else if (inNamespace(attr.ns, kTextNs) && attr.name == "c") {
            m_spaces = parseCount(attr.value);
        } else if (inNamespace(attr.ns, kCalcExtNs) && attr.name == "value-type") {
            // An error cell may still carry a value type and a value; this flag makes cellText()
            // take the displayed text instead.
            m_error = attr.value == "error";
        }
    }

    void start_element(const orcus::sax_ns_parser_element &elem)
    {
        if (m_inCell) {
            // Inside a cell: its own paragraphs are its value; a picture, text
            // box, chart or comment anchored to it, or a table inside it, has
            // paragraphs of its own, deeper down, which are not.
            ++m_depth;
            // In cell > p > frame > p, the outer paragraph is at depth 1 and the frame sets
            // m_foreignDepth to 2. The inner paragraph at depth 3 is then ignored, and so is its
            // text, until the frame ends. A comment placed directly in the cell needs no mark: its
            // paragraphs are not at depth 1.
            if (inNamespace(elem.ns, kTextNs))
                startTextElement(elem.name);
            else if (m_paragraphDepth > 0 && m_foreignDepth == 0)
                m_foreignDepth = m_depth;
        } else if (inNamespace(elem.ns, kTableNs)) {
            startTableElement(elem.name);
        }
        // Done for every element, handled or not, so that a repetition or value never carries over
        // to the next one. Whatever is needed later must be copied before this.
        clearAttributes();
    }

    void end_element(const orcus::sax_ns_parser_element &elem)
    {
        // At depth 0 it is the cell itself that ends; above 0 it is something inside it. A table
        // nested in the cell therefore ends here and is not taken for the end of the sheet. The
        // marks are compared before m_depth drops, since they hold the depth at which their
        // element began.
        if (m_inCell && m_depth > 0) {
            if (m_depth == m_foreignDepth)
                m_foreignDepth = 0;
            if (m_depth == m_paragraphDepth)
                m_paragraphDepth = 0;
            --m_depth;
            return;
        }
        if (!inNamespace(elem.ns, kTableNs) || !m_inTable)
            return;
        if (elem.name == "table") {
            throw FirstTableDone();
        } else if (elem.name == "table-cell" || elem.name == "covered-table-cell") {
            endCell();
        } else if (elem.name == "table-row") {
            endRow();
        }
    }

    void characters(std::string_view text, bool)
    {
        if (m_inCell && m_paragraphDepth > 0 && m_foreignDepth == 0) {
            // Appended, because one paragraph's text can arrive in several pieces, for instance
            // around a span.
            m_text.append(text);
            checkTextSize();
        }
    }

private:
    void startTableElement(std::string_view name)
    {
        // Taken only before the first table, so that all its dates are counted from the same
        // origin. An unreadable date leaves the default.
        if (name == "null-date" && !m_inTable) {
            if (const std::optional<DateTime> origin = parseDateTime(m_nullDate))
                m_cells.setOriginDate(origin->year, origin->month, origin->day);
        } else if (name == "table") {
            m_inTable = true;
        } else if (!m_inTable) {
            return;
        } else if (name == "table-row") {
            m_rowRepeat = m_rowsRepeated;
            m_column = 0;
            m_rowCells.clear();
        } else if (name == "table-cell" || name == "covered-table-cell") {
            // Elements inside the cell overwrite and clear the attribute members, so the cell
            // keeps its own copies until endCell(). Covered cells, hidden under a merged one, go
            // the same way: they still take up columns.
            m_inCell = true;
            m_cellRepeat = m_columnsRepeated;
            m_cellValueType = m_valueType;
            m_cellValue = m_value;
            m_cellDateValue = m_dateValue;
            m_cellTimeValue = m_timeValue;
            m_cellBooleanValue = m_booleanValue;
            m_cellStringValue = m_stringValue;
            m_cellHasStringValue = m_hasStringValue;
            m_cellError = m_error;
            m_text.clear();
            m_paragraphs = 0;
            m_depth = 0;
            m_paragraphDepth = 0;
            m_foreignDepth = 0;
        }
    }

    // An element of the text namespace at m_depth inside the cell.
    void startTextElement(std::string_view name)
    {
        if (name == "p" || name == "h") {
            if (m_depth != 1)
                return;
            // The break goes before each paragraph but the first, so an empty paragraph still
            // counts: "a", "" and "b" give "a", a blank line and "b".
            if (m_paragraphs++ > 0)
                m_text.push_back('\n');
            m_paragraphDepth = m_depth;
            return;
        }
        if (m_paragraphDepth == 0 || m_foreignDepth != 0)
            return;
        if (name == "s") {
            // A few bytes that stand for many blanks: checked as they grow.
            m_text.append(size_t(std::min<int64_t>(m_spaces, SheetCells::kMaxColumns)), ' ');
            checkTextSize();
        } else if (name == "tab") {
            m_text.push_back('\t');
        } else if (name == "line-break") {
            m_text.push_back('\n');
        }
    }

    // Checked while the text grows, because addText() sees it only at the end of the row, when the
    // memory would already be taken.
    void checkTextSize() const
    {
        if (m_text.size() > m_cells.limits().textBytes)
            throw SheetCells::LimitError("a cell holds more than " + std::to_string(m_cells.limits().textBytes)
                                         + " bytes of text");
    }

    static void formatNumber(double value, std::string &out)
    {
        char text[numberformat::kMaxFormattedLength];
        out.assign(text, size_t(numberformat::formatTo(text, value)));
    }

    // The text of a cell that is not a date, as the grid shows it.
    void cellText(std::string &out)
    {
        // The stored value is preferred to the displayed text, which may be rounded or formatted;
        // the displayed text is the fallback when the value cannot be parsed. Dates that
        // parseDateTime() refused end up in the last branch. There m_cellHasStringValue tells an
        // empty string value, which counts, from a missing one.
        out.clear();
        const std::string_view type = m_cellValueType;
        if (m_cellError || type.empty()) {
            out = m_text;
        } else if (type == "float" || type == "percentage" || type == "currency") {
            if (const std::optional<double> value = parseDouble(m_cellValue))
                formatNumber(*value, out);
            else
                out = m_text;
        } else if (type == "time") {
            if (const std::optional<double> value = parseDuration(m_cellTimeValue))
                formatNumber(*value, out);
            else
                out = m_text;
        } else if (type == "boolean") {
            out = m_cellBooleanValue == "true" || m_cellBooleanValue == "1" ? "TRUE" : "FALSE";
        } else {
            out = m_cellHasStringValue ? m_cellStringValue : m_text;
        }
    }

    // A row's cells are kept until its end, since the row may repeat.
    void endCell()
    {
        // The column advances for empty cells too, which are not stored: a cell at column 2
        // repeated 3 times covers columns 2 to 4, and the next one starts at 5. A long run of
        // empty cells at the end of a row thus costs one addition.
        m_inCell = false;
        const int64_t column = m_column;
        m_column += m_cellRepeat;
        RowCell cell{column, m_cellRepeat, std::string(), std::nullopt};
        if (m_cellValueType == "date" && !m_cellError) {
            if (const std::optional<DateTime> d = parseDateTime(m_cellDateValue)) {
                cell.date = *d;
                m_rowCells.push_back(std::move(cell));
                return;
            }
        }
        cellText(cell.text);
        if (!cell.text.empty())
            m_rowCells.push_back(std::move(cell));
    }

    void endRow()
    {
        // A row without content only moves m_row on, however often it repeats. Otherwise, row 5
        // repeated twice with a cell at column 1 repeated 3 times gives 6 cells, in rows 5 and 6
        // and columns 1 to 3. Counts too large for a sheet end in the LimitError thrown by
        // SheetCells.
        if (!m_rowCells.empty()) {
            for (int64_t r = 0; r < m_rowRepeat; ++r) {
                for (const RowCell &cell : m_rowCells) {
                    for (int64_t k = 0; k < cell.repeat; ++k) {
                        if (cell.date)
                            m_cells.addDateTime(m_row + r, cell.column + k, cell.date->year, cell.date->month,
                                                cell.date->day, cell.date->hour, cell.date->minute, cell.date->second);
                        else
                            m_cells.addText(m_row + r, cell.column + k, cell.text);
                    }
                }
            }
        }
        m_row += m_rowRepeat;
    }

    void clearAttributes()
    {
        m_columnsRepeated = 1;
        m_rowsRepeated = 1;
        m_spaces = 1;
        m_valueType.clear();
        m_value.clear();
        m_dateValue.clear();
        m_timeValue.clear();
        m_booleanValue.clear();
        m_stringValue.clear();
        m_hasStringValue = false;
        m_error = false;
        m_nullDate.clear();
    }

    // One cell with its repetition. When date is set, text stays empty: SheetCells makes the
    // serial number, as it knows the origin.
    struct RowCell
    {
        int64_t column;
        int64_t repeat;
        std::string text;
        std::optional<DateTime> date;
    };

    SheetCells &m_cells;

    // Attributes of the element being started.
    int64_t m_columnsRepeated = 1;
    int64_t m_rowsRepeated = 1;
    int64_t m_spaces = 1;
    std::string m_valueType, m_value, m_dateValue, m_timeValue, m_booleanValue, m_stringValue, m_nullDate;
    bool m_hasStringValue = false;
    bool m_error = false;

    // Where the reader is.
    bool m_inTable = false;
    int64_t m_row = 0;
    int64_t m_rowRepeat = 1;
    int64_t m_column = 0;
    std::vector<RowCell> m_rowCells; // the current row's non-empty cells

    // The cell being read.
    bool m_inCell = false;
    int m_depth = 0;          // of the element being read, the cell's children at 1
    int m_paragraphDepth = 0; // 1 inside one of the cell's own paragraphs, else 0
    int m_foreignDepth = 0;   // where an element that is no text began inside that paragraph, else 0
    int64_t m_cellRepeat = 1;
    std::string m_cellValueType, m_cellValue, m_cellDateValue, m_cellTimeValue, m_cellBooleanValue, m_cellStringValue;
    bool m_cellHasStringValue = false;
    bool m_cellError = false;
    std::string m_text;
    int m_paragraphs = 0;
};

} // namespace

// When this returns false, cells keeps what was added before the failure. A document without a
// table leaves it empty and still returns true.
bool readOdsWorkbook(QByteArrayView bytes, SheetCells &cells, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // LimitError and bad_alloc are caught ahead of std::exception, their base; otherwise a sheet
    // that is too large would be reported as damaged.
    try {
        const ZipParts parts(bytes);
        const std::vector<unsigned char> content = parts.read("content.xml");
        orcus::xmlns_repository repository;
        orcus::xmlns_context context = repository.create_context();
        ContentHandler handler(cells);
        const std::string_view text = partText(content);
        orcus::sax_ns_parser<ContentHandler> parser(text.data(), text.size(), context, handler);
        parser.parse();
    } catch (const FirstTableDone &) {
    } catch (const SheetCells::LimitError &e) {
        return fail(QString::fromStdString(e.what()));
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("there is not enough memory to read the workbook"));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("the workbook is damaged (%1)").arg(QString::fromUtf8(e.what())));
    }
    return true;
}
