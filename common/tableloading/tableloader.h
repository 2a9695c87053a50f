#pragma once
#include "table.h"

#include <QString>
#include <optional>

// Which reader a file named on a command line gets, by its extension. The
// extension is compared exactly, case included: ".TSDB" is a data base, while
// ".Tsdb" is no known kind.
enum class TableFileKind { Spreadsheet, DataBase, Text, Project, Unknown };

TableFileKind kindOfExtension(const QString &path);

// Reads a spreadsheet, data base or text file into a new table. Project and
// unknown kinds are not tables and give an error.
std::optional<Table> loadTable(const QString &path, TableFileKind kind, QString *error);
