#pragma once
#include "spreadsheetcells.h"

#include <QByteArrayView>
#include <QString>

// Reads the first table of an OpenDocument spreadsheet (.ods) into cells:
// numbers, percentages and currencies as numbers, dates and times as serial
// numbers, booleans, texts (paragraphs joined by line breaks) and the cached
// value of every formula, numeric or text. Parsing stops at the end of the
// first table. bytes is the whole file, already passed by inspectZip(). On
// failure error says why (without the file name, which the caller adds).
bool readOdsWorkbook(QByteArrayView bytes, SheetCells &cells, QString *error);
