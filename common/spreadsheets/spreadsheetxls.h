#pragma once
#include "spreadsheetcells.h"

#include <QByteArrayView>
#include <QString>

// Reads the first worksheet of a legacy .xls workbook (BIFF8, as Excel 97
// to 2003 and other programs save it, or BIFF5 of Excel 5 and 95) into
// cells, from the stored cell records: numbers as stored, whatever format
// shows them; texts; formulas as their cached results; booleans as "TRUE"
// and "FALSE"; error values as their text ("#DIV/0!", "#N/A").
//
// bytes: the whole file, an OLE2 container. On failure error says why
// (without the file name, which the caller adds): a damaged container or
// record, an encrypted workbook (one with a FILEPASS record, or a
// password-protected .xlsx, which is an OLE2 container too), a file that
// holds no workbook, a limit of cells reached.
bool readXlsWorkbook(QByteArrayView bytes, SheetCells &cells, QString *error);
