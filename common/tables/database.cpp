#include "database.h"

#include "bodycolumns.h"
#include "numberformat.h"
#include "parallelfor.h"

#include <charconv>
#include <utility>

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
    if (ec != std::errc() || ptr != text.data() + end || value > kMaxCount)
        return std::nullopt;
    return value;
}

void DataBaseBodyBuilder::addColumns(std::vector<Table::ColumnCells> &&columns)
{
    for (Table::ColumnCells &column : columns)
        m_table.appendColumn(std::move(column));
}

Table DataBaseBodyBuilder::take(size_t declaredColumns, size_t declaredRows)
{
    Table table = std::move(m_table);
    table.resize(std::max(declaredColumns, table.columnCount()), std::max(declaredRows, table.rowCount()));
    table.squeeze();
    return table;
}

namespace {

// The message for the first body line beyond the limits, found by walking
// the lines in order as a reader of one line at a time meets them: a line
// longer than textfile::kMaxLineBytes or the line that would make its column
// hold more than Table::kMaxColumnBytes.
QString firstLineBeyondLimits(textfile::TextSource &source, size_t headerLines, const QString &path)
{
    QString failure;
    size_t columnBytes = 0;
    bool columnStarted = false;
    const bool read = source.forEachLine([&](std::string_view line, size_t lineNumber) {
        if (lineNumber <= headerLines)
            return true;
        if (columnStarted && !numberformat::isNumber(line))
            columnBytes = 0;
        if (columnBytes + line.size() > Table::kMaxColumnBytes) {
            failure = columnTooLargeMessage(path, lineNumber);
            return false;
        }
        columnBytes += line.size();
        columnStarted = true;
        return true;
    }, &failure);
    Q_ASSERT(!read || !failure.isEmpty());
    return failure;
}

} // namespace

bool readHeaderAndBody(const QString &path, size_t headerLines, const HeaderLineReader &readHeaderLine,
                       DataBaseBodyBuilder &body, size_t *headerLinesRead, QString *error)
{
    textfile::TextSource source;
    if (!source.open(path, error))
        return false;
    QString failure;
    size_t headerRead = 0;
    const bool read = headerLines == 0 || source.forEachLine([&](std::string_view line, size_t lineNumber) {
        failure = readHeaderLine(line, lineNumber);
        if (!failure.isEmpty())
            return false;
        return ++headerRead < headerLines;
    }, error);
    *headerLinesRead = headerRead;
    if (!read)
        return false;
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    // A file that ends within its header has no body; the caller names the
    // line it lacks.
    if (headerRead < headerLines)
        return true;
    BodyColumns columns = readBodyColumns(source.text().substr(source.resumeOffset()), source.isWindows1251());
    if (!columns.withinLimits) {
        if (error)
            *error = firstLineBeyondLimits(source, headerLines, path);
        return false;
    }
    body.addColumns(std::move(columns.columns));
    return true;
}

std::optional<Table> LoadDataBase(const QString &path, QString *error)
{
    DataBaseBodyBuilder body;
    size_t declared[2] = {0, 0}; // column count, row count
    size_t countsRead = 0;
    const auto readCount = [&](std::string_view line, size_t lineNumber) {
        const std::optional<size_t> count = parseCount(line);
        if (!count)
            return badCountMessage(path, lineNumber, line, lineNumber == 1 ? "column count" : "row count");
        declared[lineNumber - 1] = *count;
        return QString();
    };
    if (!readHeaderAndBody(path, 2, readCount, body, &countsRead, error))
        return std::nullopt;
    if (countsRead < 2) {
        if (error)
            *error = missingCountMessage(path, countsRead + 1, countsRead == 0 ? "column count" : "row count");
        return std::nullopt;
    }
    return body.take(declared[0], declared[1]);
}

std::optional<Table> LoadTextColumn(const QString &path, QString *error)
{
    Table::ColumnCells column;
    QString failure;
    const bool read = textfile::forEachLine(path, [&](std::string_view line, size_t lineNumber) {
        if (!column.append(line)) {
            failure = columnTooLargeMessage(path, lineNumber);
            return false;
        }
        return true;
    }, error);
    if (!read)
        return std::nullopt;
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    Table table;
    if (!column.ends.empty())
        table.appendColumn(std::move(column));
    table.squeeze();
    return table;
}

void appendDataBaseLines(const Table &table, textfile::Writer &writer)
{
    writer.addLine(QString::number(table.columnCount()));
    writer.addLine(QString::number(table.rowCount()));
    appendDataBaseBody(table, writer);
}

namespace {

// A run of one column's rows that the body writer writes on its own.
struct BodyPiece
{
    size_t column = 0;
    size_t firstRow = 0;
    size_t endRow = 0;
    size_t bytes = 0;   // of its lines, each with its CR LF
    bool ascii = true;
    size_t offset = 0;  // where its lines begin in the body
};

constexpr size_t kBodyPieceRows = size_t(1) << 16;

} // namespace

void appendDataBaseBody(const Table &table, textfile::Writer &writer)
{
    // The cells go out in pieces of a column's rows on every core, each into
    // its own place of the text, which is the same bytes for any number of
    // threads: first every piece's size, then every piece's lines.
    std::vector<BodyPiece> pieces;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 0; r < table.storedRows(c); r += kBodyPieceRows)
            pieces.push_back({c, r, std::min(table.storedRows(c), r + kBodyPieceRows)});
    }
    parallelFor(std::ptrdiff_t(pieces.size()), [&](std::ptrdiff_t p) {
        BodyPiece &piece = pieces[size_t(p)];
        // Summed in a local: neighbouring pieces share cache lines.
        size_t bytes = 0;
        unsigned char highBits = 0;
        for (size_t r = piece.firstRow; r < piece.endRow; ++r) {
            const std::string_view text = table.cellUtf8(piece.column, r);
            // An empty cell leaves no line. A cell of blanks is not empty: it
            // is written as it is, and a column named so reads back as a
            // column of its own instead of running on from the previous one.
            if (text.empty())
                continue;
            bytes += text.size() + 2;
            for (const char ch : text)
                highBits |= static_cast<unsigned char>(ch);
        }
        piece.bytes = bytes;
        piece.ascii = highBits < 0x80;
    });
    size_t bytes = 0;
    bool ascii = true;
    for (BodyPiece &piece : pieces) {
        piece.offset = bytes;
        bytes += piece.bytes;
        ascii = ascii && piece.ascii;
    }
    char *const body = writer.addLineSpace(bytes, ascii);
    parallelFor(std::ptrdiff_t(pieces.size()), [&](std::ptrdiff_t p) {
        const BodyPiece &piece = pieces[size_t(p)];
        char *out = body + piece.offset;
        for (size_t r = piece.firstRow; r < piece.endRow; ++r) {
            const std::string_view text = table.cellUtf8(piece.column, r);
            if (text.empty())
                continue;
            // A line break inside a cell becomes a blank, so the cell stays
            // one line.
            for (const char ch : text)
                *out++ = ch == '\r' || ch == '\n' ? ' ' : ch;
            *out++ = '\r';
            *out++ = '\n';
        }
    });
}

bool SaveDataBase(const Table &table, const QString &path, QString *error)
{
    textfile::Writer writer;
    writer.reserve(qsizetype(table.memoryBytes()));
    appendDataBaseLines(table, writer);
    return writer.commit(path, error);
}
