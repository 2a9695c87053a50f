/*
 * Sorts a path into a table kind and runs the reader for that kind. The kind comes either from the
 * exact extension or from a look at the content followed by the extension in any case. Loading
 * then branches on it, and a reader's failure comes back as an empty optional. The same kind has
 * to be passed on when asking for the row count, since spreadsheet grids are counted differently.
 */
#include "tableloader.h"

#include "database.h"
#include "delimitedtext.h"
#include "spreadsheet.h"

#include <QFileInfo>

TableFileKind kindOfExtension(const QString &path)
{
    // The directory part is dropped first, so a dot in a folder name, as in "v1.2/data", is not
    // taken for the start of an extension.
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
    if (extension == u".csv" || extension == u".CSV" || extension == u".tsv" || extension == u".TSV")
        return TableFileKind::Delimited;
    return TableFileKind::Unknown;
}

TableFileKind kindOfFile(const QString &path)
{
    if (isSpreadsheetFile(path))
        return TableFileKind::Spreadsheet;
    // suffix() leaves out the dot and the case is folded, so "Data.Csv" is Delimited here but
    // Unknown to kindOfExtension().
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tsdb")
        return TableFileKind::DataBase;
    if (suffix == u"txt")
        return TableFileKind::Text;
    if (suffix == u"csv" || suffix == u"tsv")
        return TableFileKind::Delimited;
    if (suffix == u"tsp")
        return TableFileKind::Project;
    if (suffix == u"xls" || suffix == u"xlsx" || suffix == u"ods")
        return TableFileKind::Spreadsheet;
    return TableFileKind::Unknown;
}

namespace {

std::optional<Table> tableOf(std::optional<delimited::DelimitedTable> read, QString *info)
{
    if (!read)
        return std::nullopt;
    // On failure info is left as it was; loadTable() has already emptied it.
    if (info)
        *info = read->info;
    return std::move(read->table);
}

// A text file is the suite's one-column file unless its lines hold several
// fields; the look at its start decides, and the delimited reader goes on
// from the same opened file.
std::optional<Table> loadTextFile(const QString &path, QString *error, QString *info)
{
    textfile::TextSource source;
    if (!source.open(path, error))
        return std::nullopt;
    delimited::ReadOptions options;
    options.numberLineIsOneField = true;
    const std::optional<delimited::Layout> layout = delimited::detectLayout(source, options, error);
    if (!layout)
        return std::nullopt;
    // With fewer than two fields per line the column reader starts again from the path and does
    // not use the opened source.
    if (layout->fieldCount < 2)
        return LoadTextColumn(path, error);
    return tableOf(delimited::readDelimited(source, path, *layout, error), info);
}

} // namespace

std::optional<Table> loadTable(const QString &path, TableFileKind kind, QString *error, QString *info)
{
    // Only the delimited branches write info, so clearing it up front keeps a reused string from
    // showing an earlier file's notes.
    if (info)
        info->clear();
    switch (kind) {
    case TableFileKind::DataBase:
        return LoadDataBase(path, error);
    case TableFileKind::Text:
        return loadTextFile(path, error, info);
    case TableFileKind::Delimited:
        return tableOf(delimited::readDelimitedFile(path, delimited::ReadOptions(), error), info);
    case TableFileKind::Spreadsheet:
        return ExcelToGrid(path, error);
    case TableFileKind::Project:
    case TableFileKind::Unknown:
        break;
    }
    if (error)
        *error = QStringLiteral("\"%1\" is not a spreadsheet, data base, CSV or text file.").arg(path);
    return std::nullopt;
}

size_t tableRowCount(const Table &table, TableFileKind kind)
{
    // The subtraction is unsigned, so a spreadsheet table must still hold its extra rows: a grid
    // of 12 rows gives 10.
    return kind == TableFileKind::Spreadsheet ? table.rowCount() - kSpreadsheetExtraRows : table.rowCount();
}
