#include "conversion.h"

#include "database.h"
#include "spreadsheet.h"
#include "tableloader.h"
#include "tvl.h"

#include <QDir>
#include <QFileInfo>

// The name without a final extension of the converter's formats (any case).
static QString withoutFormatSuffix(const QString &name)
{
    for (const QLatin1String known : {QLatin1String(".tsdb"), QLatin1String(".xlsx"), QLatin1String(".xls"),
                                      QLatin1String(".csv")}) {
        if (name.endsWith(known, Qt::CaseInsensitive))
            return name.chopped(known.size());
    }
    return name;
}

QString dataBaseTargetName(const QString &name)
{
    if (name.endsWith(QLatin1String(".tsdb"), Qt::CaseInsensitive))
        return name;
    return withoutFormatSuffix(name) + QLatin1String(".tsdb");
}

QString workbookTargetName(const QString &name)
{
    return withoutFormatSuffix(name) + QLatin1String(".xlsx");
}

QString delimitedTargetName(const QString &name)
{
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return name;
    return withoutFormatSuffix(name) + QLatin1String(".csv");
}

Table cleanedForDataBase(const Table &table)
{
    Table cleaned;
    cleaned.resize(table.columnCount(), table.rowCount());
    std::string withBlanks;
    std::string text;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 0; r < table.storedRows(c); ++r) {
            std::string_view cell = table.cellUtf8(c, r);
            if (cell.empty())
                continue;
            if (cell.find_first_of("\r\n") != std::string_view::npos) {
                withBlanks.assign(cell);
                for (char &ch : withBlanks) {
                    if (ch == '\r' || ch == '\n')
                        ch = ' ';
                }
                cell = withBlanks;
            }
            tvl::CleanNumberText(cell, text);
            if (!text.empty())
                cleaned.setCell(c, r, text);
            else if (r == 0)
                cleaned.setCell(c, r, cell); // a name of blanks: its column stays a column of its own
        }
    }
    return cleaned;
}

static QString failedMessage(const QString &reason)
{
    return QStringLiteral("Converting failed: %1").arg(reason);
}

Conversion convertToDataBase(const Table &table, const QString &name)
{
    Conversion conversion;
    const QString target = dataBaseTargetName(name);
    QString error;
    if (!SaveDataBase(cleanedForDataBase(table), target, &error))
        conversion.error = failedMessage(error);
    else
        conversion.written = target;
    return conversion;
}

Conversion convertToWorkbook(const Table &table, const QString &name)
{
    Conversion conversion;
    const QString target = workbookTargetName(name);
    QString error;
    if (!GridToExcel(table, target, &error))
        conversion.error = failedMessage(error);
    else
        conversion.written = target;
    return conversion;
}

Conversion convertToDelimited(const Table &table, const QString &name, delimited::CsvStyle style)
{
    Conversion conversion;
    const QString target = delimitedTargetName(name);
    QString error;
    if (!delimited::writeDelimited(table, style, target, &error))
        conversion.error = failedMessage(error);
    else
        conversion.written = target;
    return conversion;
}

QString completedMessage(const Conversion &conversion)
{
    return QStringLiteral("Converting completed: %1").arg(QDir::toNativeSeparators(conversion.written));
}

std::optional<Table> openByContent(const QString &path, QString *error, QString *info)
{
    // A project is the main program's, not a table to convert.
    const TableFileKind kind = kindOfFile(path);
    if (kind != TableFileKind::Unknown && kind != TableFileKind::Project)
        return loadTable(path, kind, error, info);
    if (info)
        info->clear();
    if (error) {
        *error = QFileInfo::exists(path)
            ? QStringLiteral("\"%1\" is not a workbook, data base (.tsdb), text (.txt) or CSV (.csv, .tsv) file.")
                  .arg(path)
            : QStringLiteral("File \"%1\" does not exist.").arg(path);
    }
    return std::nullopt;
}
