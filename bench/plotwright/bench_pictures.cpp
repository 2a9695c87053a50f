// Digitizing a 10000 x 10000 picture with a curve across it (picture already
// in memory, and its load from a bitmap file apart), and the drawing export of
// a full-HD area. Rates are in megapixels per second.
#include "benchthreads.h"
#include "picturetrace.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

const QRgb kCurve = qRgb(0, 0, 255);

// Draws one sine period in kCurve on white, joined by short lines so that steep parts leave no
// gaps. At height 10000 the curve runs between y 500 and 9500. Antialiasing stays off, QPainter's
// default, so pixels are either white or exactly kCurve.
QImage chart(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgb(kCurve), 1));
    QPointF previous(0, height / 2.0);
    for (int x = 1; x < width; ++x) {
        const QPointF next(x, height / 2.0 * (1.0 - 0.9 * std::sin(x * 6.283 / width)));
        painter.drawLine(previous, next);
        previous = next;
    }
    return image;
}

void megapixels(benchmark::State &state, const QImage &image)
{
    // The iteration count goes into the value because kIsRate only divides by elapsed time: a
    // 10000 x 10000 picture adds 100 megapixels an iteration.
    state.counters["MPixel/s"] = benchmark::Counter(double(image.width()) * image.height() / 1e6 * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

// On one thread and on every core (strips of columns on each).
void traceLargePicture(benchmark::State &state)
{
    const BenchThreads threads(state, int(state.range(0)));
    const QImage image = chart(10000, 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(plotwright::traceColumns(image, kCurve));
    megapixels(state, image);
}

void loadLargeBitmap(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.bmp");
    chart(10000, 10000).save(path);
    QString error;
    for (auto _ : state) {
        std::optional<QImage> image = plotwright::loadPicture(path, &error);
        if (!image)
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(image);
    }
    // Only the dimensions of this image are read; at one bit a pixel it takes about 12.5 MB
    // instead of the 400 MB of RGB32.
    megapixels(state, QImage(10000, 10000, QImage::Format_Mono));
}

void drawingExportFullHd(benchmark::State &state)
{
    QImage area(1920, 1080, QImage::Format_RGB32);
    area.fill(Qt::white);
    // The temporary painter ends with this statement, before the trace reads the image. Its
    // default pen is black, the colour traced below, and the line touches every column from 0 to
    // 1919.
    QPainter(&area).drawLine(0, 900, 1919, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(plotwright::traceColumns(area, qRgb(0, 0, 0)));
    megapixels(state, area);
}

} // namespace

// Wall-clock time, since the main thread's CPU time would leave out work done on other threads.
BENCHMARK(traceLargePicture)->Apply(oneThreadAndEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadLargeBitmap)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(drawingExportFullHd)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
