#include "picturetrace.h"

#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <charconv>
#include <cstdlib>

namespace plotwright {

namespace {

// Qt reads a BMP whose pixel rows are cut short as a whole picture, the
// missing rows blank, after allocating and filling all of it. An uncompressed
// BMP must hold every row it declares; a run-length coded one's size says
// nothing, and it is left to the reader. Called once the size is checked.
bool isCutShortBmp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(34);
    if (head.size() < 34 || !head.startsWith("BM"))
        return false;
    const auto at32 = [&](int offset) { return qFromLittleEndian<quint32>(head.constData() + offset); };
    const auto at16 = [&](int offset) { return qFromLittleEndian<quint16>(head.constData() + offset); };
    constexpr quint32 kInfoHeaderSize = 40; // smaller ones (OS/2) have no compression field
    constexpr quint32 kUncompressed = 0, kBitFields = 3;
    if (at32(14) < kInfoHeaderSize || (at32(30) != kUncompressed && at32(30) != kBitFields))
        return false;
    const qint64 width = std::abs(qint64(qint32(at32(18))));
    const qint64 height = std::abs(qint64(qint32(at32(22))));
    const qint64 rowBytes = (width * at16(28) + 31) / 32 * 4;
    return qint64(at32(10)) + rowBytes * height > file.size();
}

} // namespace

std::vector<int> traceColumns(const QImage &picture, QRgb color)
{
    const QImage image = picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const quint32 wanted = color & 0xFFFFFFu;
    // Rows top-down, each once; a column's first match is its topmost one.
    std::vector<int> topmost(size_t(width), -1);
    int remaining = width;
    for (int y = 0; y < height && remaining > 0; ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0xFFFFFFu) == wanted && topmost[size_t(x)] < 0) {
                topmost[size_t(x)] = y;
                --remaining;
            }
        }
    }
    std::vector<int> heights;
    heights.reserve(size_t(width));
    for (const int y : topmost) {
        if (y >= 0)
            heights.push_back(height - y);
    }
    return heights;
}

std::optional<QImage> loadPicture(const QString &path, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot open picture \"%1\". %2").arg(path, reason);
        return std::nullopt;
    };
    QImageReader reader(path);
    // Qt's own limit (256 MB) would refuse pictures the size check below allows.
    QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    auto readerReason = [&] {
        return reader.error() == QImageReader::UnknownError
            ? QStringLiteral("It is not a picture that can be read, or it is damaged.")
            : reader.errorString();
    };
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return fail(readerReason());
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
        || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return fail(QStringLiteral("The picture is %1 x %2 pixels; at most %3 a side and %4 million in all are read.")
                        .arg(size.width()).arg(size.height()).arg(kMaxPictureSide).arg(kMaxPicturePixels / 1000000));
    if (reader.format() == "bmp" && isCutShortBmp(path))
        return fail(QStringLiteral("The picture is cut short: the file holds fewer pixel rows than it declares."));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return fail(readerReason());
    return image;
}

bool saveHeights(const QString &path, const std::vector<int> &heights, QString *error)
{
    textfile::Writer writer;
    writer.reserve(qsizetype(heights.size()) * 7 + 64);
    writer.addLine(QFileInfo(path).fileName());
    char number[16];
    for (const int height : heights)
        writer.addLine(std::string_view(number, size_t(std::to_chars(number, number + sizeof number, height).ptr - number)));
    return writer.commit(path, error);
}

std::optional<QRgb> parseColor(const QString &text)
{
    const QString digits = text.startsWith('#') ? text.mid(1) : text;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (digits.size() != 6 || !ok)
        return std::nullopt;
    return QRgb(0xFF000000u | value);
}

} // namespace plotwright
