#pragma once
#include <QString>
#include <cstddef>

// Writes the benchmarks' input files: measured-looking values in the suite's
// number format, one cell per line, CR LF.

// A data base file: the two counts, then `columns` columns, each a name and
// `rows` values. Column 0 is the time, half a second apart.
bool writeBenchDataBase(const QString &path, size_t columns, size_t rows, QString *error);

// A single-column text file: a title line, then `rows` values.
bool writeBenchTextColumn(const QString &path, size_t rows, QString *error);
