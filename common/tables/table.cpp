/*
 * Keeps each column's text as one run of bytes cut by row end offsets, and answers reads with
 * views into it. Writes beyond a column's next row, to a new column or to a row already set go
 * through setCellElsewhere(). The dimensions are kept apart from the stored columns, so reads past
 * the stored cells give empty text.
 */
#include "table.h"

#include <algorithm>

void Table::resize(size_t columns, size_t rows)
{
    m_columnCount = std::max<size_t>(columns, 1);
    m_rowCount = std::max<size_t>(rows, 1);
    if (m_columns.size() > m_columnCount)
        m_columns.resize(m_columnCount);
    for (ColumnCells &column : m_columns) {
        // m_rowCount is at least 1 here, so back() has an end to read: ends 2, 5, 9 cut to two
        // rows keep 5 bytes.
        if (column.ends.size() > m_rowCount) {
            column.ends.resize(m_rowCount);
            column.bytes.resize(column.ends.back());
        }
    }
}

std::string_view Table::cellUtf8(size_t column, size_t row) const
{
    if (column >= m_columns.size())
        return {};
    const ColumnCells &c = m_columns[column];
    if (row >= c.ends.size())
        return {};
    // With ends 2, 5, row 1 begins at byte 2 and is 3 bytes long.
    const uint32_t begin = row == 0 ? 0 : c.ends[row - 1];
    return std::string_view(c.bytes.data() + begin, c.ends[row] - begin);
}

QString Table::cell(size_t column, size_t row) const
{
    const std::string_view text = cellUtf8(column, row);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void Table::setCellElsewhere(size_t column, size_t row, std::string_view utf8)
{
    if (column >= m_columns.size())
        m_columns.resize(column + 1);
    m_columnCount = std::max(m_columnCount, column + 1);
    m_rowCount = std::max(m_rowCount, row + 1);

    ColumnCells &c = m_columns[column];
    if (row < c.ends.size()) {
        // Out of order: rebuild the column with the new text in place.
        ColumnCells rebuilt;
        // The old column stays whole until the loop is done, since cellUtf8() reads from it and
        // utf8 may be a view into it.
        for (size_t r = 0; r < c.ends.size(); ++r) {
            [[maybe_unused]] const bool appended = rebuilt.append(r == row ? utf8 : cellUtf8(column, r));
            Q_ASSERT(appended);
        }
        c = std::move(rebuilt);
        return;
    }
    // With two stored rows and row 4, ends grows to four entries, the new ones repeating the
    // current byte count, and append() then adds the fifth.
    if (row > c.ends.size())
        c.ends.resize(row, uint32_t(c.bytes.size())); // rows skipped since the last set one stay empty
    [[maybe_unused]] const bool appended = c.append(utf8);
    Q_ASSERT(appended);
}

void Table::setCell(size_t column, size_t row, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    setCell(column, row, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void Table::appendColumn(ColumnCells &&cells)
{
    m_rowCount = std::max(m_rowCount, cells.ends.size());
    m_columns.push_back(std::move(cells));
    m_columnCount = std::max(m_columnCount, m_columns.size());
}

void Table::squeeze()
{
    for (ColumnCells &column : m_columns) {
        column.bytes.shrink_to_fit();
        column.ends.shrink_to_fit();
    }
}

size_t Table::memoryBytes() const
{
    size_t bytes = m_columns.capacity() * sizeof(ColumnCells);
    for (const ColumnCells &column : m_columns)
        bytes += column.bytes.capacity() + column.ends.capacity() * sizeof(uint32_t);
    return bytes;
}
