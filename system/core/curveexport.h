#pragma once
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

// The curves a tab shows, written for other programs: one data base file
// (.tsdb) with a column per curve, the curve's name on its first line and
// then its values in the column's own units (not the drawing's -1 ... 1), in
// the suite's number format. "Open data base" and the converter read it back
// as a table of those columns.
struct ExportColumn
{
    QString name;
    size_t count = 0;                    // values 0 ... count-1
    std::function<double(size_t)> value; // value i, in the column's units
};

// A name as the file can hold it: one line that does not read as a number
// (a line that did would continue the column before it), so a line break
// becomes a blank, and an empty name or one that reads as a number is
// prefixed with "'".
QString exportedName(const QString &name);

// Writes the columns to path through the suite's one atomic writer. Fails,
// with error naming the file and the reason, when it cannot be written, and
// before anything is written when a value is not finite (no number line can
// hold it; error names the curve and its row); the old file is then intact.
bool exportCurves(const QString &path, const std::vector<ExportColumn> &columns, QString *error);
