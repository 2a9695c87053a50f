// The picture loader of digitizing on any bytes, then the trace of one
// colour: a picture within the size limits or a message naming the file.
#include "fuzzinput.h"
#include "picturetrace.h"

#include <QCoreApplication>
#include <QImageReader>

constexpr qint64 kMaxFuzzedPixels = 4'000'000;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // As in the batch mode, which runs the loader under a QCoreApplication.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = inputFile(data, size, ".bmp");
    // A large picture within the limits costs Qt's decoder time in
    // proportion to its pixels (seconds under the sanitizers) and tells
    // nothing new each time; the bad-input test opens such pictures.
    const QSize declared = QImageReader(path).size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxFuzzedPixels)
        return 0;
    QString error;
    const std::optional<QImage> picture = plotwright::loadPicture(path, &error);
    if (!picture) {
        requireNamesFile(error, path);
        return 0;
    }
    FUZZ_REQUIRE(picture->width() <= plotwright::kMaxPictureSide && picture->height() <= plotwright::kMaxPictureSide);
    const std::vector<int> heights = plotwright::traceColumns(*picture, qRgb(0, 0, 0));
    FUZZ_REQUIRE(heights.size() <= size_t(picture->width()));
    for (const int height : heights)
        FUZZ_REQUIRE(height >= 1 && height <= picture->height());
    return 0;
}
