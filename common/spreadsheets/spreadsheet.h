#pragma once
#include "table.h"

#include <QString>
#include <optional>

// Spreadsheet exchange: the first worksheet of a workbook into a grid, and a
// grid into a new workbook.
//
// The reader is chosen by the file's content, not its name: a zip container
// is read as .xlsx or .ods, an OLE2 container as a legacy .xls. The grid holds
// the used range A1 to the last row and column that hold a value or text,
// and two empty rows more:
//
//     A1:C4 used  ->  grid of 3 columns x 6 rows, table counts C = 3, R = 4
//     empty sheet ->  grid of 1 column  x 3 rows, table counts C = 1, R = 1
//
// so the table counts are columnCount() and rowCount() - kSpreadsheetExtraRows.
// Cells hold numbers in the suite's number format (decimal comma, general
// format) as the file stores them, whatever number format shows them (a date
// or time as its serial number, 12,5 under 0.00" ms" as 12,5), booleans as
// "TRUE" and "FALSE", error values as their text ("#DIV/0!", "#N/A"), texts
// as they are and formulas as their cached value, alike from all three
// formats. A cell's value is its own: the text of a picture, text box or
// chart anchored to it is not.
//
// Damaged, password-protected (encrypted) and oversized workbooks (zip
// bombs among them), and workbooks of formats that are not read (a binary
// .xlsb, a worksheet of Excel 4.0 or older) give an error that names the
// file and says why; memory stays bounded.

constexpr size_t kSpreadsheetExtraRows = 2;

std::optional<Table> ExcelToGrid(const QString &path, QString *error);

// True when the file starts like a workbook (zip or OLE2 signature).
bool isSpreadsheetFile(const QString &path);

// Writes a new .xlsx workbook with one worksheet, "Код 503": every non-empty
// cell that reads as a number (the suite's number test) as a numeric cell,
// every other one as text. The file is written under exactly the name given
// and replaces an old one atomically. Returns false, with a message that
// names the file and the reason (or the cell), when it cannot be written:
// the old file is then as it was.
bool GridToExcel(const Table &table, const QString &path, QString *error);
