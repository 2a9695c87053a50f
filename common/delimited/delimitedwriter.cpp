#include "delimitedwriter.h"

#include "numberformat.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace delimited {

namespace {

// The stream gets the lines in blocks of about this size.
constexpr size_t kBlockBytes = size_t(1) << 20;

bool needsQuotes(std::string_view text, char delimiter)
{
    for (const char c : text) {
        if (c == delimiter || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

void appendField(std::string_view cell, CsvStyle style, char delimiter, std::string &line)
{
    if (numberformat::isNumber(cell)) {
        // A number holds no delimiter, quote or line break.
        const size_t start = line.size();
        line.append(cell);
        if (style == CsvStyle::DecimalPoint)
            std::replace(line.begin() + std::ptrdiff_t(start), line.end(), ',', '.');
        return;
    }
    if (!needsQuotes(cell, delimiter)) {
        line.append(cell);
        return;
    }
    line.push_back('"');
    for (const char c : cell) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

// The table's lines, one row at a time from row 0. A line has a field for
// every column, but it looks only at the columns that still hold a cell at
// its row: those that end above it give a run of delimiters. A data base
// whose values the reader takes for names ("1.25") has a column of one cell
// for each such line beside its long ones, and each of the long columns'
// lines would otherwise look at every one of those columns: rows × columns
// cells for a CSV that is mostly delimiters.
class LineFormatter
{
public:
    LineFormatter(const Table &table, CsvStyle style)
        : m_table(table)
        , m_style(style)
        , m_delimiter(style == CsvStyle::DecimalComma ? ';' : ',')
        , m_columns(table.storedColumns())
    {
        for (size_t c = 0; c < m_columns; ++c) {
            if (table.storedRows(c) > 0)
                m_live.push_back(c);
            m_rows = std::max(m_rows, table.storedRows(c));
        }
    }

    size_t rows() const { return m_rows; }
    size_t columns() const { return m_columns; }

    // Appends row's fields (no line end) to line; rows in ascending order.
    void appendLine(size_t row, std::string &line)
    {
        if (row >= m_liveUntil) {
            std::erase_if(m_live, [&](size_t c) { return m_table.storedRows(c) <= row; });
            m_liveUntil = m_rows;
            for (const size_t c : m_live)
                m_liveUntil = std::min(m_liveUntil, m_table.storedRows(c));
        }
        size_t delimiters = 0; // written so far; field c follows c of them
        for (const size_t c : m_live) {
            line.append(c - delimiters, m_delimiter);
            delimiters = c;
            appendField(m_table.cellUtf8(c, row), m_style, m_delimiter, line);
        }
        line.append(m_columns - 1 - delimiters, m_delimiter);
    }

private:
    const Table &m_table;
    const CsvStyle m_style;
    const char m_delimiter;
    const size_t m_columns;
    size_t m_rows = 0;
    std::vector<size_t> m_live; // ascending: the columns holding a row at or below the last one formatted
    size_t m_liveUntil = 0;     // the first row at which a column of m_live has ended
};

// True when every cell below row 0 is ASCII, as the values of a table are.
bool bodyIsAscii(const Table &table)
{
    unsigned char highBits = 0;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 1; r < table.storedRows(c); ++r) {
            for (const char ch : table.cellUtf8(c, r))
                highBits |= static_cast<unsigned char>(ch);
        }
    }
    return highBits < 0x80;
}

// The lines written as they are formatted, so that memory holds a block of
// them and not the file: a CSV is rows × columns fields, and one of a long
// column beside 200,000 short ones is gigabytes.
bool streamLines(LineFormatter &lines, const QString &path, QString *error)
{
    textfile::StreamWriter stream(path);
    std::string block;
    lines.appendLine(0, block);
    if (!stream.open(block, error))
        return false;
    block.clear();
    block.reserve(kBlockBytes + kBlockBytes / 4);
    for (size_t r = 1; r < lines.rows(); ++r) {
        lines.appendLine(r, block);
        block.append("\r\n", 2);
        if (block.size() >= kBlockBytes) {
            if (!stream.write(block, error))
                return false;
            block.clear();
        }
    }
    return stream.write(block, error) && stream.commit(error);
}

// The lines held whole, for textfile::Writer to choose the encoding of a
// text below the header.
bool writeHeldLines(LineFormatter &lines, const QString &path, QString *error)
{
    try {
        textfile::Writer writer;
        std::string line;
        for (size_t r = 0; r < lines.rows(); ++r) {
            line.clear();
            lines.appendLine(r, line);
            writer.addLine(std::string_view(line));
        }
        return writer.commit(path, error);
    } catch (const std::bad_alloc &) {
        if (error) {
            *error = textfile::cannotSaveMessage(
                path, QStringLiteral("Out of memory for the CSV of %1 rows and %2 columns.").arg(lines.rows()).arg(lines.columns()));
        }
        return false;
    }
}

} // namespace

bool writeDelimited(const Table &table, CsvStyle style, const QString &path, QString *error)
{
    LineFormatter lines(table, style);
    // The stream decides the file's encoding from its first line, so it
    // takes the tables whose text other than the names is ASCII.
    if (lines.rows() > 0 && bodyIsAscii(table))
        return streamLines(lines, path, error);
    return writeHeldLines(lines, path, error);
}

} // namespace delimited
