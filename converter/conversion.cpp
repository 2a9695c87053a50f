#include "conversion.h"

#include "database.h"
#include "parallelfor.h"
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

namespace {

// A run of one column's rows that the clean-up does on its own.
struct CleanPiece
{
    size_t column = 0;
    size_t firstRow = 0;
    size_t endRow = 0;
    size_t bytes = 0;       // of its cells once cleaned
    size_t keptRows = 0;    // its rows up to the last that keeps a cell (from firstRow)
    size_t offset = 0;      // where its cells begin in the column
};

constexpr size_t kCleanPieceRows = size_t(1) << 16;

// The cell as the data base holds it, written to out (room for the cell's
// size); its length, 0 for a cell that leaves nothing. A line break inside
// it counts as a blank, so it goes with them. scratch: a piece's own room.
size_t cleanCell(std::string_view cell, size_t row, std::string &scratch, char *out)
{
    if (cell.empty())
        return 0;
    if (cell.find_first_of("\r\n") != std::string_view::npos) {
        scratch.assign(cell);
        for (char &ch : scratch) {
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        }
        cell = scratch;
    }
    const size_t length = tvl::CleanNumberTextTo(cell, out);
    if (length > 0 || row != 0)
        return length;
    // A name of blanks: its column stays a column of its own.
    std::copy(cell.begin(), cell.end(), out);
    return cell.size();
}

} // namespace

Table cleanedForDataBase(const Table &table)
{
    // Pieces of a column's rows on every core: first what each keeps, then
    // its cells into columns made exactly as large. The table is the same
    // for any number of threads, and the same as setting the kept cells one
    // by one would make it.
    std::vector<CleanPiece> pieces;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        for (size_t r = 0; r < table.storedRows(c); r += kCleanPieceRows)
            pieces.push_back({c, r, std::min(table.storedRows(c), r + kCleanPieceRows)});
    }
    parallelFor(std::ptrdiff_t(pieces.size()), [&](std::ptrdiff_t p) {
        CleanPiece &piece = pieces[size_t(p)];
        std::string scratch;
        std::string cleaned;
        // Counted in locals: neighbouring pieces share cache lines.
        size_t bytes = 0;
        size_t keptRows = 0;
        for (size_t r = piece.firstRow; r < piece.endRow; ++r) {
            const std::string_view cell = table.cellUtf8(piece.column, r);
            cleaned.resize(cell.size());
            const size_t length = cleanCell(cell, r, scratch, cleaned.data());
            bytes += length;
            if (length > 0)
                keptRows = r + 1 - piece.firstRow;
        }
        piece.bytes = bytes;
        piece.keptRows = keptRows;
    });

    std::vector<Table::ColumnCells> columns(table.storedColumns());
    size_t lastKept = 0; // columns up to the last that keeps a cell
    for (size_t begin = 0; begin < pieces.size();) {
        const size_t c = pieces[begin].column;
        size_t end = begin;
        size_t bytes = 0;
        size_t rows = 0;
        for (; end < pieces.size() && pieces[end].column == c; ++end) {
            pieces[end].offset = bytes;
            bytes += pieces[end].bytes;
            if (pieces[end].keptRows > 0)
                rows = pieces[end].firstRow + pieces[end].keptRows;
        }
        columns[c].bytes.resizeForOverwrite(bytes);
        columns[c].ends.resizeForOverwrite(rows);
        lastKept = rows > 0 ? c + 1 : lastKept;
        begin = end;
    }
    parallelFor(std::ptrdiff_t(pieces.size()), [&](std::ptrdiff_t p) {
        const CleanPiece &piece = pieces[size_t(p)];
        Table::ColumnCells &column = columns[piece.column];
        const size_t endRow = std::min(piece.endRow, column.ends.size());
        std::string scratch;
        size_t offset = piece.offset;
        for (size_t r = piece.firstRow; r < endRow; ++r) {
            offset += cleanCell(table.cellUtf8(piece.column, r), r, scratch, column.bytes.data() + offset);
            column.ends.data()[r] = uint32_t(offset);
        }
    });

    Table cleaned;
    cleaned.resize(table.columnCount(), table.rowCount());
    for (size_t c = 0; c < lastKept; ++c)
        cleaned.appendColumn(std::move(columns[c]));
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
