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
// The lines end with CR LF and go through textfile::Writer: Windows-1251 when
// every character fits, otherwise UTF-8 with a byte-order mark, replacing the
// old file atomically.
namespace delimited {

enum class CsvStyle {
    DecimalComma, // ';' between fields, 1,5 — the suite's convention
    DecimalPoint, // ',' between fields, 1.5
};

// Appends the table's lines.
void appendDelimited(const Table &table, CsvStyle style, textfile::Writer &writer);

// Writes the table under exactly the name given. On failure the old file is
// intact and error names the file and the reason.
bool writeDelimited(const Table &table, CsvStyle style, const QString &path, QString *error);

} // namespace delimited
