#include "tableloader.h"

#include "database.h"
#include "spreadsheet.h"

#include <QFileInfo>

TableFileKind kindOfExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return TableFileKind::Unknown;
    const QString extension = name.mid(dot);
    if (extension == u".xls" || extension == u".XLS" || extension == u".xlsx" || extension == u".XLSX")
        return TableFileKind::Spreadsheet;
    if (extension == u".tsp" || extension == u".TSP")
        return TableFileKind::Project;
    if (extension == u".tsdb" || extension == u".TSDB")
        return TableFileKind::DataBase;
    if (extension == u".txt" || extension == u".TXT")
        return TableFileKind::Text;
    return TableFileKind::Unknown;
}

TableFileKind kindOfFile(const QString &path)
{
    if (isSpreadsheetFile(path))
        return TableFileKind::Spreadsheet;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tsdb")
        return TableFileKind::DataBase;
    if (suffix == u"txt")
        return TableFileKind::Text;
    if (suffix == u"tsp")
        return TableFileKind::Project;
    if (suffix == u"xls" || suffix == u"xlsx" || suffix == u"ods")
        return TableFileKind::Spreadsheet;
    return TableFileKind::Unknown;
}

std::optional<Table> loadTable(const QString &path, TableFileKind kind, QString *error)
{
    switch (kind) {
    case TableFileKind::DataBase:
        return LoadDataBase(path, error);
    case TableFileKind::Text:
        return LoadTextColumn(path, error);
    case TableFileKind::Spreadsheet:
        return ExcelToGrid(path, error);
    case TableFileKind::Project:
    case TableFileKind::Unknown:
        break;
    }
    if (error)
        *error = QStringLiteral("\"%1\" is not a spreadsheet, data base or text file.").arg(path);
    return std::nullopt;
}
