#pragma once
#include "growbuffer.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A grid of text cells addressed by column and row from 0. Row 0 holds the
// column names, rows 1 and up the values. Cells keep the text as read (UTF-8).
//
// Storage is compact: each column keeps its cells' bytes in one arena with an
// end offset per row, so a million-row table costs no heap object per cell.
// The dimensions are numbers of their own: a declared row or column count
// costs no memory for cells that were never set, and such cells read empty.
class Table
{
public:
    // One empty cell, the grid's state before anything is loaded.
    Table() = default;

    size_t columnCount() const { return m_columnCount; }
    size_t rowCount() const { return m_rowCount; }
    // Sets the dimensions (each at least 1). Cells outside them are dropped.
    void resize(size_t columns, size_t rows);

    std::string_view cellUtf8(size_t column, size_t row) const;
    QString cell(size_t column, size_t row) const;
    bool isCellEmpty(size_t column, size_t row) const { return cellUtf8(column, row).empty(); }

    // Sets a cell, growing the dimensions to hold it. Setting the cells of a
    // column in ascending row order (as every reader does) appends; setting a
    // row above the column's last set row rebuilds that column.
    void setCell(size_t column, size_t row, std::string_view utf8)
    {
        if (column < m_columns.size() && row == m_columns[column].ends.size()) {
            // The next row of a column, which is how readers fill a table:
            // inline, since a load does it for every line of a file.
            m_rowCount = std::max(m_rowCount, row + 1);
            [[maybe_unused]] const bool appended = m_columns[column].append(utf8);
            Q_ASSERT(appended);
            return;
        }
        setCellElsewhere(column, row, utf8);
    }
    void setCell(size_t column, size_t row, const QString &text);

    // A column's cells together hold at most this many bytes of text; readers
    // check columnBytes() before they append and report a larger column.
    static constexpr size_t kMaxColumnBytes = UINT32_MAX;

    // One column's cells: their texts one after another, and where each ends.
    // Readers fill one of these and hand it over whole with appendColumn():
    // appending to plain buffers keeps the loop over a file's lines short.
    struct ColumnCells
    {
        GrowBuffer<char> bytes;
        GrowBuffer<uint32_t> ends; // ends[r]: end of row r's text in bytes

        // Appends the next row's text; false (and nothing appended) when the
        // column would hold more than kMaxColumnBytes.
        bool append(std::string_view utf8)
        {
            if (bytes.size() + utf8.size() > kMaxColumnBytes) [[unlikely]]
                return false;
            bytes.append(utf8.data(), utf8.size());
            ends.push_back(uint32_t(bytes.size()));
            return true;
        }
    };
    // Adds a column after the stored ones; the dimensions grow to hold it.
    void appendColumn(ColumnCells &&cells);
    size_t columnBytes(size_t column) const
    {
        return column < m_columns.size() ? m_columns[column].bytes.size() : 0;
    }

    // Rows of the column up to its last set cell; the rows below read empty.
    // Loops over cells use this, so a huge declared row count costs no time.
    size_t storedRows(size_t column) const
    {
        return column < m_columns.size() ? m_columns[column].ends.size() : 0;
    }
    // Columns up to the last one that holds a cell.
    size_t storedColumns() const { return m_columns.size(); }

    // Frees spare capacity once a reader is done.
    void squeeze();

    // Bytes held by the cells, for the benchmarks' memory figures.
    size_t memoryBytes() const;

private:
    // setCell() for a new column, a skipped row or a row already set.
    void setCellElsewhere(size_t column, size_t row, std::string_view utf8);

    size_t m_columnCount = 1;
    size_t m_rowCount = 1;
    std::vector<ColumnCells> m_columns; // only up to the last column that holds a cell
};
