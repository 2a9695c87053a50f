#pragma once
#include "table.h"

#include <string_view>
#include <vector>

// The columns of a data base body (the cell rule of database.h: a line that
// is not a number starts the next column, the first line never advances),
// read from the body's text on every core.
//
//     text:   | piece 0          | piece 1          | piece 2   |
//     lines:  |A|1|2|3|B|4|5|6|7|8|9|C|1|2|3|4|5|6|7|8|9|1|2|3|4|
//
// The text is cut into pieces of pieceBytes, each moved on to the next line
// start. A first pass counts each piece's lines and bytes and finds the lines
// that start a column; the columns are then made exactly as large as they
// will be, and a second pass copies every piece's lines into them. The pieces
// depend on the text alone, so the columns are the same bytes for any number
// of threads; no buffer grows while the threads run.

constexpr size_t kBodyPieceBytes = size_t(1) << 20;

struct BodyColumns
{
    std::vector<Table::ColumnCells> columns;
    // False when a line is longer than textfile::kMaxLineBytes or a column
    // would hold more than Table::kMaxColumnBytes; columns is then empty, and
    // a walk of the lines in order finds the first such line to report it.
    bool withinLimits = true;
};

// text is the body alone, from its first line on, in UTF-8 or (windows1251)
// in Windows-1251, whose lines become UTF-8 cells. pieceBytes above 0; the
// tests give small ones, so that pieces break a few lines apart.
BodyColumns readBodyColumns(std::string_view text, bool windows1251, size_t pieceBytes = kBodyPieceBytes);
