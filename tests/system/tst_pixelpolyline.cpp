/*
 * Checks that a polyline thinned out for a pixel grid paints exactly the image that the full set
 * of points would. Each test picks a mapping from data to pixels, passes it to reset, appends
 * points and then looks at the number of points kept or at a painted image. The main test compares
 * its picture with a plain drawing of every point, so a single differing pixel fails it. reset
 * comes before append throughout, since the mapping decides which pixel a point falls in.
 */
#include "pixelpolyline.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <random>

namespace {

constexpr int kSize = 300; // the visible square, in pixels

// Data -1 ... 1 on both axes fills the square times zoom, centred at (cx, cy).
PixelMapping squareMapping(double zoom, double cx = 0, double cy = 0, double penWidth = 1)
{
    PixelMapping m;
    // At zoom 1 centred on 0 the scale is 150, so x = -1 lands on 0 and x = 1 on 300. At zoom 20
    // with cx = 1 the scale is 3000 and the offset -2850, which puts x = 1 at pixel 150.
    const double scale = kSize / 2.0 * zoom;
    m.xScale = scale;
    m.xOffset = kSize / 2.0 - cx * scale;
    // Pixel rows grow downwards while data y grows upwards, hence the minus sign here and the plus
    // before cy below.
    m.yScale = -scale;
    m.yOffset = kSize / 2.0 + cy * scale;
    m.visible = QRectF(0, 0, kSize, kSize);
    m.margin = penWidth + 2;
    return m;
}

QImage blank()
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The reference: a line through the pixel centre of every point. Only the
// segments of length zero are left out: they cover nothing, yet a painter may
// then leave out the line's last pixel.
QImage drawEveryPoint(const std::vector<QPointF> &points, const PixelMapping &m, int penWidth)
{
    QImage image = blank();
    QPolygonF line;
    for (const QPointF &p : points) {
        // floor, unlike a cast to int, also rounds down left of the square: -0.3 goes to -0.5,
        // where a cast would give 0.5 and shift the point by a pixel.
        const QPointF centre(std::floor(p.x() * m.xScale + m.xOffset) + 0.5, std::floor(p.y() * m.yScale + m.yOffset) + 0.5);
        if (line.isEmpty() || line.last() != centre)
            line << centre;
    }
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, penWidth));
    painter.drawPolyline(line);
    return image;
}

QImage drawReduced(const PixelPolyline &reduced, int penWidth)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, penWidth));
    reduced.forEachStretch([&](QPointF *points, size_t count) { painter.drawPolyline(points, int(count)); });
    return image;
}

// A damped spiral sampled far more finely than the pixels.
std::vector<QPointF> spiral(size_t n, double turns)
{
    std::vector<QPointF> points(n);
    for (size_t i = 0; i < n; ++i) {
        // t stays below 1, so the radius runs from 1 down to just above 0.1. With 200000 points
        // and 12 turns, one turn has about 16667 points.
        const double t = double(i) / double(n);
        const double r = 1.0 - 0.9 * t;
        points[i] = QPointF(r * std::cos(2 * M_PI * turns * t), r * std::sin(2 * M_PI * turns * t));
    }
    return points;
}

// Noise-dominated derivative: many steep strokes through one pixel column.
std::vector<QPointF> noisyStrokes(size_t n)
{
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<QPointF> points;
    points.reserve(n);
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
        const double target = std::clamp(noise(random), -1.0, 1.0);
        // Each stroke is 50 points from the last y to the new target. With n = 2000 that makes
        // 100000 points over 300 columns at zoom 1, about 333 points or between six and seven
        // strokes a column.
        for (int step = 1; step <= 50; ++step)
            points.emplace_back(-1.0 + 2.0 * double(points.size()) / double(50 * n), y + (target - y) * step / 50.0);
        y = target;
    }
    return points;
}

std::vector<QPointF> randomWalk(size_t n)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> step(-0.01, 0.01);
    std::vector<QPointF> points(n);
    double x = 0, y = 0;
    for (size_t i = 0; i < n; ++i) {
        // A step is at most 0.01, or 1.5 pixels at zoom 1, so neighbouring points often share a
        // pixel.
        x = std::clamp(x + step(random), -1.0, 1.0);
        y = std::clamp(y + step(random), -1.0, 1.0);
        points[i] = QPointF(x, y);
    }
    return points;
}

} // namespace

class PixelPolylineTest : public QObject
{
    Q_OBJECT
private slots:
    void lightsTheSamePixelsAsEveryPoint_data();
    void lightsTheSamePixelsAsEveryPoint();
    void keepsWhatThePixelsShow();
    void appendingInPiecesKeepsTheSamePoints();
    void farPointsAreClippedNotLost();
    void notANumberIsSkipped();
};

void PixelPolylineTest::lightsTheSamePixelsAsEveryPoint_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("penWidth");
    // shape: 0 spiral, 1 noisy strokes, 2 random walk
    for (int pen : {1, 2}) {
        const QByteArray suffix = pen == 1 ? " thin" : " fat";
        QTest::newRow("spiral" + suffix) << 0 << 1.0 << pen;
        QTest::newRow("noisy strokes" + suffix) << 1 << 1.0 << pen;
        QTest::newRow("random walk" + suffix) << 2 << 1.0 << pen;
        // Zoomed: most points lie outside, within the painter's precise range.
        QTest::newRow("spiral zoomed" + suffix) << 0 << 8.0 << pen;
        QTest::newRow("random walk zoomed" + suffix) << 2 << 12.0 << pen;
    }
}

void PixelPolylineTest::lightsTheSamePixelsAsEveryPoint()
{
    QFETCH(int, shape);
    QFETCH(double, zoom);
    QFETCH(int, penWidth);
    const std::vector<QPointF> points = shape == 0 ? spiral(200000, 12) : shape == 1 ? noisyStrokes(2000) : randomWalk(100000);
    // The centre is off the middle so that the shapes are cut unevenly: at zoom 1, x = -1 falls on
    // pixel -45, outside the square.
    const PixelMapping mapping = squareMapping(zoom, 0.3, -0.2, penWidth);

    PixelPolyline reduced;
    reduced.reset(mapping);
    reduced.append(points);

    // Without this check a class that kept every point would pass the comparison of images.
    QVERIFY(reduced.size() < points.size());
    QCOMPARE(drawReduced(reduced, penWidth), drawEveryPoint(points, mapping, penWidth));
}

void PixelPolylineTest::keepsWhatThePixelsShow()
{
    // A million points of a circle about 940 pixels round.
    std::vector<QPointF> circle(1000000);
    for (size_t i = 0; i < circle.size(); ++i) {
        const double a = 2 * M_PI * double(i) / double(circle.size());
        circle[i] = QPointF(std::cos(a), std::sin(a));
    }
    PixelPolyline reduced;
    reduced.reset(squareMapping(1.0));
    reduced.append(circle);
    QVERIFY2(reduced.size() <= 1000, qPrintable(QString::number(reduced.size())));

    // Zoomed into a corner: the long stretches outside shrink to their ends.
    reduced.reset(squareMapping(20.0, 1.0, 0.0));
    reduced.append(circle);
    QVERIFY2(reduced.size() <= 2000, qPrintable(QString::number(reduced.size())));
}

void PixelPolylineTest::appendingInPiecesKeepsTheSamePoints()
{
    const std::vector<QPointF> points = randomWalk(50000);
    const PixelMapping mapping = squareMapping(6.0, 0.1, 0.1);
    PixelPolyline whole;
    whole.reset(mapping);
    whole.append(points);
    PixelPolyline pieces;
    pieces.reset(mapping);
    const std::span<const QPointF> all(points);
    // 50000 points make 1351 pieces of 37 and a last one of 13, which the min keeps inside the
    // span.
    for (size_t from = 0; from < points.size(); from += 37)
        pieces.append(all.subspan(from, std::min<size_t>(37, points.size() - from)));
    QCOMPARE(pieces.size(), whole.size());
    QCOMPARE(drawReduced(pieces, 1), drawReduced(whole, 1));
}

void PixelPolylineTest::farPointsAreClippedNotLost()
{
    // Zoomed a million times: the segment between two far points crosses the
    // visible square and must still be drawn, through its middle.
    const PixelMapping mapping = squareMapping(1e6);
    PixelPolyline reduced;
    reduced.reset(mapping);
    // The ends map to about 75 million pixels left and right of the centre, with no point between
    // them.
    const std::vector<QPointF> points{{-0.5, 0.0}, {0.5, 0.0}};
    reduced.append(points);
    QList<QPolygonF> stretches;
    // The points are copied, because the list is read after the callback has returned.
    reduced.forEachStretch([&](QPointF *p, size_t count) { stretches.append(QPolygonF(QList<QPointF>(p, p + count))); });
    QCOMPARE(stretches.size(), 1);
    QCOMPARE(stretches[0].size(), 2);
    for (const QPointF &end : stretches[0])
        QVERIFY(std::abs(end.x() - kSize / 2.0) < 5000);
    const QImage image = drawReduced(reduced, 1);
    // y = 0 maps to row 150; one column near each edge shows that the line reaches both sides.
    QCOMPARE(image.pixelColor(10, kSize / 2), QColor(Qt::black));
    QCOMPARE(image.pixelColor(kSize - 10, kSize / 2), QColor(Qt::black));
}

void PixelPolylineTest::notANumberIsSkipped()
{
    PixelPolyline reduced;
    reduced.reset(squareMapping(1.0));
    // The two valid points map to (150, 150) and (225, 75), different pixels, so both must survive
    // and only the point with the NaN goes.
    const std::vector<QPointF> points{{0.0, 0.0}, {std::nan(""), 0.5}, {0.5, 0.5}};
    reduced.append(points);
    QCOMPARE(reduced.size(), size_t(2));
}

QTEST_MAIN(PixelPolylineTest)
#include "tst_pixelpolyline.moc"
