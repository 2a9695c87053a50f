#include "spreadsheetcells.h"

#include "numberformat.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <numeric>

SheetCells::SheetCells(SheetLimits limits)
    : m_limits(limits)
    , m_originJulianDay(QDate(1899, 12, 30).toJulianDay())
{
}

void SheetCells::fail(const QString &message)
{
    m_limitMessage = message;
    throw LimitError(message.toStdString());
}

void SheetCells::addText(int64_t row, int64_t column, std::string_view utf8)
{
    if (utf8.empty())
        return;
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        fail(QStringLiteral("a cell lies outside the %1 rows and %2 columns of a worksheet (row %3, column %4)")
                 .arg(kMaxRows).arg(kMaxColumns).arg(row + 1).arg(column + 1));
    if (m_cellCount >= m_limits.cells)
        fail(QStringLiteral("the first worksheet holds more than %1 cells").arg(m_limits.cells));
    if (m_textBytes + utf8.size() > m_limits.textBytes)
        fail(QStringLiteral("the first worksheet holds more than %1 bytes of text").arg(m_limits.textBytes));

    const auto r = uint32_t(row);
    const auto c = size_t(column);
    if (c >= m_columns.size())
        m_columns.resize(c + 1);
    Column &target = m_columns[c];
    if (r + 1 > target.rowSlots) {
        m_gridRowSlots += r + 1 - target.rowSlots;
        if (m_gridRowSlots > m_limits.gridRowSlots)
            fail(QStringLiteral("the cells of the first worksheet are spread too far: the grid would need more "
                                "than %1 row entries (cell %2)")
                     .arg(m_limits.gridRowSlots).arg(cellName(r, uint32_t(c))));
        target.rowSlots = r + 1;
    } else {
        target.ascending = false;
    }
    target.bytes.append(utf8);
    target.rows.push_back(r);
    target.ends.push_back(uint32_t(target.bytes.size()));
    m_rowCount = std::max(m_rowCount, r + 1);
    m_textBytes += utf8.size();
    ++m_cellCount;
}

void SheetCells::addNumber(int64_t row, int64_t column, double value)
{
    if (!std::isfinite(value)) {
        addText(row, column, "#NUM!");
        return;
    }
    char text[numberformat::kMaxFormattedLength];
    const int length = numberformat::formatTo(text, value);
    addText(row, column, std::string_view(text, size_t(length)));
}

void SheetCells::addBool(int64_t row, int64_t column, bool value)
{
    addText(row, column, value ? "TRUE" : "FALSE");
}

void SheetCells::addDateTime(int64_t row, int64_t column, int year, int month, int day, int hour, int minute,
                             double second)
{
    const QDate date(year, month, day);
    if (!date.isValid()) {
        // A damaged date is kept as the text it was, not lost.
        const QByteArray text = QStringLiteral("%1-%2-%3")
                                    .arg(year, 4, 10, QLatin1Char('0'))
                                    .arg(month, 2, 10, QLatin1Char('0'))
                                    .arg(day, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        addText(row, column, std::string_view(text.constData(), size_t(text.size())));
        return;
    }
    const double days = double(date.toJulianDay() - m_originJulianDay);
    const double dayFraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    addNumber(row, column, days + dayFraction);
}

void SheetCells::setOriginDate(int year, int month, int day)
{
    const QDate origin(year, month, day);
    if (origin.isValid())
        m_originJulianDay = origin.toJulianDay();
}

Table SheetCells::toGrid()
{
    Table grid;
    const size_t columnCount = std::max<size_t>(m_columns.size(), 1);
    const size_t rowCount = std::max<uint32_t>(m_rowCount, 1);
    grid.resize(columnCount, rowCount + 2);

    std::vector<uint32_t> order;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        Column column = std::move(m_columns[c]); // freed column by column
        auto text = [&](size_t i) {
            const uint32_t begin = i == 0 ? 0 : column.ends[i - 1];
            return std::string_view(column.bytes.data() + begin, column.ends[i] - begin);
        };
        if (column.ascending) {
            for (size_t i = 0; i < column.rows.size(); ++i)
                grid.setCell(c, column.rows[i], text(i));
            continue;
        }
        // Cells out of order, or set twice: by row, the later one winning.
        order.resize(column.rows.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return column.rows[a] < column.rows[b]; });
        for (size_t k = 0; k < order.size(); ++k) {
            const uint32_t i = order[k];
            const bool overwritten = k + 1 < order.size() && column.rows[order[k + 1]] == column.rows[i];
            if (!overwritten)
                grid.setCell(c, column.rows[i], text(i));
        }
    }
    *this = SheetCells(m_limits);
    grid.squeeze();
    return grid;
}

QString cellName(uint32_t row, uint32_t column)
{
    QString letters;
    uint32_t n = column + 1;
    while (n > 0) {
        const uint32_t digit = (n - 1) % 26;
        letters.prepend(QChar(char16_t(u'A' + digit)));
        n = (n - 1) / 26;
    }
    return letters + QString::number(uint64_t(row) + 1);
}
