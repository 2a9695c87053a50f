#pragma once
#include "table.h"

#include <QList>
#include <QStringList>

// The grid row by row, for comparing a whole grid at once.
inline QList<QStringList> gridRows(const Table &table)
{
    QList<QStringList> rows;
    for (size_t r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (size_t c = 0; c < table.columnCount(); ++c)
            row.append(table.cell(c, r));
        rows.append(row);
    }
    return rows;
}
