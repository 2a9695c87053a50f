#include "delimitedtext.h"

#include "hugepages.h"
#include "recordsplitter.h"

#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace delimited {

namespace {

using detail::RecordSplitter;

// Lines read before the columns reserve room for the whole file.
constexpr size_t kLinesBeforeReserving = 4096;

QString columnTooLargeMessage(const QString &path, size_t line, size_t field)
{
    return QStringLiteral("File \"%1\", line %2, field %3: the column holds more than %4 bytes of text.")
        .arg(path).arg(line).arg(field).arg(Table::kMaxColumnBytes);
}

QString splitterMessage(const QString &path, RecordSplitter::Status status, const RecordSplitter &splitter)
{
    switch (status) {
    case RecordSplitter::Status::TextAfterQuote:
        return QStringLiteral("File \"%1\", line %2, field %3: text follows the closing quote of a quoted field.")
            .arg(path).arg(splitter.failedLine()).arg(splitter.failedField());
    case RecordSplitter::Status::RecordTooLong:
        return QStringLiteral("File \"%1\", line %2: the record that begins there is longer than %3 bytes.")
            .arg(path).arg(splitter.failedLine()).arg(textfile::kMaxLineBytes);
    case RecordSplitter::Status::Ok:
    case RecordSplitter::Status::Stopped:
        break;
    }
    return QString();
}

QString unclosedQuoteMessage(const QString &path, const RecordSplitter &splitter)
{
    return QStringLiteral("File \"%1\", line %2, field %3: the quoted field has no closing quote.")
        .arg(path).arg(splitter.failedLine()).arg(splitter.failedField());
}

std::string madeUpName(size_t column)
{
    return "Column " + std::to_string(column + 1);
}

// The table's columns, filled row by row: every column holds a cell for each
// row so far, so a row appends one cell to each.
class ColumnsBuilder
{
public:
    ColumnsBuilder(DecimalSeparator decimal, bool madeUpNames) : m_decimal(decimal), m_madeUpNames(madeUpNames) {}

    // Adds a row; false, with failedField() set, when a column would hold
    // more than Table::kMaxColumnBytes. Inline: it runs for every record.
    template<typename Fields>
    __attribute__((always_inline)) bool addRow(const Fields &fields)
    {
        const size_t n = fields.size();
        if (n > m_columns.size()) [[unlikely]]
            addColumns(n);
        for (size_t i = 0; i < n; ++i) {
            const std::string_view text = m_decimal == DecimalSeparator::Point
                ? detail::pointFieldAsSuiteText(fields[i], m_scratch)
                : std::string_view(fields[i]);
            if (!m_columns[i].append(text)) [[unlikely]] {
                m_failedField = i + 1;
                return false;
            }
        }
        endRow(n);
        return true;
    }

    enum class PlainLine { Added, Quoted, TooLarge };

    // A row straight from a line without quotes, each field appended as the
    // splitter finds it: handing the fields over in a list first costs a
    // fifth of the reading. A line with a quote is left as it was (Quoted),
    // for the splitter's slow road.
    __attribute__((always_inline)) PlainLine addPlainLine(const RecordSplitter &splitter, std::string_view line)
    {
        size_t n = 0;
        bool fits = true;
        const bool plain = splitter.addPlainLine(line, [&](std::string_view field) __attribute__((always_inline)) {
            if (n == m_columns.size()) [[unlikely]]
                addColumns(n + 1);
            const std::string_view text = m_decimal == DecimalSeparator::Point
                ? detail::pointFieldAsSuiteText(field, m_scratch)
                : field;
            if (!m_columns[n].append(text)) [[unlikely]]
                fits = fits && tooLarge(n);
            ++n;
        });
        if (!plain) [[unlikely]] {
            undoRow(n);
            return PlainLine::Quoted;
        }
        if (!fits) [[unlikely]]
            return PlainLine::TooLarge;
        endRow(n);
        return PlainLine::Added;
    }

    // Row 0: the names as they are, without the decimal clean-up of values.
    void addNames(const std::vector<std::string> &names)
    {
        addColumns(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            m_columns[i].append(names[i]);
        m_rows = 1;
    }

    size_t failedField() const { return m_failedField; }

    // Makes room for about this many rows in all, each column by the bytes
    // per row it has so far: a column then grows once, not by doubling,
    // which would copy it and leave the old blocks resident, and in huge
    // pages.
    void reserveRows(size_t rows)
    {
        if (m_rows == 0 || rows <= m_rows)
            return;
        const size_t room = rows + rows / 16;
        for (Table::ColumnCells &column : m_columns) {
            try {
                column.bytes.reserve(size_t(double(column.bytes.size()) / double(m_rows) * double(room)) + 64);
                column.ends.reserve(room);
            } catch (const std::bad_alloc &) {
                return; // an estimate past the memory there is: the columns grow as they go
            }
            adviseHugePages(column.bytes.data(), column.bytes.capacity());
            adviseHugePages(column.ends.data(), column.ends.capacity() * sizeof(uint32_t));
        }
    }

    Table take()
    {
        Table table;
        for (Table::ColumnCells &column : m_columns)
            table.appendColumn(std::move(column));
        table.squeeze();
        return table;
    }

private:
    // Ends the row whose first n cells were appended: a short row's other
    // cells stay empty.
    __attribute__((always_inline)) void endRow(size_t n)
    {
        for (size_t i = n; i < m_columns.size(); ++i)
            m_columns[i].append(std::string_view());
        ++m_rows;
    }

    // Takes back the first n cells of a row not ended.
    void undoRow(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            Table::ColumnCells &column = m_columns[i];
            column.ends.resize(m_rows);
            column.bytes.resize(m_rows == 0 ? 0 : column.ends.back());
        }
    }

    __attribute__((noinline)) bool tooLarge(size_t column)
    {
        m_failedField = column + 1;
        return false;
    }

    // New columns after the stored ones, named (or not) and empty down to the
    // rows so far.
    void addColumns(size_t count)
    {
        while (m_columns.size() < count) {
            Table::ColumnCells column;
            if (m_rows > 0) {
                column.append(m_madeUpNames ? madeUpName(m_columns.size()) : std::string());
                column.ends.resize(m_rows, uint32_t(column.bytes.size()));
            }
            m_columns.push_back(std::move(column));
        }
    }

    const DecimalSeparator m_decimal;
    const bool m_madeUpNames;
    std::vector<Table::ColumnCells> m_columns;
    size_t m_rows = 0; // rows in every column
    size_t m_failedField = 0;
    std::string m_scratch;
};

std::vector<std::string> copyOf(std::span<const std::string_view> fields)
{
    return std::vector<std::string>(fields.begin(), fields.end());
}

bool holdsNumber(std::span<const std::string_view> fields, DecimalSeparator decimal, std::string &scratch)
{
    for (const std::string_view field : fields) {
        if (detail::isNumberIn(field, decimal, scratch))
            return true;
    }
    return false;
}

bool holdsText(std::span<const std::string_view> fields)
{
    for (const std::string_view field : fields) {
        if (!field.empty())
            return true;
    }
    return false;
}

// "name, unit"; either alone when the other is empty.
std::vector<std::string> namesWithUnits(std::vector<std::string> names, const std::vector<std::string> &units)
{
    if (names.size() < units.size())
        names.resize(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].empty())
            continue;
        names[i] = names[i].empty() ? units[i] : names[i] + ", " + units[i];
    }
    return names;
}

QString infoOf(const DelimitedTable &result, const QString &path)
{
    QStringList sentences;
    if (result.skippedLines == 1) {
        sentences << QStringLiteral("Line 1 of \"%1\" comes before the header and was skipped: it does not have "
                                    "the table's %2 fields.").arg(path).arg(result.layout.fieldCount);
    } else if (result.skippedLines > 1) {
        sentences << QStringLiteral("Lines 1 to %2 of \"%1\" come before the header and were skipped: they do not "
                                    "have the table's %3 fields.")
                         .arg(path).arg(result.skippedLines).arg(result.layout.fieldCount);
    }
    if (!result.layout.headerHoldsNames && result.layout.headerLine != 0) {
        const size_t columns = result.table.storedColumns();
        sentences << QStringLiteral("Line %2 of \"%1\" holds numbers, not names: it is the first row of values, "
                                    "and %3.")
                         .arg(path).arg(result.layout.headerLine)
                         .arg(columns == 1 ? QStringLiteral("the column is named Column 1")
                                           : QStringLiteral("the columns are named Column 1 to Column %1").arg(columns));
    }
    if (result.emptyLines == 1) {
        sentences << QStringLiteral("An empty line of \"%1\" after the header was left out.").arg(path);
    } else if (result.emptyLines > 1) {
        sentences << QStringLiteral("%2 empty lines of \"%1\" after the header were left out.")
                         .arg(path).arg(result.emptyLines);
    }
    return sentences.join(QLatin1Char('\n'));
}

// The records from the header on: the names, a units row if one follows, then
// the rows. The head is decided record by record; the body is the loop that
// matters.
class TableReader
{
public:
    TableReader(const Layout &layout, DelimitedTable &result)
        : m_layout(layout), m_result(result), m_columns(layout.decimal, !layout.headerHoldsNames)
    {
    }

    __attribute__((always_inline)) bool addRecord(std::span<const std::string_view> fields, size_t line)
    {
        if (m_phase == Phase::Body) [[likely]] {
            if (fields.size() == 1 && fields[0].empty()) [[unlikely]] {
                ++m_result.emptyLines;
                return true;
            }
            return addRow(fields, line);
        }
        return addHeadRecord(fields, line);
    }

    // After the last record: a head still undecided is settled.
    bool finish()
    {
        if (m_phase == Phase::AfterHeader)
            m_columns.addNames(m_names);
        if (m_phase == Phase::AfterUnits) {
            // Nothing with a number followed: the row was a row, not units.
            m_columns.addNames(m_names);
            return addRow(m_units, m_unitsLine);
        }
        return true;
    }

    // The body's fast road (ColumnsBuilder::addPlainLine): false when the
    // line is for the splitter; stopped is then set when reading must stop.
    __attribute__((always_inline)) bool addPlainLine(const RecordSplitter &splitter, std::string_view line,
                                                     size_t lineNumber, bool *stopped)
    {
        if (m_phase != Phase::Body) [[unlikely]]
            return false;
        if (line.empty()) [[unlikely]] {
            ++m_result.emptyLines;
            return true;
        }
        switch (m_columns.addPlainLine(splitter, line)) {
        case ColumnsBuilder::PlainLine::Added:
            return true;
        case ColumnsBuilder::PlainLine::TooLarge:
            m_failedLine = lineNumber;
            *stopped = true;
            return false;
        case ColumnsBuilder::PlainLine::Quoted:
            break;
        }
        return false;
    }

    size_t failedLine() const { return m_failedLine; }
    size_t failedField() const { return m_columns.failedField(); }
    void reserveRows(size_t rows) { m_columns.reserveRows(rows); }
    Table take() { return m_columns.take(); }

private:
    enum class Phase { BeforeHeader, AfterHeader, AfterUnits, Body };

    template<typename Fields>
    __attribute__((always_inline)) bool addRow(const Fields &fields, size_t line)
    {
        if (m_columns.addRow(fields)) [[likely]]
            return true;
        m_failedLine = line;
        return false;
    }

    bool addHeadRecord(std::span<const std::string_view> fields, size_t line)
    {
        const bool empty = fields.size() == 1 && fields[0].empty();
        switch (m_phase) {
        case Phase::BeforeHeader:
            if (line < m_layout.headerLine)
                return true;
            if (!m_layout.headerHoldsNames) {
                std::vector<std::string> names;
                for (size_t i = 0; i < fields.size(); ++i)
                    names.push_back(madeUpName(i));
                m_columns.addNames(names);
                m_phase = Phase::Body;
                return addRow(fields, line);
            }
            m_names = copyOf(fields);
            m_phase = Phase::AfterHeader;
            return true;
        case Phase::AfterHeader:
            if (empty) {
                ++m_result.emptyLines;
                return true;
            }
            if (holdsText(fields) && !holdsNumber(fields, m_layout.decimal, m_scratch)) {
                m_units = copyOf(fields);
                m_unitsLine = line;
                m_phase = Phase::AfterUnits;
                return true;
            }
            m_columns.addNames(m_names);
            m_phase = Phase::Body;
            return addRow(fields, line);
        case Phase::AfterUnits:
            if (empty) {
                ++m_result.emptyLines;
                return true;
            }
            m_phase = Phase::Body;
            if (holdsNumber(fields, m_layout.decimal, m_scratch)) {
                m_columns.addNames(namesWithUnits(m_names, m_units));
                m_result.unitsLine = m_unitsLine;
                return addRow(fields, line);
            }
            m_columns.addNames(m_names);
            return addRow(m_units, m_unitsLine) && addRow(fields, line);
        case Phase::Body:
            break;
        }
        return addRow(fields, line);
    }

    const Layout &m_layout;
    DelimitedTable &m_result;
    ColumnsBuilder m_columns;
    Phase m_phase = Phase::BeforeHeader;
    std::vector<std::string> m_names;
    std::vector<std::string> m_units; // the row after the header while it may be units
    size_t m_unitsLine = 0;
    size_t m_failedLine = 0;
    std::string m_scratch;
};

} // namespace

std::optional<DelimitedTable> readDelimited(textfile::TextSource &source, const QString &path, const Layout &layout,
                                            QString *error)
{
    DelimitedTable result;
    result.layout = layout;
    if (layout.headerLine == 0) {
        result.info = infoOf(result, path);
        return result; // no record: one empty cell
    }
    result.skippedLines = layout.headerLine - 1;

    RecordSplitter splitter(layout.delimiter != 0 ? layout.delimiter : detail::kNoDelimiter);
    TableReader reader(layout, result);
    RecordSplitter::Status status = RecordSplitter::Status::Ok;
    // The rows of the whole file, from the bytes per row of its first lines.
    const double fileBytes = double(QFileInfo(path).size());
    double bytesRead = 0.0;
    const auto reserveRows = [&](size_t lineNumber) __attribute__((noinline)) {
        reader.reserveRows(size_t(fileBytes / bytesRead * double(lineNumber)));
    };
    const bool read = source.forEachLine([&](std::string_view line, size_t lineNumber) {
        if (lineNumber <= kLinesBeforeReserving) [[unlikely]] {
            bytesRead += double(line.size() + 1);
            if (lineNumber == kLinesBeforeReserving)
                reserveRows(lineNumber);
        }
        bool stopped = false;
        if (reader.addPlainLine(splitter, line, lineNumber, &stopped)) [[likely]]
            return true;
        if (stopped) {
            status = RecordSplitter::Status::Stopped;
            return false;
        }
        status = splitter.addLine(line, lineNumber, [&](std::span<const std::string_view> fields, size_t first) {
            return reader.addRecord(fields, first);
        });
        return status == RecordSplitter::Status::Ok;
    }, error);
    if (!read)
        return std::nullopt;

    QString failure;
    if (status == RecordSplitter::Status::Stopped)
        failure = columnTooLargeMessage(path, reader.failedLine(), reader.failedField());
    else if (status != RecordSplitter::Status::Ok)
        failure = splitterMessage(path, status, splitter);
    else if (splitter.inQuotedField())
        failure = unclosedQuoteMessage(path, splitter);
    else if (!reader.finish())
        failure = columnTooLargeMessage(path, reader.failedLine(), reader.failedField());
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    result.table = reader.take();
    result.info = infoOf(result, path);
    return result;
}

std::optional<DelimitedTable> readDelimitedFile(const QString &path, const ReadOptions &options, QString *error)
{
    textfile::TextSource source;
    if (!source.open(path, error))
        return std::nullopt;
    const std::optional<Layout> layout = detectLayout(source, options, error);
    if (!layout)
        return std::nullopt;
    return readDelimited(source, path, *layout, error);
}

} // namespace delimited
