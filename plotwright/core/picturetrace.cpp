#include "picturetrace.h"

#include "textfile.h"

#include <QFileInfo>
#include <QImageReader>
#include <charconv>

namespace plotwright {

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
