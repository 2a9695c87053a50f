#include "picturetrace.h"

#include "parallelfor.h"
#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>

namespace plotwright {

namespace {

// What the reader needs of a BMP's headers.
struct BmpHeader
{
    qint64 width = 0;
    qint64 height = 0;      // rows, whichever way they run
    bool topDown = false;   // a negative height in the file: the first row is the top one
    int bitsPerPixel = 0;
    quint32 compression = 0;
    quint32 dataOffset = 0; // where the first row starts
    quint32 masks[3] = {};  // red, green, blue of a 16-bit picture
    qint64 rowBytes() const { return (width * bitsPerPixel + 31) / 32 * 4; }
};

constexpr quint32 kUncompressed = 0;
constexpr quint32 kBitFields = 3;

// The headers of a BMP with an information header of at least 40 bytes
// (smaller ones, OS/2's, have no compression field and are left to Qt).
std::optional<BmpHeader> readBmpHeader(QFile &file)
{
    const QByteArray head = file.read(66);
    if (head.size() < 54 || !head.startsWith("BM"))
        return std::nullopt;
    const auto at32 = [&](int offset) { return qFromLittleEndian<quint32>(head.constData() + offset); };
    const auto at16 = [&](int offset) { return qFromLittleEndian<quint16>(head.constData() + offset); };
    constexpr quint32 kInfoHeaderSize = 40;
    if (at32(14) < kInfoHeaderSize)
        return std::nullopt;
    BmpHeader header;
    header.width = std::abs(qint64(qint32(at32(18))));
    const qint64 height = qint32(at32(22));
    header.height = std::abs(height);
    header.topDown = height < 0;
    header.bitsPerPixel = at16(28);
    header.compression = at32(30);
    header.dataOffset = at32(10);
    // The masks follow a 40-byte header and open the longer ones: both at 54.
    if (head.size() >= 66) {
        for (int c = 0; c < 3; ++c)
            header.masks[c] = at32(54 + 4 * c);
    }
    return header;
}

// Qt reads a BMP whose pixel rows are cut short as a whole picture, the
// missing rows blank, after allocating and filling all of it. An uncompressed
// BMP must hold every row it declares; a run-length coded one's size says
// nothing, and it is left to the reader. Called once the size is checked.
bool isCutShort(const BmpHeader &header, qint64 fileSize)
{
    if (header.compression != kUncompressed && header.compression != kBitFields)
        return false;
    return qint64(header.dataOffset) + header.rowBytes() * header.height > fileSize;
}

// A channel of a 16-bit pixel on the full 0 ... 255 scale, as viewers show
// it: 5 bits of 31 give 255 (Qt's reader shifts them to 248, so pure blue of
// an RGB565 picture would not match 0000FF).
int channel(quint16 pixel, quint32 mask)
{
    if (mask == 0)
        return 0;
    const quint32 value = (pixel & mask) >> std::countr_zero(mask);
    const quint32 largest = mask >> std::countr_zero(mask);
    return int((value * 255 + largest / 2) / largest);
}

// An uncompressed (5-5-5) or bit-field 16-bit BMP, read here; the headers are
// checked and the rows known to be there.
QImage read16BitBmp(QFile &file, const BmpHeader &header)
{
    quint32 masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (header.compression == kBitFields)
        std::copy(std::begin(header.masks), std::end(header.masks), masks);
    QImage image(int(header.width), int(header.height), QImage::Format_RGB32);
    if (image.isNull() || !file.seek(header.dataOffset))
        return {};
    QByteArray row(qsizetype(header.rowBytes()), '\0');
    for (qint64 r = 0; r < header.height; ++r) {
        if (file.read(row.data(), row.size()) != row.size())
            return {};
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(int(header.topDown ? r : header.height - 1 - r)));
        for (qint64 x = 0; x < header.width; ++x) {
            const quint16 pixel = qFromLittleEndian<quint16>(row.constData() + 2 * x);
            pixels[x] = qRgb(channel(pixel, masks[0]), channel(pixel, masks[1]), channel(pixel, masks[2]));
        }
    }
    return image;
}

} // namespace

std::vector<int> traceColumns(const QImage &picture, QRgb color)
{
    const QImage image = picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const quint32 wanted = color & 0xFFFFFFu;
    const uchar *const pixels = image.constBits();
    const qsizetype rowBytes = image.bytesPerLine();
    // Strips of columns on every core, each scanning its rows top-down until
    // every column of it has its match: a column's first match is its
    // topmost one, whichever thread finds it, and a strip whose curve runs
    // high stops early. A strip's row is a kilobyte of its own 4 KB page, too
    // little for the processor to see the rows coming: the rows some way
    // ahead are asked for while this one is tested, and a row with no pixel
    // of the colour (nearly every one) is passed over after one test of all
    // its pixels at once, without a branch per pixel.
    constexpr int kStripColumns = 256;
    constexpr int kRowsAhead = 8;
    constexpr int kCacheLine = 64;
    std::vector<int> topmost(size_t(width), -1);
    parallelFor((width + kStripColumns - 1) / kStripColumns, [&](std::ptrdiff_t strip) {
        const int first = int(strip) * kStripColumns;
        const int columns = std::min(width, first + kStripColumns) - first;
        int *const found = topmost.data() + first;
        int remaining = columns;
        for (int y = 0; y < height && remaining > 0; ++y) {
            const uchar *const line = pixels + qsizetype(y) * rowBytes + qsizetype(first) * 4;
            if (y + kRowsAhead < height) {
                for (int byte = 0; byte < columns * 4; byte += kCacheLine)
                    __builtin_prefetch(line + kRowsAhead * rowBytes + byte);
            }
            const auto *row = reinterpret_cast<const quint32 *>(line);
            quint32 matches = 0;   // an integer, not a bool, for the compiler to vectorize
            for (int x = 0; x < columns; ++x)
                matches |= quint32((row[x] & 0xFFFFFFu) == wanted);
            if (matches == 0)
                continue;
            for (int x = 0; x < columns; ++x) {
                if ((row[x] & 0xFFFFFFu) == wanted && found[x] < 0) {
                    found[x] = y;
                    --remaining;
                }
            }
        }
    });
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
    if (!reader.canRead())
        return fail(readerReason());
    // A BMP's size from its own header: Qt gives a top-down one (a negative
    // height) a size that is not valid, though it reads the picture.
    QFile file(path);
    std::optional<BmpHeader> bmp;
    if (reader.format() == "bmp" && file.open(QIODevice::ReadOnly))
        bmp = readBmpHeader(file);
    const qint64 width = bmp ? bmp->width : reader.size().width();
    const qint64 height = bmp ? bmp->height : reader.size().height();
    if (width <= 0 || height <= 0)
        return fail(readerReason());
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
        return fail(QStringLiteral("The picture is %1 x %2 pixels; at most %3 a side and %4 million in all are read.")
                        .arg(width).arg(height).arg(kMaxPictureSide).arg(kMaxPicturePixels / 1000000));
    if (bmp && isCutShort(*bmp, file.size()))
        return fail(QStringLiteral("The picture is cut short: the file holds fewer pixel rows than it declares."));
    QImage image;
    if (bmp && bmp->bitsPerPixel == 16 && (bmp->compression == kUncompressed || bmp->compression == kBitFields))
        image = read16BitBmp(file, *bmp);
    else if (!reader.read(&image))
        image = QImage();
    if (image.isNull())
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
