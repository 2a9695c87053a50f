#pragma once
#include <QStringList>
#include <QTextStream>

// Plotwright without its window, for scripts:
//   Plotwright --formula F --from A --to B --step H --output FILE
// writes the file that "Save as..." of the "Creation" page writes. Numbers are
// read as the window's boxes read them (decimal comma); bounds in reverse
// order are exchanged.
//   Plotwright --digitize PICTURE --color RRGGBB --output FILE
// writes the file that "Digitize" writes for that picture and colour.
// Either takes --threads N, the threads the formula and the trace run on
// (a whole number from 1; default: every core); the file is the same for
// any N.
namespace plotwright {

// True when the arguments (program name first) ask for a batch run, so that
// no window and no display are needed.
bool isBatchCommand(const QStringList &arguments);

// Runs the batch command. Errors (the window's texts) go to errors; returns 0
// on success, 2 for a --threads that is not a whole number from 1 and 1 on
// any other failure.
int runBatchCommand(const QStringList &arguments, QTextStream &errors);

} // namespace plotwright
