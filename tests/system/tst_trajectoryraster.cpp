/*
 * Checks TrajectoryRaster mainly by comparing its image with that of drawEveryStep, a slow
 * reference that draws the same points through the same mapping. Generated figures go through
 * Curves, which splits them into the x and y vectors that append reads. Each test first calls
 * reset with a mapping, then append with index ranges in rising order, and only then looks at
 * image() or steps(). Further tests compare with QPainter, limit the number of steps, and try huge
 * coordinates and a NaN.
 */
#include "trajectoryraster.h"

#include <QPainter>
#include <QtTest>
#include <cmath>
#include <random>

namespace {

constexpr int kSize = 300; // the picture, a square of pixels

// Data -1 ... 1 on both axes fills the square times zoom, centred at (cx, cy).
RasterMapping squareMapping(double zoom, double cx = 0, double cy = 0, int penWidth = 1)
{
    RasterMapping m;
    // A pixel coordinate is data * scale + offset. At zoom 1 the scale is 150, so x = -1 lands at
    // 0 and x = 1 at 300, one past the last column.
    const double scale = kSize / 2.0 * zoom;
    m.xScale = scale;
    m.xOffset = kSize / 2.0 - cx * scale;
    // Rows grow downwards, so y is negated, and the offset adds cy * scale to bring cy to the
    // middle, 150.
    m.yScale = -scale;
    m.yOffset = kSize / 2.0 + cy * scale;
    m.pixels = QRect(0, 0, kSize, kSize);
    m.penWidth = penWidth;
    m.colour = qRgb(128, 0, 0);
    return m;
}

// The points as the two curves of a portrait whose largest magnitudes are 1.
struct Curves
{
    std::vector<double> x, y;
    explicit Curves(const std::vector<QPointF> &points)
    {
        for (const QPointF &p : points) {
            x.push_back(p.x());
            y.push_back(p.y());
        }
    }
    // The two maxima are fixed, not measured, so the points given must stay within -1 ... 1 on
    // both axes.
    PortraitPoints points() const { return PortraitPoints{x, y, 1.0, 1.0}; }
};

// Floor, not a plain cast: -0.5 must become pixel -1, while a cast would give 0 and pull points
// from outside onto the edge. The value must not be NaN, which has no integer conversion.
int64_t pixelOf(double v)
{
    return int64_t(std::floor(v));
}

// The reference, written the slow way: every step from one point's pixel to
// the next, one pixel per step of the longer direction over the whole step,
// the other coordinate rounded half up, each pixel stamped with the pen.
QImage drawEveryStep(const std::vector<QPointF> &points, const RasterMapping &m)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    auto stamp = [&](long long x, long long y) {
        // For pen width 1 this covers just (x, y). For width 2 the integer division (2 - 1) / 2 is
        // 0, so the square starts at (x, y) and reaches one pixel right and down.
        for (long long row = y - (m.penWidth - 1) / 2; row < y - (m.penWidth - 1) / 2 + m.penWidth; ++row)
            for (long long col = x - (m.penWidth - 1) / 2; col < x - (m.penWidth - 1) / 2 + m.penWidth; ++col)
                if (row >= 0 && row < kSize && col >= 0 && col < kSize)
                    image.setPixel(int(col), int(row), qPremultiply(m.colour));
    };
    for (size_t i = 0; i < points.size(); ++i) {
        const long long x1 = pixelOf(points[i].x() * m.xScale + m.xOffset);
        const long long y1 = pixelOf(points[i].y() * m.yScale + m.yOffset);
        if (i == 0) {
            stamp(x1, y1);
            continue;
        }
        const long long x0 = pixelOf(points[i - 1].x() * m.xScale + m.xOffset);
        const long long y0 = pixelOf(points[i - 1].y() * m.yScale + m.yOffset);
        const long long dx = x1 - x0, dy = y1 - y0;
        // Zero when both points share a pixel; the loop below then runs once and stamps that pixel
        // again, which changes nothing.
        const long long steps = std::max(std::llabs(dx), std::llabs(dy));
        for (long long t = 0; t <= steps; ++t) {
            if (std::llabs(dx) >= std::llabs(dy)) {
                const long long x = x0 + (dx < 0 ? -t : t);
                // In this branch dx is 0 only if dy is 0 too, so the divisor 1 merely avoids 0 /
                // 0. From (0, 0) to (4, 2), x = 1 gives 0.5, rounded to row 1, and x = 3 gives
                // 1.5, rounded to row 2; the way back lights the same pixels.
                const long double minor = y0 + (long double)(x - x0) * dy / (dx == 0 ? 1 : dx);
                stamp(x, (long long)std::floor(minor + 0.5L));
            } else {
                const long long y = y0 + (dy < 0 ? -t : t);
                // Here |dy| is greater than |dx|, so dy cannot be 0.
                const long double minor = x0 + (long double)(y - y0) * dx / dy;
                stamp((long long)std::floor(minor + 0.5L), y);
            }
        }
    }
    return image;
}

// A damped spiral sampled far more finely than the pixels.
std::vector<QPointF> spiral(size_t n, double turns)
{
    std::vector<QPointF> points(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        // The radius shrinks from 1.0 to about 0.1. With 200000 points in 12 turns, a turn has
        // some 16700 points for at most about 942 pixels of length at zoom 1.
        const double r = 1.0 - 0.9 * t;
        points[i] = QPointF(r * std::cos(2 * M_PI * turns * t), r * std::sin(2 * M_PI * turns * t));
    }
    return points;
}

// A noise-dominated derivative: steep strokes, 50 points each.
std::vector<QPointF> noisyStrokes(size_t n)
{
    // The fixed seed repeats the same figure on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<QPointF> points;
    points.reserve(50 * n);
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
        const double target = std::clamp(noise(random), -1.0, 1.0);
        // x advances evenly with the number of points while y goes in 50 equal parts from the last
        // target to the new one. With n = 2000 a stroke is only 300 / 2000 = 0.15 pixels wide at
        // zoom 1, hence nearly vertical.
        for (int step = 1; step <= 50; ++step)
            points.emplace_back(-1.0 + 2.0 * double(points.size()) / double(50 * n), y + (target - y) * step / 50.0);
        y = target;
    }
    return points;
}

std::vector<QPointF> randomWalk(size_t n, double stride)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> step(-stride, stride);
    std::vector<QPointF> points(n);
    double x = 0, y = 0;
    for (size_t i = 0; i < n; ++i) {
        // Clamping keeps the walk within the maxima that Curves declares.
        x = std::clamp(x + step(random), -1.0, 1.0);
        y = std::clamp(y + step(random), -1.0, 1.0);
        points[i] = QPointF(x, y);
    }
    return points;
}

std::vector<QPointF> shape(int which)
{
    switch (which) {
    case 0:
        return spiral(200000, 12);
    case 1:
        return noisyStrokes(2000);
    case 3:
        return spiral(3000000, 40); // long enough to be walked in pieces
    // Shape 2 of the test table comes here.
    default:
        return randomWalk(20000, 0.05);
    }
}

// Counts by alpha, so a pixel crossed many times counts once and its colour does not matter.
int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qAlpha(image.pixel(x, y)) != 0;
    return lit;
}

} // namespace

class TrajectoryRasterTest : public QObject
{
    Q_OBJECT
private slots:
    void lightsThePixelsOfEveryStep_data();
    void lightsThePixelsOfEveryStep();
    void drawsTheFigureAPainterDraws();
    void countsOnlyStepsBetweenPixels();
    void farPointsStillCrossTheView();
    void singleAndUnreadablePoints();
};

void TrajectoryRasterTest::lightsThePixelsOfEveryStep_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("chunk"); // points appended at a time, as an animation does
    for (int pen : {1, 2}) {
        const QByteArray suffix = pen == 1 ? ", thin" : ", fat";
        QTest::newRow("spiral" + suffix) << 0 << 1.0 << pen << 0;
        // 50 points are one whole stroke of noisyStrokes.
        QTest::newRow("noisy strokes" + suffix) << 1 << 1.0 << pen << 50;
        // With one point at a time, each step joins two append calls, so the raster has to
        // remember the last point between them.
        QTest::newRow("random walk" + suffix) << 2 << 1.0 << pen << 1;
        // Zoomed: most steps lie outside, some far outside.
        QTest::newRow("spiral zoomed" + suffix) << 0 << 8.0 << pen << 0;
        QTest::newRow("random walk zoomed" + suffix) << 2 << 300.0 << pen << 37;
        QTest::newRow("long spiral" + suffix) << 3 << 1.5 << pen << 0;
    }
}

void TrajectoryRasterTest::lightsThePixelsOfEveryStep()
{
    QFETCH(int, shape);
    QFETCH(double, zoom);
    QFETCH(int, penWidth);
    QFETCH(int, chunk);
    // The leading :: is needed because the fetched variable shape hides the function.
    const std::vector<QPointF> points = ::shape(shape);
    const RasterMapping mapping = squareMapping(zoom, 0.3, -0.2, penWidth);
    TrajectoryRaster raster;
    raster.reset(mapping);
    const Curves curves(points);
    // A chunk of 0 means all points in one call. Otherwise the last range may end past the points:
    // with 37 and 20000 points it is 19980 to 20017, and the test relies on append stopping at the
    // end.
    const size_t step = chunk == 0 ? points.size() : size_t(chunk);
    for (size_t from = 0; from < points.size(); from += step)
        raster.append(curves.points(), from, from + step);
    QCOMPARE(raster.image(), drawEveryStep(points, mapping));
    // Two empty images would be equal too, for instance if the zoomed view missed the figure.
    QVERIFY(litPixels(raster.image()) > 0);
}

void TrajectoryRasterTest::drawsTheFigureAPainterDraws()
{
    // Through the pixel centres a painter's line differs only where it breaks
    // a tie the other way.
    const std::vector<QPointF> points = spiral(200000, 12);
    const RasterMapping mapping = squareMapping(1.0);
    TrajectoryRaster raster;
    raster.reset(mapping);
    // The temporary Curves lives until the end of the statement, so its vectors outlast the append
    // call.
    raster.append(Curves(points).points(), 0, points.size());
    QImage painted(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPolygonF line;
    for (const QPointF &p : points) {
        const QPointF centre(std::floor(p.x() * mapping.xScale + mapping.xOffset) + 0.5,
                             std::floor(p.y() * mapping.yScale + mapping.yOffset) + 0.5);
        // Successive points in one pixel are dropped, as they would only add segments of no
        // length.
        if (line.isEmpty() || line.last() != centre)
            line << centre;
    }
    QPainter painter(&painted);
    painter.setPen(QPen(QColor(mapping.colour), 1));
    painter.drawPolyline(line);
    painter.end();
    int differ = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            differ += (qAlpha(painted.pixel(x, y)) != 0) != (qAlpha(raster.image().pixel(x, y)) != 0);
    // Fewer than one pixel in 50 may differ: with 5000 lit pixels, at most 99.
    QVERIFY2(differ * 50 < litPixels(painted), qPrintable(QString::number(differ)));
}

void TrajectoryRasterTest::countsOnlyStepsBetweenPixels()
{
    // A million points of a circle about 940 pixels round.
    std::vector<QPointF> circle(1000000);
    for (size_t i = 0; i < circle.size(); ++i) {
        const double a = 2 * M_PI * double(i) / double(circle.size());
        circle[i] = QPointF(std::cos(a), std::sin(a));
    }
    // About a thousand points fall in each pixel, so counting points rather than pixel changes
    // would far exceed the limit below.
    TrajectoryRaster raster;
    raster.reset(squareMapping(1.0));
    raster.append(Curves(circle).points(), 0, circle.size());
    // About 1200 steps: its travel along x plus its travel along y, in pixels.
    QVERIFY2(raster.steps() <= 1250, qPrintable(QString::number(raster.steps())));
    // Keeps the step limit from being met by leaving parts of the circle out.
    QVERIFY(litPixels(raster.image()) > 700);
}

void TrajectoryRasterTest::farPointsStillCrossTheView()
{
    // Zoomed 10^8 times: the step between two points some 10^10 pixels away
    // crosses the picture along its diagonal, pixel (x, 300 - x).
    TrajectoryRaster raster;
    // The scale is 1.5e10, so the points land near -7.5e9 and 7.5e9, beyond the range of a 32-bit
    // integer.
    raster.reset(squareMapping(1e8));
    const Curves step(std::vector<QPointF>{{-0.5, -0.5}, {0.5, 0.5}});
    raster.append(step.points(), 0, 2);
    // Column 0 would need row 300, which is outside, so columns 1 to 299 remain.
    QCOMPARE(litPixels(raster.image()), kSize - 1);
    for (int x : {1, 150, kSize - 1})
        QCOMPARE(qAlpha(raster.image().pixel(x, kSize - x)), 255);
}

void TrajectoryRasterTest::singleAndUnreadablePoints()
{
    TrajectoryRaster raster;
    raster.reset(squareMapping(1.0));
    const Curves points(std::vector<QPointF>{{0.0, 0.0}, {std::nan(""), 0.5}, {0.5, 0.0}});
    raster.append(points.points(), 0, 1);
    QCOMPARE(litPixels(raster.image()), 1);
    // The NaN point must be skipped without breaking the line: (0.5, 0) joins the point from the
    // earlier call.
    raster.append(points.points(), 1, 3);
    // Neither the first point nor the NaN counts as a step.
    QCOMPARE(raster.steps(), size_t(1));
    // The line runs along row 150 from column 150 to column 225, both ends included.
    QCOMPARE(litPixels(raster.image()), 75 + 1);
}

QTEST_MAIN(TrajectoryRasterTest)
#include "tst_trajectoryraster.moc"
