#pragma once
#include <QStringList>

class QTextStream;

// The converter's batch mode, for scripts that convert folders of files:
//
//     TARVELO_converter --to tsdb|xlsx|csv [--csv-style comma|point] [--threads N] INPUT OUTPUT
//
// INPUT is opened by its content (a workbook) or its extension (.tsdb, .txt,
// .csv, .tsv) and converted as "Convert" would convert it; OUTPUT follows the
// window's naming rules. --csv-style, only with csv: comma (the default) for
// ';' between fields and the decimal comma, point for ',' and the decimal
// point. --threads N: the threads the reading and writing run on, a whole
// number from 1 (default: every core); the file is the same for any N. The
// name written goes to out; errors, and what the reader of a CSV skipped, to
// err.
bool isBatchCommandLine(const QStringList &arguments);

// arguments: the command line without the program's name. Returns the exit
// code: 0 when the file was written, 1 when reading or writing failed, 2 for
// a command line that is not understood.
int runBatchConvert(const QStringList &arguments, QTextStream &out, QTextStream &err);
