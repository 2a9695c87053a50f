#include "batchconvert.h"

#include "conversion.h"

#include <QTextStream>

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const QString kOption = QStringLiteral("--to");

} // namespace

bool isBatchCommandLine(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.constFirst() == kOption;
}

int runBatchConvert(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const bool understood = arguments.size() == 4 && arguments[0] == kOption
                         && (arguments[1] == QLatin1String("tsdb") || arguments[1] == QLatin1String("xlsx"));
    if (!understood) {
        err << "Usage: TARVELO_converter --to tsdb|xlsx INPUT OUTPUT\n"
               "Converts INPUT (a workbook, a .tsdb data base or a .txt text file) into a data base\n"
               "file or a workbook named OUTPUT, and prints the name written.\n";
        return kUsage;
    }
    const QString &input = arguments[2];
    const QString &output = arguments[3];

    QString error;
    const std::optional<Table> table = openByContent(input, &error);
    if (!table) {
        err << error << '\n';
        return kFailed;
    }
    const Conversion conversion = arguments[1] == QLatin1String("tsdb") ? convertToDataBase(*table, output)
                                                                         : convertToWorkbook(*table, output);
    if (!conversion.ok()) {
        err << conversion.error << '\n';
        return kFailed;
    }
    out << conversion.written << '\n';
    return kConverted;
}
