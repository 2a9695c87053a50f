#include "columnextract.h"

#include "numberformat.h"
#include "tvl.h"

#include <algorithm>
#include <string>

namespace {

// A garbage cell is shown, not dumped: a message box or a console line stays
// readable whatever a cell holds (a damaged file can put megabytes in one).
QString shownCell(std::string_view text)
{
    constexpr qsizetype kShownCharacters = 80;
    QString shown = QString::fromUtf8(text.data(), qsizetype(std::min<size_t>(text.size(), 4 * kShownCharacters)));
    if (shown.size() > kShownCharacters || text.size() > size_t(4 * kShownCharacters)) {
        shown.truncate(kShownCharacters);
        shown += QStringLiteral("...");
    }
    return shown;
}

// Where a cell is, after the parser's message: the column's number and name
// and the row, both counted from 1 as a sheet counts them (the names are row 1).
QString cellPlace(const Table &table, size_t column, size_t row)
{
    // One arg() for all three, so that a name holding "%3" stays as it is.
    return QStringLiteral("Column %1 \"%2\", row %3 (the names being row 1).")
        .arg(QString::number(column + 1), shownCell(table.cellUtf8(column, 0)), QString::number(row + 1));
}

} // namespace

QString noNumberInColumnMessage()
{
    return QStringLiteral("There is no number in column!");
}

ColumnExtraction CM(const Table &table, std::ptrdiff_t column)
{
    ColumnExtraction result;
    CM(table, column, result);
    return result;
}

void CM(const Table &table, std::ptrdiff_t column, ColumnExtraction &result)
{
    result.status = ColumnExtraction::Status::NoColumn;
    result.samples.clear();
    result.maxAbs = 0.0;
    result.message.clear();
    if (column < 0 || size_t(column) >= table.columnCount())
        return;

    const size_t c = size_t(column);
    const size_t rows = table.storedRows(c);
    result.samples.reserve(rows > 0 ? rows - 1 : 0);
    std::string cellText;
    for (size_t row = 1; row < rows; ++row) {
        // A cell that already reads as a number reads the same after the
        // clean-up (it has no point, and blanks only around it), so only the
        // others pay for it.
        const std::string_view cell = table.cellUtf8(c, row);
        std::optional<double> value = numberformat::parse(cell);
        if (value) {
            result.samples.push_back(*value);
            continue;
        }
        tvl::CleanNumberText(cell, cellText);
        if (cellText.empty())
            break;
        value = numberformat::parse(cellText);
        if (!value) {
            result.status = ColumnExtraction::Status::NotANumber;
            result.message = numberformat::invalidNumberMessage(shownCell(cellText)) + QLatin1Char('\n')
                           + cellPlace(table, c, row);
            result.samples.clear();
            return;
        }
        result.samples.push_back(*value);
    }
    if (result.samples.empty()) {
        result.status = ColumnExtraction::Status::NoNumbers;
        result.message = noNumberInColumnMessage();
        return;
    }
    result.status = ColumnExtraction::Status::Ok;
    result.maxAbs = tvl::Maxa(result.samples.data(), result.samples.size());
}
