#pragma once
#include "spreadsheetcells.h"

#include <QByteArrayView>
#include <QString>

// Reads the first worksheet of a legacy .xls workbook (an OLE2 container)
// into cells. bytes is the whole file, used to recognise a password-protected
// .xlsx, which is an OLE2 container too. Booleans arrive as 1 and 0: the
// library reports them as integers. On failure error says why (without the
// file name, which the caller adds). The library runs in a child process, so
// a workbook that makes it fault is reported as damaged.
bool readXlsWorkbook(const QString &path, QByteArrayView bytes, SheetCells &cells, QString *error);
