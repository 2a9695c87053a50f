#include "curvefile.h"

#include "numberformat.h"
#include "textfile.h"

namespace plotwright {

bool saveCurve(const QString &path, const QString &formula, const std::vector<double> &y, QString *error)
{
    textfile::Writer writer;
    writer.reserve(qsizetype(y.size()) * 20 + formula.size() + 2);
    writer.addLine(formula);
    char number[numberformat::kMaxFormattedLength];
    for (const double value : y)
        writer.addLine(std::string_view(number, size_t(numberformat::formatTo(number, value))));
    return writer.commit(path, error);
}

} // namespace plotwright
