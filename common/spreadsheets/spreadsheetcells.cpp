/*
 * Gathers the cells of one worksheet column by column and lays them out as a grid. Numbers,
 * booleans and dates become text and pass through addText(), which checks the bounds and keeps the
 * totals. A column holds its texts end to end in one string, with a row and an end offset per
 * cell. Parts of a sheet can be gathered in collections made by emptyLike() and merged by
 * joined(), before toGrid() empties the result into a Table.
 */
#include "spreadsheetcells.h"

#include "numberformat.h"
#include "parallelfor.h"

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
    // Tested on the 64-bit values, before the row is narrowed to 32 bits below: a negative or huge
    // row would otherwise wrap around and could land on a valid one.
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
    // Slots count the rows down to the column's last cell, not its cells. With the last cell in
    // row 4 (5 slots), a cell in row 9 adds 10 - 5 = 5 to the total. A second cell in row 9 adds
    // nothing and ends the rising order, so toGrid() will sort the column.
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
    // With the origin 1899-12-30, 1900-01-01 at 12:00 gives 2 + 43200 / 86400 = 2.5.
    const double days = double(date.toJulianDay() - m_originJulianDay);
    const double dayFraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    addNumber(row, column, days + dayFraction);
}

void SheetCells::setOriginDate(int year, int month, int day)
{
    // Dates already added keep the serial numbers of the old origin, so the origin must be set
    // before them. An impossible date leaves it unchanged.
    const QDate origin(year, month, day);
    if (origin.isValid())
        m_originJulianDay = origin.toJulianDay();
}

SheetCells SheetCells::emptyLike() const
{
    SheetCells cells(m_limits);
    cells.m_originJulianDay = m_originJulianDay;
    return cells;
}

std::optional<SheetCells> SheetCells::joined(std::vector<SheetCells> &&parts)
{
    std::vector<SheetCells> taken = std::move(parts);
    if (taken.empty())
        return std::nullopt;
    SheetCells whole = taken.front().emptyLike();
    size_t columns = 0;
    for (const SheetCells &part : taken) {
        columns = std::max(columns, part.m_columns.size());
        whole.m_cellCount += part.m_cellCount;
        whole.m_textBytes += part.m_textBytes;
        whole.m_rowCount = std::max(whole.m_rowCount, part.m_rowCount);
    }
    // Where each part's cells go in each column: its column's bytes and
    // cells before it.
    struct Place
    {
        size_t bytes = 0;
        size_t cells = 0;
    };
    std::vector<Place> places(taken.size() * columns);
    std::vector<Place> sizes(columns);
    whole.m_columns.resize(columns);
    // Measures before anything is copied: places[p * columns + c] gets what the earlier parts put
    // into column c. If part 0 has 3 cells and 10 bytes there, part 1 starts at cell 3 and byte
    // 10.
    for (size_t c = 0; c < columns; ++c) {
        Column &column = whole.m_columns[c];
        for (size_t p = 0; p < taken.size(); ++p) {
            if (c >= taken[p].m_columns.size() || taken[p].m_columns[c].rows.empty())
                continue;
            const Column &part = taken[p].m_columns[c];
            places[p * columns + c] = sizes[c];
            // Still rising when the part rises and starts above every row before.
            column.ascending = column.ascending && part.ascending
                            && (sizes[c].cells == 0 || part.rows.front() + 1 > column.rowSlots);
            // Raised after the test above, which needs the slots of the earlier parts: a part
            // starting at row 4 after 5 slots gives 5 > 5, false, and the repeated row is left for
            // toGrid() to settle.
            column.rowSlots = std::max(column.rowSlots, part.rowSlots);
            sizes[c].bytes += part.bytes.size();
            sizes[c].cells += part.rows.size();
        }
        whole.m_gridRowSlots += column.rowSlots;
    }
    if (whole.m_cellCount > whole.m_limits.cells || whole.m_textBytes > whole.m_limits.textBytes
        || whole.m_gridRowSlots > whole.m_limits.gridRowSlots)
        return std::nullopt;
    // Full size before the parallel copy: no task then has to grow a string or vector, and tasks
    // for the same column write to separate ranges.
    for (size_t c = 0; c < columns; ++c) {
        whole.m_columns[c].bytes.resize(sizes[c].bytes);
        whole.m_columns[c].rows.resize(sizes[c].cells);
        whole.m_columns[c].ends.resize(sizes[c].cells);
    }
    parallelFor(std::ptrdiff_t(taken.size() * columns), [&](std::ptrdiff_t i) {
        const size_t p = size_t(i) / columns;
        const size_t c = size_t(i) % columns;
        if (c >= taken[p].m_columns.size())
            return;
        const Column &part = taken[p].m_columns[c];
        Column &column = whole.m_columns[c];
        const Place place = places[size_t(i)];
        std::copy(part.bytes.begin(), part.bytes.end(), column.bytes.begin() + std::ptrdiff_t(place.bytes));
        std::copy(part.rows.begin(), part.rows.end(), column.rows.begin() + std::ptrdiff_t(place.cells));
        // A part's offsets count from its own first byte: an end of 4 in a part placed at byte 10
        // becomes 14.
        for (size_t k = 0; k < part.ends.size(); ++k)
            column.ends[place.cells + k] = uint32_t(place.bytes + part.ends[k]);
    });
    return whole;
}

// The origin date and the limit message are reset along with the cells, so a workbook's own origin
// must be set again before more dates are added.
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
        // Rows 3, 1, 3 give the order 1, 0, 2: cell 0 is skipped because the next one has the same
        // row, and cell 2 is written. This relies on the stable sort keeping equal rows in order
        // of arrival.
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
    // The letters are digits from 1 to 26 without a zero, hence n - 1 in both steps. Column 26
    // gives n = 27: 26 % 26 = 0 is A, and 26 / 26 = 1 leaves another A, so "AA".
    uint32_t n = column + 1;
    while (n > 0) {
        const uint32_t digit = (n - 1) % 26;
        letters.prepend(QChar(char16_t(u'A' + digit)));
        n = (n - 1) / 26;
    }
    return letters + QString::number(uint64_t(row) + 1);
}
