#pragma once
#include "table.h"

#include <QString>
#include <optional>

// Which reader a file named on a command line gets, by its extension. The
// extension is compared exactly, case included: ".TSDB" is a data base, while
// ".Tsdb" is no known kind. Delimited is a CSV (.csv) or TSV (.tsv) table.
enum class TableFileKind { Spreadsheet, DataBase, Text, Delimited, Project, Unknown };

TableFileKind kindOfExtension(const QString &path);

// The kind of a file whose kind the user did not name (one picked under "All
// supported files", dropped on a window or chosen among the recent files): a
// workbook by its content (a zip or OLE2 container), whatever its name;
// otherwise by its extension in any case: .tsdb, .txt, .csv, .tsv, .tsp, and
// .xls, .xlsx or .ods for a file that is not yet a workbook (it then fails as
// one).
TableFileKind kindOfFile(const QString &path);

// Reads a spreadsheet, data base, text or delimited file into a new table.
// Project and unknown kinds are not tables and give an error.
//
// A text file that holds more than one field per line (tab, ';', '|' or ','
// between them: delimitedtext.h) is read as a delimited table; a line that is
// one of the suite's numbers ("0,5") counts as one field there, so a one-column
// text file, its values written with the decimal comma, stays one column read
// line for line. info, when given, receives what the delimited reader skipped
// or made up (metadata lines before the header, names of a header-less file),
// and is emptied for every other file.
std::optional<Table> loadTable(const QString &path, TableFileKind kind, QString *error, QString *info = nullptr);

// The row count of a table that loadTable() read as kind, as the main program
// keeps it (TableRowCount): the grid of a spreadsheet holds two empty rows
// below the used range, which are no rows of the table.
size_t tableRowCount(const Table &table, TableFileKind kind);
