#pragma once
#include "table.h"

#include <QString>
#include <optional>

// What "Convert" does with the grid, without the window: the naming rules,
// the data base clean-up and the two writers. The batch mode does the same.

// The data base target: the name followed by ".tsdb", unless it already ends
// in ".tsdb" (any case).
QString dataBaseTargetName(const QString &name);

// The workbook target, always .xlsx: the name without a final ".xls" or
// ".xlsx" (any case), followed by ".xlsx".
QString workbookTargetName(const QString &name);

// The grid as a data base file holds it for the main program: every cell
// without its blanks and with decimal points written as commas. A line break
// inside a cell counts as a blank, so it is removed too.
Table cleanedForDataBase(const Table &table);

// The outcome of one conversion: the file written, or the reason it was not.
struct Conversion
{
    QString written; // the target's name; empty on failure
    QString error;   // "Converting failed: " and the reason, naming the file
    bool ok() const { return error.isEmpty(); }
};

// Cleans the grid and writes dataBaseTargetName(name).
Conversion convertToDataBase(const Table &table, const QString &name);
// Writes the grid as workbookTargetName(name).
Conversion convertToWorkbook(const Table &table, const QString &name);

// "Converting completed: " and the file written.
QString completedMessage(const Conversion &conversion);

// Opens a file by its content when it is a workbook, otherwise by its
// extension: ".tsdb" as a data base, ".txt" as a text column (any case).
std::optional<Table> openByContent(const QString &path, QString *error);
