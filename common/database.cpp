/*
 * Reads and writes tables as text with one cell per line. A database file starts with its column
 * count and row count; LoadDataBase checks these two lines and hands the rest to
 * DataBaseBodyBuilder, which finds the column boundaries from the text itself, and take() then
 * applies the declared size. LoadTextColumn skips all that and puts the whole file in one column.
 * Saving collects the lines in a Writer, which commit then sends to the path.
 */
#include "database.h"

#include "numberformat.h"

#include <charconv>

namespace {

constexpr size_t kMaxCount = size_t(1) << 31;

QString lineText(std::string_view line)
{
    constexpr size_t kShown = 80; // a garbage line is shown, not dumped
    const std::string_view shown = line.substr(0, kShown);
    QString text = QString::fromUtf8(shown.data(), qsizetype(shown.size()));
    if (line.size() > kShown)
        text += QStringLiteral("...");
    return text;
}

QString badCountMessage(const QString &path, size_t lineNumber, std::string_view line, const char *what)
{
    return QStringLiteral("File \"%1\", line %2: '%3' is not a valid %4 (a whole number from 0 to %5 was expected).")
        .arg(path).arg(lineNumber).arg(lineText(line)).arg(QLatin1String(what)).arg(kMaxCount);
}

QString missingCountMessage(const QString &path, size_t lineNumber, const char *what)
{
    return QStringLiteral("File \"%1\" has no line %2 (the %3 was expected).")
        .arg(path).arg(lineNumber).arg(QLatin1String(what));
}

QString columnTooLargeMessage(const QString &path, size_t lineNumber)
{
    return QStringLiteral("File \"%1\", line %2: the column holds more than %3 bytes of text.")
        .arg(path).arg(lineNumber).arg(Table::kMaxColumnBytes);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// Blanks around the number and one leading plus are accepted: " +12 " gives 12. An empty text, a
// lone "+", "-1" and "1.5" give nothing, as does "+ 5", since blanks are trimmed only before the
// sign is taken.
std::optional<size_t> parseCount(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    if (begin < end && text[begin] == '+')
        ++begin;
    if (begin == end)
        return std::nullopt;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    size_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    // Digits too many for size_t are reported through ec; a number that fits but exceeds 2^31 is
    // caught by the last comparison.
    if (ec != std::errc() || ptr != text.data() + end || value > kMaxCount)
        return std::nullopt;
    return value;
}

// Lines "A", "1", "2", "B", "3" give column 0 the cells A, 1, 2 and column 1 the cells B, 3: a
// name takes row 0 of its column.
bool DataBaseBodyBuilder::addLine(std::string_view line)
{
    // A non-numeric line (a column name) starts the next column; the first
    // body line never advances, so the first column starts there even
    // without a name.
    const bool startsColumn = !m_first && !numberformat::isNumber(line);
    const size_t column = startsColumn ? m_column + 1 : m_column;
    // The size is checked before any member changes, so a refused line leaves the builder as it
    // was.
    if (m_table.columnBytes(column) + line.size() > Table::kMaxColumnBytes)
        return false;
    if (startsColumn) {
        m_column = column;
        m_row = 0;
    }
    m_first = false;
    m_table.setCell(m_column, m_row, line);
    ++m_row;
    return true;
}

// Moves the table out, so the builder is spent afterwards. The declared counts can enlarge the
// table but never cut it: with 2 columns declared and 3 found, 3 remain.
Table DataBaseBodyBuilder::take(size_t declaredColumns, size_t declaredRows)
{
    Table table = std::move(m_table);
    table.resize(std::max(declaredColumns, table.columnCount()), std::max(declaredRows, table.rowCount()));
    table.squeeze();
    return table;
}

std::optional<Table> LoadDataBase(const QString &path, QString *error)
{
    DataBaseBodyBuilder body;
    size_t declared[2] = {0, 0}; // column count, row count
    size_t linesRead = 0;
    QString failure;

    const bool read = textfile::forEachLine(path, [&](std::string_view line, size_t lineNumber) {
        linesRead = lineNumber;
        if (lineNumber <= 2) {
            const std::optional<size_t> count = parseCount(line);
            if (!count) {
                failure = badCountMessage(path, lineNumber, line, lineNumber == 1 ? "column count" : "row count");
                return false;
            }
            declared[lineNumber - 1] = *count;
            return true;
        }
        if (!body.addLine(line)) {
            failure = columnTooLargeMessage(path, lineNumber);
            return false;
        }
        return true;
    }, error);
    if (!read)
        return std::nullopt;
    if (failure.isEmpty() && linesRead < 2)
        failure = missingCountMessage(path, linesRead + 1, linesRead == 0 ? "column count" : "row count");
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    return body.take(declared[0], declared[1]);
}

// Names and blank lines become cells like any other line, so row r holds line r + 1 of the file.
std::optional<Table> LoadTextColumn(const QString &path, QString *error)
{
    Table table;
    size_t row = 0;
    QString failure;
    const bool read = textfile::forEachLine(path, [&](std::string_view line, size_t lineNumber) {
        if (table.columnBytes(0) + line.size() > Table::kMaxColumnBytes) {
            failure = columnTooLargeMessage(path, lineNumber);
            return false;
        }
        table.setCell(0, row++, line);
        return true;
    }, error);
    if (!read)
        return std::nullopt;
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    table.squeeze();
    return table;
}

// The counts are those of the whole table, so empty columns or rows at its end, which leave no
// lines in the body, come back through take() on loading.
void appendDataBaseLines(const Table &table, textfile::Writer &writer)
{
    writer.addLine(QString::number(table.columnCount()));
    writer.addLine(QString::number(table.rowCount()));
    appendDataBaseBody(table, writer);
}

// Writes column after column, each from top to bottom, the order in which DataBaseBodyBuilder
// fills them. Cells below a skipped one move up: 10, blank, 20 is read back as 10, 20.
void appendDataBaseBody(const Table &table, textfile::Writer &writer)
{
    std::string cleaned;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 0; r < table.storedRows(c); ++r) {
            std::string_view text = table.cellUtf8(c, r);
            bool onlyBlanks = true;
            bool hasBreak = false;
            for (const char ch : text) {
                onlyBlanks = onlyBlanks && isBlank(ch);
                hasBreak = hasBreak || ch == '\r' || ch == '\n';
            }
            if (onlyBlanks)
                continue; // an empty or blank cell would start a column on reading
            // A break inside a cell would split it into two lines and so two cells on reading.
            // Each break character becomes one space, so the length stays the same.
            if (hasBreak) {
                cleaned.assign(text);
                for (char &ch : cleaned) {
                    if (ch == '\r' || ch == '\n')
                        ch = ' ';
                }
                // The view now points into cleaned, which must stay unchanged until the line has
                // been added.
                text = cleaned;
            }
            writer.addLine(text);
        }
    }
}

bool SaveDataBase(const Table &table, const QString &path, QString *error)
{
    textfile::Writer writer;
    writer.reserve(qsizetype(table.memoryBytes()));
    appendDataBaseLines(table, writer);
    return writer.commit(path, error);
}
