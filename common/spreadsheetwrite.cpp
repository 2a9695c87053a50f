/*
 * Saves a table as an .xlsx workbook of one worksheet, with cells that parse as finite numbers
 * stored as numbers and the other filled ones as text. GridToExcel() measures the filled part of
 * the table, checks it against the worksheet's limits, then opens the target and builds the
 * workbook in a temporary folder. Closing the workbook is what writes the scratch file, so that
 * comes before the copy into the target. The target is replaced by the commit at the end, and a
 * failure before it leaves an existing file as it was.
 */
#include "spreadsheet.h"

#include "numberformat.h"
#include "spreadsheetcells.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The longest text a worksheet cell holds, in characters.
constexpr size_t kMaxCellCharacters = 32767;

size_t characterCount(std::string_view utf8)
{
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), one for each
    // character: "é" is C3 A9, of which C3 alone counts.
    size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

struct FilledColumn
{
    uint32_t column;
    uint32_t lastRow; // last row that holds a non-empty cell
};

// The columns that hold a non-empty cell, with their last such row.
std::vector<FilledColumn> filledColumns(const Table &table)
{
    std::vector<FilledColumn> columns;
    for (size_t c = 0; c < table.storedColumns(); ++c) {
        // Stored rows may end in empty cells, which are cut off from the bottom: with 5 rows
        // stored and rows 0 and 2 filled, rows falls to 3 and lastRow becomes 2. A column that
        // falls to 0 is left out.
        size_t rows = table.storedRows(c);
        while (rows > 0 && table.isCellEmpty(c, rows - 1))
            --rows;
        if (rows > 0)
            columns.push_back({uint32_t(c), uint32_t(rows - 1)});
    }
    return columns;
}

// Owns the libxlsxwriter workbook, so that the early returns of GridToExcel() release it too.
// Closing is the library's one way to free a workbook, and it writes the file even then.
class Workbook
{
public:
    Workbook(const QByteArray &path, const QByteArray &scratchFolder)
    {
        lxw_workbook_options options{};
        // Not the constant-memory mode: that one writes texts inline, which
        // orcus, the suite's own reader, does not read.
        options.tmpdir = const_cast<char *>(scratchFolder.constData());
        m_workbook = workbook_new_opt(path.constData(), &options);
    }
    ~Workbook()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }
    lxw_workbook *get() const { return m_workbook; }
    // Writes the file; the workbook is gone afterwards.
    lxw_error close()
    {
        // The library frees the workbook whether or not writing succeeds, so the pointer is
        // dropped in both cases; otherwise the destructor would close it a second time.
        const lxw_error result = workbook_close(m_workbook);
        m_workbook = nullptr;
        return result;
    }

private:
    lxw_workbook *m_workbook = nullptr;
};

bool copyInto(const QString &from, QSaveFile &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray chunk;
    // An empty chunk means the end of the file or a read error; the source's error state, checked
    // after the loop, tells them apart.
    while (!(chunk = source.read(qint64(1) << 20)).isEmpty()) {
        if (to.write(chunk) != chunk.size())
            return false;
    }
    return source.error() == QFileDevice::NoError;
}

} // namespace

bool GridToExcel(const Table &table, const QString &path, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot save file \"%1\". %2").arg(path, reason);
        return false;
    };

    // Kept in column order, and shortened below as columns run out of filled rows.
    std::vector<FilledColumn> active = filledColumns(table);
    uint32_t lastRow = 0;
    for (const FilledColumn &column : active) {
        if (column.column >= SheetCells::kMaxColumns)
            return fail(QStringLiteral("Column %1 holds values, but a worksheet has %2 columns.")
                            .arg(column.column + 1).arg(SheetCells::kMaxColumns));
        lastRow = std::max(lastRow, column.lastRow);
    }
    // lastRow counts from 0, so kMaxRows - 1 is the last one that fits, and the message adds 1 to
    // name the row as a user sees it. With no filled column it stays 0 and means nothing.
    if (!active.empty() && lastRow >= SheetCells::kMaxRows)
        return fail(QStringLiteral("Row %1 holds values, but a worksheet has %2 rows.")
                        .arg(uint64_t(lastRow) + 1).arg(SheetCells::kMaxRows));

    // libxlsxwriter writes to a name of its own; the finished file is then
    // copied through QSaveFile, which replaces the target atomically. An
    // unwritable target is found before the work.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly))
        return fail(target.errorString());
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("No temporary folder: %1").arg(scratch.errorString()));
    const QString scratchFile = scratch.filePath(QStringLiteral("workbook.xlsx"));
    // Declared after scratch, so it is destroyed before it: on an early return the destructor
    // still writes into the folder, which must exist until then.
    Workbook workbook(QFile::encodeName(scratchFile), QFile::encodeName(scratch.path()));
    if (!workbook.get())
        return fail(QStringLiteral("The workbook could not be created."));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), "Код 503");
    if (!sheet)
        return fail(QStringLiteral("The worksheet could not be created."));

    std::string text;
    // Goes row by row across the columns that are still active, so a short column costs nothing
    // below its last filled row.
    for (uint32_t row = 0; !active.empty() && row <= lastRow; ++row) {
        for (const FilledColumn &column : active) {
            const std::string_view cell = table.cellUtf8(column.column, row);
            if (cell.empty())
                continue;
            const std::optional<double> number = numberformat::parse(cell);
            lxw_error written;
            // A worksheet number can hold neither infinity nor NaN, so a cell that parses to one
            // of them is written as text.
            if (number && std::isfinite(*number)) {
                written = worksheet_write_number(sheet, row, lxw_col_t(column.column), *number, nullptr);
            } else {
                if (characterCount(cell) > kMaxCellCharacters)
                    return fail(QStringLiteral("Cell %1 holds more than the %2 characters a worksheet cell holds.")
                                    .arg(cellName(row, column.column)).arg(kMaxCellCharacters));
                // The library wants a null-terminated string, which a string_view does not
                // promise; one buffer is reused for the texts.
                text.assign(cell);
                written = worksheet_write_string(sheet, row, lxw_col_t(column.column), text.c_str(), nullptr);
            }
            if (written != LXW_NO_ERROR)
                return fail(QStringLiteral("Cell %1: %2").arg(cellName(row, column.column), QString::fromUtf8(lxw_strerror(written))));
        }
        // Columns that end above the next row are not visited again.
        std::erase_if(active, [row](const FilledColumn &column) { return column.lastRow <= row; });
    }
    const lxw_error closed = workbook.close();
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));

    if (!copyInto(scratchFile, target)) {
        const QString reason = target.errorString();
        // Drops the partial copy, so the file already at path is not replaced.
        target.cancelWriting();
        return fail(reason);
    }
    if (!target.commit())
        return fail(target.errorString());
    return true;
}
