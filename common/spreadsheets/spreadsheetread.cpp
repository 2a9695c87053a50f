/*
 * Turns a workbook file into a Table, choosing the reader by the file's leading bytes and not by
 * its extension. ExcelToGrid() maps the file, or reads it when it cannot be mapped, has
 * containerOf() name the container and hands the bytes to the matching reader, which fills the
 * SheetCells that the grid is made from. A failure on the way gives std::nullopt and a message.
 * isSpreadsheetFile() makes the same test on the first 8 bytes alone.
 */
#include "spreadsheet.h"

#include "spreadsheetcells.h"
#include "spreadsheetods.h"
#include "spreadsheetxls.h"
#include "spreadsheetxlsx.h"
#include "spreadsheetzip.h"
#include "textfile.h"

#include <QFile>
#include <cstring>

namespace {

// OldBiff: a worksheet of Excel 2.x to 4.0, a bare stream of records.
enum class Container { Zip, Ole2, OldBiff, Other };

uint16_t read16(const char *p)
{
    // A plain char may be signed, and a byte of 0x80 or more would then spread its sign bit over
    // the result. The low byte comes first: 09 02 gives 0x0209.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return uint16_t(u[0] | (u[1] << 8));
}

// head: the first 8 bytes of the file, or all of a shorter one.
Container containerOf(QByteArrayView head)
{
    if (head.size() >= 4 && (std::memcmp(head.data(), "PK\x03\x04", 4) == 0 || std::memcmp(head.data(), "PK\x05\x06", 4) == 0))
        return Container::Zip;
    if (head.size() >= 8 && std::memcmp(head.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
        return Container::Ole2;
    // Their first record, BOF: its kind (0009, 0209 or 0409), its size (4 or
    // 6), a version and the kind of sheet (worksheet, chart, macros, or an
    // Excel 4.0 workbook).
    if (head.size() >= 8) {
        const uint16_t kind = read16(head.data());
        const uint16_t size = read16(head.data() + 2);
        const uint16_t sheet = read16(head.data() + 6);
        // Two matching bytes would be weak evidence, so three fields must agree: 09 02 06 00 00 00
        // 10 00 passes with kind 0x0209, size 6 and sheet 0x0010.
        if ((kind == 0x0009 || kind == 0x0209 || kind == 0x0409) && (size == 4 || size == 6)
            && (sheet == 0x0010 || sheet == 0x0020 || sheet == 0x0040 || sheet == 0x0100))
            return Container::OldBiff;
    }
    return Container::Other;
}

QString workbookMessage(const QString &path, const QString &reason)
{
    // Both arguments go in with one call, so that a "%2" within the path is not taken for the
    // place of the reason.
    return QStringLiteral("Cannot read workbook \"%1\": %2.").arg(path, reason);
}

} // namespace

bool isSpreadsheetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // OldBiff counts as a spreadsheet here, so that ExcelToGrid() can refuse such a file with its
    // own message.
    return containerOf(file.read(8)) != Container::Other;
}

std::optional<Table> ExcelToGrid(const QString &path, QString *error)
{
    auto fail = [&](const QString &message) -> std::optional<Table> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(textfile::cannotOpenMessage(path, file.errorString()));
    const qint64 size = file.size();
    if (uint64_t(size) > kMaxUnpackedZipBytes)
        return fail(workbookMessage(path, QStringLiteral("the file is larger than %1 bytes").arg(kMaxUnpackedZipBytes)));

    // The readers work on this one image of the file, checked before use.
    QByteArray readBuffer;
    QByteArrayView bytes;
    // An empty file cannot be mapped; its view stays empty and ends as Container::Other.
    if (size > 0) {
        if (const uchar *mapped = file.map(0, size)) {
            // The view owns nothing: the mapping goes when file is closed, so file, like
            // readBuffer below, has to outlive the readers' work.
            bytes = QByteArrayView(mapped, size);
        } else {
            readBuffer = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return fail(textfile::cannotOpenMessage(path, file.errorString()));
            bytes = readBuffer;
        }
    }

    SheetCells cells;
    QString reason;
    switch (containerOf(bytes.first(std::min<qsizetype>(bytes.size(), 8)))) {
    case Container::Zip: {
        const ZipInspection inspection = inspectZip(bytes);
        if (!inspection.error.isEmpty())
            return fail(workbookMessage(path, inspection.error));
        const bool read = inspection.kind == ZipKind::Ods ? readOdsWorkbook(bytes, cells, &reason)
                                                          : readXlsxWorkbook(bytes, cells, &reason);
        if (!read)
            return fail(workbookMessage(path, reason));
        break;
    }
    case Container::Ole2:
        if (!readXlsWorkbook(bytes, cells, &reason))
            return fail(workbookMessage(path, reason));
        break;
    case Container::OldBiff:
        return fail(workbookMessage(path, QStringLiteral("it is a worksheet of Excel 4.0 or older, a format too old to "
                                                         "be read (save it again as .xls or .xlsx)")));
    case Container::Other:
        return fail(workbookMessage(path, QStringLiteral("the file is not an .xlsx, .ods or .xls workbook")));
    }
    return cells.toGrid();
}
