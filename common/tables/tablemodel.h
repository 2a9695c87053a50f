#pragma once
#include "table.h"

#include <QAbstractTableModel>

// Shows a Table in a QTableView. A cell's QString is made only when the view
// asks for it, so a million-row table costs nothing per row here.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableModel(QObject *parent = nullptr);

    const Table &table() const { return m_table; }
    // Replaces the table the view shows.
    void setTable(Table table);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    Table m_table;
};
