/*
 * Flattens a set of curves into the lines of one data base file: the column count, the row count,
 * then for each column its name and its values in turn. The lines are gathered in a
 * textfile::Writer and go to the file only in the final commit, so a value that is not finite ends
 * the export with nothing written.
 */
#include "curveexport.h"

#include "numberformat.h"
#include "textfile.h"

#include <algorithm>
#include <cmath>

QString exportedName(const QString &name)
{
    QString line = name;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Tested after the line breaks are replaced, since the joined line is what the file will hold;
    // a name of blanks alone is prefixed too.
    if (line.trimmed().isEmpty() || numberformat::isNumber(line.toStdString()))
        line.prepend(QLatin1Char('\''));
    return line;
}

bool exportCurves(const QString &path, const std::vector<ExportColumn> &columns, QString *error)
{
    size_t rows = 1;
    size_t values = 0;
    for (const ExportColumn &column : columns) {
        // One row more than the longest column has values, for the name: counts 3 and 5 give 6.
        rows = std::max(rows, column.count + 1);
        values += column.count;
    }
    textfile::Writer writer;
    writer.reserve(qsizetype(values * 20 + 64));
    writer.addLine(QString::number(std::max<size_t>(columns.size(), 1)));
    writer.addLine(QString::number(rows));
    char text[numberformat::kMaxFormattedLength];
    for (const ExportColumn &column : columns) {
        writer.addLine(exportedName(column.name));
        for (size_t i = 0; i < column.count; ++i) {
            const double value = column.value(i);
            if (!std::isfinite(value)) {
                if (error)
                    *error = QStringLiteral("Cannot save file \"%1\". The value of \"%2\" in row %3 is not a "
                                            "finite number.")
                                 .arg(path, column.name)
                                 .arg(i + 1);
                return false;
            }
            writer.addLine(std::string_view(text, size_t(numberformat::formatTo(text, value))));
        }
    }
    return writer.commit(path, error);
}
