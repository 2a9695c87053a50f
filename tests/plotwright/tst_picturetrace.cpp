/*
 * Checks the way from a picture of a curve to a column of heights. Pictures are drawn in memory or
 * built byte by byte, read back through loadPicture where a file is involved, and handed to
 * traceColumns, which gives one height per column that holds the wanted colour. The heights then
 * go through saveHeights, or the whole path runs at once through runBatchCommand. Qt Test calls a
 * slot ending in _data first and then runs its partner once per row, so the names and types in
 * addColumn must match those in QFETCH.
 */
#include "batchcommand.h"
#include "database.h"
#include "picturetrace.h"
#include "testfiles.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace plotwright;

class PictureTraceTest : public QObject
{
    Q_OBJECT

private slots:
    void trace_data();
    void trace();
    void heightsFileOpensInTheMainProgram();
    void badPictures_data();
    void badPictures();
    void bitmapFiles_data();
    void bitmapFiles();
    void batchDigitize_data();
    void batchDigitize();
};

namespace {

// In hex this is 0080FF, the text batchDigitize_data passes as --color; change both together.
const QRgb kCurve = qRgb(0, 128, 255);

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so without the fill a stray pixel could match the
    // traced colour.
    image.fill(Qt::white);
    return image;
}

// A BMP file of 3 x 2 pixels, each row given left to right as 3-byte
// blue-green-red or as 16-bit words, the top row first; stored bottom-up
// unless topDown, when the height is written negative.
QByteArray bmpFile(int bitsPerPixel, quint32 compression, const std::vector<quint32> &masks,
                   const std::vector<std::vector<quint32>> &rowsTopFirst, bool topDown)
{
    const int width = 3;
    const int height = int(rowsTopFirst.size());
    // BMP rows are padded to whole 4-byte words. Three pixels of 24 bits are 72 bits, which gives
    // 12 bytes; three of 16 bits are 48 bits, which gives 8.
    const int rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // The file header takes 14 bytes and the info header 40; the masks follow, so three masks move
    // the pixels to offset 66.
    const int dataOffset = 54 + 4 * int(masks.size());
    // The zero fill also serves the header fields not set below and the padding at the end of a
    // row.
    QByteArray bytes(dataOffset + rowBytes * height, '\0');
    // Writes the low byte first, as BMP stores numbers: 0x0400 in two bytes becomes 00 04.
    auto put = [&](int offset, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, quint32(bytes.size()), 4);
    put(10, quint32(dataOffset), 4);
    put(14, 40, 4);
    put(18, quint32(width), 4);
    // The cast keeps the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE.
    put(22, quint32(topDown ? -height : height), 4);
    put(26, 1, 2);
    put(28, quint32(bitsPerPixel), 2);
    put(30, compression, 4);
    for (size_t m = 0; m < masks.size(); ++m)
        put(54 + 4 * int(m), masks[m], 4);
    for (int r = 0; r < height; ++r) {
        // With two rows stored bottom-up, the top row r = 0 lands in stored row 1.
        const int stored = topDown ? r : height - 1 - r;
        // The offsets come out right for pixels of whole bytes, here 2 or 3, and each row must
        // supply three values.
        for (int x = 0; x < width; ++x)
            put(dataOffset + stored * rowBytes + x * bitsPerPixel / 8, rowsTopFirst[size_t(r)][size_t(x)],
                bitsPerPixel / 8);
    }
    return bytes;
}

} // namespace

void PictureTraceTest::trace_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<std::vector<int>>("heights");

    QImage line = blank(100, 50);
    for (int x = 0; x < 100; ++x)
        line.setPixel(x, 10, kCurve);
    // A height counts from the bottom edge, picture height minus row: 50 - 10 = 40.
    QTest::newRow("line in row 10 of 50") << line << std::vector<int>(100, 40);

    // Columns without the colour add no entry, not a zero: of 20 columns only 5 to 9 are marked,
    // giving five heights of 10 - 3 = 7.
    QImage gaps = blank(20, 10);
    for (int x = 5; x <= 9; ++x)
        gaps.setPixel(x, 3, kCurve);
    QTest::newRow("gaps are not marked") << gaps << std::vector<int>(5, 7);

    // Row 2 gives 10 - 2 = 8; taking the lower mark in row 8 would give 2.
    QImage two = blank(3, 10);
    two.setPixel(1, 8, kCurve);
    two.setPixel(1, 2, kCurve);
    QTest::newRow("upper of two counts") << two << std::vector<int>{8};

    // The bottom row still counts as 1 (10 - 9), so a marked column does not give 0.
    QImage edges = blank(2, 10);
    edges.setPixel(0, 0, kCurve);
    edges.setPixel(1, 9, kCurve);
    QTest::newRow("top row gives the height, bottom row 1") << edges << std::vector<int>{10, 1};

    // The blue part is one step below that of kCurve, and that is enough for no match.
    QImage near = blank(3, 3);
    near.setPixel(0, 0, qRgb(0, 128, 254));
    QTest::newRow("matching is exact") << near << std::vector<int>{};

    // Pixels are now indexes into a colour table, so the match has to be made on the colour an
    // index stands for. The picture has just two colours, which a palette holds exactly.
    QImage indexed = line.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("palette picture") << indexed << std::vector<int>(100, 40);
}

void PictureTraceTest::trace()
{
    QFETCH(QImage, picture);
    QFETCH(std::vector<int>, heights);
    QCOMPARE(traceColumns(picture, kCurve), heights);
}

void PictureTraceTest::heightsFileOpensInTheMainProgram()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("curve.txt");
    QString error;
    QVERIFY(saveHeights(path, {40, 7, 1}, &error));
    QFile file(path);
    // Opened without QIODevice::Text, so the \r\n line ends reach the comparison unchanged.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("curve.txt\r\n40\r\n7\r\n1\r\n"));
    const std::optional<Table> table = LoadTextColumn(path, &error);
    QVERIFY2(table, qPrintable(error));
    // The first line is the file's own name and serves as the column title; the heights start in
    // row 1, so row 3 holds the last of the three.
    QCOMPARE(table->cell(0, 0), QString("curve.txt"));
    QCOMPARE(table->cell(0, 3), QString("1"));
}

void PictureTraceTest::badPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");   // part of the message

    QTest::newRow("not a picture") << QByteArray("this is text, not a bitmap") << QString();

    QByteArray png;
    {
        // The inner scope ends the buffer before png is cut below.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        blank(200, 200).save(&buffer, "PNG");
    }
    // The first half keeps the PNG signature, so the data still starts like a real picture and
    // breaks off later.
    QTest::newRow("cut short") << png.left(png.size() / 2) << QString();

    // A bitmap header claiming 40000 x 40000 pixels, and no pixels.
    QByteArray huge(54, '\0');
    auto put32 = [&](int offset, quint32 value) {
        for (int i = 0; i < 4; ++i)
            huge[offset + i] = char((value >> (8 * i)) & 0xFF);
    };
    huge[0] = 'B';
    huge[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 40000);
    put32(22, 40000);
    // One colour plane and 24 bits per pixel; both fit in the low byte of their 16-bit fields.
    huge[26] = 1;
    huge[28] = 24;
    QTest::newRow("absurd dimensions") << huge << QString();
    // The row above keeps its own copy of the bytes, so the header can be altered for the next
    // one. These 200 million pixels must be refused with a message that names the size.
    put32(18, 20000);
    put32(22, 10000);
    QTest::newRow("too many pixels") << huge << QString("20000 x 10000");
}

void PictureTraceTest::badPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const FixtureFolder folder;
    const QString path = folder.write("picture.bmp", bytes);
    QString error;
    QVERIFY(!loadPicture(path, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void PictureTraceTest::bitmapFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("color"); // as --color takes it
    QTest::addColumn<std::vector<int>>("heights");

    // Blue in the middle column of the top row and the left column of the bottom row.
    const quint32 blue24 = 0x0000FF; // the bytes blue, green, red: the low byte first
    const quint32 white24 = 0xFFFFFF;
    const std::vector<std::vector<quint32>> rows24 = {{white24, blue24, white24}, {blue24, white24, white24}};
    // Column 0 is blue in the bottom row (height 1), column 1 in the top row (height 2), and
    // column 2 has no blue. The top-down file holds the same picture and must give the same
    // heights.
    QTest::newRow("24 bits, bottom-up") << bmpFile(24, 0, {}, rows24, false) << "0000FF" << std::vector<int>{1, 2};
    QTest::newRow("24 bits, top-down") << bmpFile(24, 0, {}, rows24, true) << "0000FF" << std::vector<int>{1, 2};

    // Five bits of red, six of green and five of blue; compression 3 tells the reader that these
    // masks follow the header.
    const std::vector<quint32> masks565 = {0xF800, 0x07E0, 0x001F};
    const std::vector<std::vector<quint32>> rows565 = {{0xFFFF, 0x001F, 0xFFFF}, {0x001F, 0xFFFF, 0xFFFF}};
    // Blue is 31 of 31 and must widen to 255; a plain shift by three bits would give 248 and miss
    // the exact match.
    QTest::newRow("RGB565: pure blue is 0000FF") << bmpFile(16, 3, masks565, rows565, false) << "0000FF"
                                                 << std::vector<int>{1, 2};
    QTest::newRow("RGB565 top-down") << bmpFile(16, 3, masks565, rows565, true) << "0000FF" << std::vector<int>{1, 2};
    // Column 1 has blue above white, so its topmost white pixel is in the bottom row and gives 1.
    QTest::newRow("RGB565: white is FFFFFF") << bmpFile(16, 3, masks565, rows565, false) << "FFFFFF"
                                             << std::vector<int>{2, 1, 2};
    // Mid-green: 32 of 63 in the six bits is 130 of 255.
    QTest::newRow("RGB565: six-bit green") << bmpFile(16, 3, masks565, {{0x0400, 0, 0}, {0, 0, 0}}, false)
                                           << "008200" << std::vector<int>{2};
    // Without masks a 16-bit pixel has five bits per colour and an unused top bit, so white is
    // 0x7FFF.
    const std::vector<std::vector<quint32>> rows555 = {{0x7FFF, 0x001F, 0x7FFF}, {0x001F, 0x7FFF, 0x7FFF}};
    QTest::newRow("RGB555 without masks") << bmpFile(16, 0, {}, rows555, false) << "0000FF" << std::vector<int>{1, 2};
}

void PictureTraceTest::bitmapFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, color);
    QFETCH(std::vector<int>, heights);
    const FixtureFolder folder;
    const QString path = folder.write("picture.bmp", bytes);
    QString error;
    const std::optional<QImage> picture = loadPicture(path, &error);
    // On failure this returns from the test, which keeps the dereferences below from touching an
    // empty optional.
    QVERIFY2(picture, qPrintable(error));
    QCOMPARE(picture->size(), QSize(3, 2));
    QCOMPARE(traceColumns(*picture, *parseColor(color)), heights);
}

void PictureTraceTest::batchDigitize_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("pictureExists");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("file");
    // The picture is 5 rows high with marks in rows 1, 1 and 2, hence 4, 4 and 3.
    QTest::newRow("writes the file") << "0080FF" << true << 0 << QByteArray("out.txt\r\n4\r\n4\r\n3\r\n");
    QTest::newRow("hash allowed") << "#0080ff" << true << 0 << QByteArray("out.txt\r\n4\r\n4\r\n3\r\n");
    // A colour that is not found is no error: the file is written with its title alone.
    QTest::newRow("colour not in the picture") << "000000" << true << 0 << QByteArray("out.txt\r\n");
    QTest::newRow("bad colour") << "blue" << true << 1 << QByteArray();
    QTest::newRow("no picture") << "0080FF" << false << 1 << QByteArray();
}

void PictureTraceTest::batchDigitize()
{
    QFETCH(QString, color);
    QFETCH(bool, pictureExists);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString picture = dir.filePath("chart.png");
    QImage image = blank(3, 5);
    image.setPixel(0, 1, kCurve);
    image.setPixel(1, 1, kCurve);
    image.setPixel(2, 2, kCurve);
    if (pictureExists)
        QVERIFY(image.save(picture));
    const QString output = dir.filePath("out.txt");
    const QStringList arguments{"Plotwright", "--digitize", picture, "--color", color, "--output", output};
    QVERIFY(isBatchCommand(arguments));
    QString errors;
    QTextStream stream(&errors);
    QCOMPARE(runBatchCommand(arguments, stream), exitCode);
    // A message has to appear exactly when the exit code is not 0, and the output file exactly
    // when it is.
    QCOMPARE(errors.isEmpty(), exitCode == 0);
    QFile written(output);
    QCOMPARE(written.exists(), exitCode == 0);
    if (written.open(QIODevice::ReadOnly))
        QCOMPARE(written.readAll(), file);
}

QTEST_GUILESS_MAIN(PictureTraceTest)
#include "tst_picturetrace.moc"
