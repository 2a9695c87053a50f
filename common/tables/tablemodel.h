#pragma once
#include "table.h"

#include <QAbstractTableModel>

// Shows a Table in a QTableView. A cell's QString is made only when the view
// asks for it, so a million-row table costs nothing per row here.
//
// The view shows the cells the table holds, up to its last stored row and
// column (and within its dimensions): counts a file declares size nothing
// beyond them, where a data base's 2,000,000,000 on line 1 would give the
// view as many header sections. A table that holds no cell shows one.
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
    int m_shownColumns = 1;
    int m_shownRows = 1;
};
