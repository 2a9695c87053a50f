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

enum class Container { Zip, Ole2, Other };

Container containerOf(QByteArrayView head)
{
    if (head.size() >= 4 && (std::memcmp(head.data(), "PK\x03\x04", 4) == 0 || std::memcmp(head.data(), "PK\x05\x06", 4) == 0))
        return Container::Zip;
    if (head.size() >= 8 && std::memcmp(head.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
        return Container::Ole2;
    return Container::Other;
}

QString workbookMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read workbook \"%1\": %2.").arg(path, reason);
}

} // namespace

bool isSpreadsheetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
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
    if (size > 0) {
        if (const uchar *mapped = file.map(0, size)) {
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
        if (!readXlsWorkbook(path, bytes, cells, &reason))
            return fail(workbookMessage(path, reason));
        break;
    case Container::Other:
        return fail(workbookMessage(path, QStringLiteral("the file is not an .xlsx, .ods or .xls workbook")));
    }
    return cells.toGrid();
}
