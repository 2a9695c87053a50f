#pragma once
#include "table.h"

#include <QString>
#include <optional>

// Which reader a file named on a command line gets, by its extension. The
// extension is compared exactly, case included: ".TSDB" is a data base, while
// ".Tsdb" is no known kind.
enum class TableFileKind { Spreadsheet, DataBase, Text, Project, Unknown };

TableFileKind kindOfExtension(const QString &path);

// The kind of a file whose kind the user did not name (one picked under "All
// supported files", dropped on a window or chosen among the recent files): a
// workbook by its content (a zip or OLE2 container), whatever its name;
// otherwise by its extension in any case: .tsdb, .txt, .tsp, and .xls, .xlsx
// or .ods for a file that is not yet a workbook (it then fails as one).
TableFileKind kindOfFile(const QString &path);

// Reads a spreadsheet, data base or text file into a new table. Project and
// unknown kinds are not tables and give an error.
std::optional<Table> loadTable(const QString &path, TableFileKind kind, QString *error);
