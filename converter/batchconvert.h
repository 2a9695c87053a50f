#pragma once
#include <QStringList>

class QTextStream;

// The converter's batch mode, for scripts that convert folders of files:
//
//     TARVELO_converter --to tsdb|xlsx INPUT OUTPUT
//
// INPUT is opened by its content (a workbook) or its extension (.tsdb, .txt)
// and converted as "Convert" would convert it; OUTPUT follows the window's
// naming rules. The name written goes to out, errors to err.
bool isBatchCommandLine(const QStringList &arguments);

// arguments: the command line without the program's name. Returns the exit
// code: 0 when the file was written, 1 when reading or writing failed, 2 for
// a command line that is not understood.
int runBatchConvert(const QStringList &arguments, QTextStream &out, QTextStream &err);
