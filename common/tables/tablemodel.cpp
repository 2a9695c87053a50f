/*
 * Serves a table to Qt item views. setTable() swaps the table and works out the shown size once,
 * between the two reset calls, so views don't pair new cells with old counts; the other methods
 * read that state.
 */
#include "tablemodel.h"

#include <algorithm>
#include <climits>

namespace {
// A view addresses rows with int; a table holding more shows its first ones.
int viewCount(size_t count) { return int(std::min<size_t>(count, INT_MAX)); }
} // namespace

TableModel::TableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TableModel::setTable(Table table)
{
    beginResetModel();
    m_table = std::move(table);
    size_t heldRows = 1;
    for (size_t c = 0; c < m_table.storedColumns(); ++c)
        heldRows = std::max(heldRows, m_table.storedRows(c));
    const size_t heldColumns = std::max<size_t>(m_table.storedColumns(), 1);
    m_shownColumns = viewCount(std::min(m_table.columnCount(), heldColumns));
    // The smaller count wins: 1000 declared rows with 3 stored show 3.
    m_shownRows = viewCount(std::min(m_table.rowCount(), heldRows));
    endResetModel();
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // The grid is flat: a valid parent is a cell, and cells have no child rows.
    return parent.isValid() ? 0 : m_shownRows;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownColumns;
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_table.cell(size_t(index.column()), size_t(index.row()));
}
