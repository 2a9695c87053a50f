#pragma once
#include "table.h"

#include <QString>
#include <cstddef>
#include <vector>

// Turning one column of the table into numbers (the main program's CM).
//
// Rows 1 downward are read; each cell loses its blanks and has its decimal
// points turned into commas, and the first cell that is then empty ends the
// column (rows beyond the table read empty). Row 0, the name, is never read.

struct ColumnExtraction
{
    enum class Status {
        Ok,          // samples holds at least one value
        NoColumn,    // column index -1 or past the table: nothing was read
        NoNumbers,   // row 1 is empty: "There is no number in column!"
        NotANumber,  // a cell is not a number: message names it
    };
    Status status = Status::NoColumn;
    std::vector<double> samples; // values of rows 1 ... up to the first empty cell
    double maxAbs = 0.0;         // Maxa of samples; 0 unless status is Ok
    QString message;             // the text to show for NoNumbers and NotANumber; for
                                 // NotANumber the parser's message, then on a line of
                                 // its own the column's number and name and the row
};

// column: the 0-based grid column (a list's index, so -1 for no selection).
ColumnExtraction CM(const Table &table, std::ptrdiff_t column);
// The same into an existing result, whose samples keep their storage.
void CM(const Table &table, std::ptrdiff_t column, ColumnExtraction &result);

// The message of an empty column.
QString noNumberInColumnMessage();
