#pragma once
#include <QString>
#include <vector>

namespace plotwright {

// Writes the curve as the main program's one-column text file: line 1 the
// formula (the column title), then every y in the suite's number format
// (15 significant digits, decimal comma), CR LF after every line. Replaces the
// file atomically; on failure the old file is intact and error names the file
// and the reason.
bool saveCurve(const QString &path, const QString &formula, const std::vector<double> &y, QString *error);

} // namespace plotwright
