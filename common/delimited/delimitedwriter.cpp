#include "delimitedwriter.h"

#include "numberformat.h"

#include <algorithm>
#include <string>

namespace delimited {

namespace {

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

} // namespace

void appendDelimited(const Table &table, CsvStyle style, textfile::Writer &writer)
{
    const char delimiter = style == CsvStyle::DecimalComma ? ';' : ',';
    const size_t columns = table.storedColumns();
    size_t rows = 0;
    for (size_t c = 0; c < columns; ++c)
        rows = std::max(rows, table.storedRows(c));
    std::string line;
    for (size_t r = 0; r < rows; ++r) {
        line.clear();
        for (size_t c = 0; c < columns; ++c) {
            if (c > 0)
                line.push_back(delimiter);
            appendField(table.cellUtf8(c, r), style, delimiter, line);
        }
        writer.addLine(std::string_view(line));
    }
}

bool writeDelimited(const Table &table, CsvStyle style, const QString &path, QString *error)
{
    textfile::Writer writer;
    // The cells' text, a delimiter per cell and the line ends.
    writer.reserve(qsizetype(table.memoryBytes()));
    appendDelimited(table, style, writer);
    return writer.commit(path, error);
}

} // namespace delimited
