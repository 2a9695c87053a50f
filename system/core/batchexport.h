#pragma once
#include "smoothing.h"

#include <QString>
#include <QStringList>
#include <optional>

// The batch export of one column, for scripted runs without a window:
//
//     TARVELO_system --export OUT.txt --column C
//                    [--smoothing no|lsm|spline|savgol|sspline] [--degree D]
//                    [--window W --order P] [--lambda L|auto] [--derivative]
//                    [--threads N] IN
//
// IN is read by its extension as a file named on the command line is. C is a
// 0-based column index when it is all digits, otherwise the name of a column
// in row 0 (the first such column). OUT becomes a single-column text file:
// the column's name, then one value per line in the suite's number format
// (the raw samples, or the smoothed curve or its derivative, unscaled).

struct BatchExportRequest
{
    QString outputPath;
    QString inputPath;
    QString column;
    Smoothing smoothing = Smoothing::Lsm;
    SmoothingParameters parameters; // the degree (1 ... 10), window and order, lambda
    bool derivative = false; // never with Smoothing::No
    int threads = 0;         // threads that read, smooth and format (parallel::setThreadCount); 0: every core
};

// Exit codes of runBatchExport.
constexpr int kBatchExportOk = 0;
constexpr int kBatchExportFailed = 1;   // the input, the column, the smoothing or the save failed
constexpr int kBatchExportBadUsage = 2; // the command line itself is wrong

// The arguments after the program's name. A wrong command line gives no
// request and a message naming the offending argument.
std::optional<BatchExportRequest> parseBatchExportArguments(const QStringList &arguments,
                                                           QString *error);

// Reads, extracts, smooths and writes. On failure OUT is left as it was and
// error holds the text the window would show for the same failure.
bool exportColumn(const BatchExportRequest &request, QString *error);

// The whole command: prints a failure's message on standard error and
// returns one of the exit codes above. Needs no display.
int runBatchExport(const QStringList &arguments);
