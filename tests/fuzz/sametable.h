/*
 * Compares two tables cell by cell as UTF-8 text, matching each count before the cells it bounds,
 * so that indexes taken from one table also fit the other.
 */
#pragma once
#include "table.h"

// The same dimensions and the same stored cells.
inline bool sameTable(const Table &a, const Table &b)
{
    if (a.columnCount() != b.columnCount() || a.rowCount() != b.rowCount()
        || a.storedColumns() != b.storedColumns())
        return false;
    for (size_t c = 0; c < a.storedColumns(); ++c) {
        if (a.storedRows(c) != b.storedRows(c))
            return false;
        for (size_t r = 0; r < a.storedRows(c); ++r) {
            if (a.cellUtf8(c, r) != b.cellUtf8(c, r))
                return false;
        }
    }
    return true;
}
