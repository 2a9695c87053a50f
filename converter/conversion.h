#pragma once
#include "delimitedwriter.h"
#include "table.h"

#include <QString>
#include <optional>

// What "Convert" does with the grid, without the window: the naming rules,
// the data base clean-up and the three writers. The batch mode does the same.

// The file a conversion writes: the name without a final ".tsdb", ".xls",
// ".xlsx" or ".csv" (any case), the extensions of the converter's formats,
// followed by ".tsdb" for a data base, ".xlsx" for a workbook (always .xlsx)
// and ".csv" for delimited text; a data base or CSV name that already ends in
// its own extension, any case, is used as given. So the format decides the
// extension, and a name never gets two of them: «out», «out.tsdb» and
// «out.xlsx» all give «out.tsdb» as a data base.
QString dataBaseTargetName(const QString &name);
QString workbookTargetName(const QString &name);
QString delimitedTargetName(const QString &name);

// The grid as a data base file holds it for the main program: every cell
// without its blanks and with decimal points written as commas. A line break
// inside a cell counts as a blank, so it is removed too. A name (row 0) of
// blanks alone is kept as it is: emptied, it would leave no line, and its
// column's values would be read as the previous column's.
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
// Writes the grid as delimitedTargetName(name) in the given style, its cells
// as they are (delimitedwriter.h: numbers get the style's decimal separator).
Conversion convertToDelimited(const Table &table, const QString &name, delimited::CsvStyle style);

// "Converting completed: " and the file written.
QString completedMessage(const Conversion &conversion);

// Opens a file by its content when it is a workbook, otherwise by its
// extension (any case): ".tsdb" as a data base, ".txt" as a text column (or a
// delimited table when its lines hold several fields), ".csv" and ".tsv" as
// delimited tables. info, when given, receives what the delimited reader
// skipped or made up (tableloader.h).
std::optional<Table> openByContent(const QString &path, QString *error, QString *info = nullptr);
