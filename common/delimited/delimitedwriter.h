#pragma once
#include "table.h"
#include "textfile.h"

#include <QString>

// Writing a table as delimited text (CSV).
//
// One line per row from row 0 to the last row that holds a cell, each with a
// field for every column up to the last that holds a cell. A cell that reads
// as one of the suite's numbers is written with the style's decimal
// separator (its digits as they are); every other cell as it is, in double
// quotes when it holds the delimiter, a quote (written twice), CR or LF:
//
//     DecimalComma:   Time, s;U;"say ""hi"""     DecimalPoint:  "Time, s",U,"say ""hi"""
//                     0,5;-1,25;                                0.5,-1.25,
//
// The lines end with CR LF, in Windows-1251 when every character fits,
// otherwise in UTF-8 with a byte-order mark, replacing the old file
// atomically (textfile.h). A table whose cells below row 0 are ASCII is
// written as it is formatted, a block of lines at a time, so a CSV larger
// than memory (a long column beside 200,000 short ones is rows × columns
// fields) is written all the same; any other table is held whole, since its
// encoding depends on all of its text.
namespace delimited {

enum class CsvStyle {
    DecimalComma, // ';' between fields, 1,5 — the suite's convention
    DecimalPoint, // ',' between fields, 1.5
};

// Writes the table under exactly the name given. On failure (the disk
// refuses a write, memory runs out for a table held whole) the old file is
// intact, no temporary file stays, and error names the file and the reason.
bool writeDelimited(const Table &table, CsvStyle style, const QString &path, QString *error);

} // namespace delimited
