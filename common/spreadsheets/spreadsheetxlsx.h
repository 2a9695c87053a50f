#pragma once
#include "spreadsheetcells.h"

#include <QByteArrayView>
#include <QString>

// Reads the first worksheet of an .xlsx workbook into cells: numbers, texts
// (shared or inline), booleans and the cached values of formulas. Dates are
// numbers in this format and arrive as their serial numbers. bytes is the
// whole file, already passed by inspectZip(). On failure error says why
// (without the file name, which the caller adds).
bool readXlsxWorkbook(QByteArrayView bytes, SheetCells &cells, QString *error);
