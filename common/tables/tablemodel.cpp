#include "tablemodel.h"

#include <algorithm>
#include <climits>

namespace {
// A view addresses rows with int; a larger declared count shows its first rows.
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
    endResetModel();
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : viewCount(m_table.rowCount());
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : viewCount(m_table.columnCount());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_table.cell(size_t(index.column()), size_t(index.row()));
}
