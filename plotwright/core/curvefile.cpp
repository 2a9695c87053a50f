/*
 * Puts the formula and then the y values into one writer, whose commit decides the result.
 */
#include "curvefile.h"

#include "numberlines.h"
#include "textfile.h"

namespace plotwright {

bool saveCurve(const QString &path, const QString &formula, const std::vector<double> &y, QString *error)
{
    textfile::Writer writer;
    // Room for about 20 characters a number, plus the formula with its CR LF.
    writer.reserve(qsizetype(y.size()) * 20 + formula.size() + 2);
    writer.addLine(formula);
    numberformat::writeNumberLines(y, [&](std::string_view lines) {
        writer.addAsciiLines(lines);
        return true;
    });
    return writer.commit(path, error);
}

} // namespace plotwright
