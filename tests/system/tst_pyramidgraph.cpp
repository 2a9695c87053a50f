/*
 * Checks a min/max pyramid and the graph that uses it to draw long curves with fewer points. Each
 * test sets the fast result against a plain reference: a linear scan of the values, a picture
 * drawn from every point, a reduction made in one go, or an ordinary QCPGraph. The random values
 * come from fixed seeds, so a failing row can be run again with the same data.
 */
#include "minmaxpyramid.h"
#include "pyramidgraph.h"

#include <QtTest>
#include <random>

namespace {

// Values drawn as they are (divided by 1), point i at key i / keyDivisor.
GraphCurve curveOf(std::vector<double> values, double keyDivisor)
{
    // The values move into a shared vector, and its owner is handed to the curve together with the
    // values, so they outlive this function.
    auto owned = std::make_shared<const std::vector<double>>(std::move(values));
    return {owned, *owned, keyDivisor, {CurveScale::Kind::ByMagnitude, 1.0, 0.0, 0.0}};
}

QVector<QCPGraphData> pointsOf(const GraphCurve &curve)
{
    QVector<QCPGraphData> points;
    for (size_t i = 0; i < curve.size(); ++i)
        points.append(QCPGraphData(curve.key(i), curve.drawn(i)));
    return points;
}

} // namespace

class PyramidGraphTest : public QObject
{
    Q_OBJECT
private slots:
    void rangesMatchAScan_data();
    void rangesMatchAScan();
    void drawsThePictureOfEveryPoint_data();
    void drawsThePictureOfEveryPoint();
    void extendedReductionMatchesAFreshOne_data();
    void extendedReductionMatchesAFreshOne();
    void answersTheDataInterfaceAsAGraph_data();
    void answersTheDataInterfaceAsAGraph();
};

void PyramidGraphTest::rangesMatchAScan_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one block") << 50;
    // 64 * 64 + 1 = 4097 values put one value just past a full power of 64.
    QTest::newRow("block edges") << 64 * 64 + 1;
    QTest::newRow("three levels") << 300000;
}

void PyramidGraphTest::rangesMatchAScan()
{
    QFETCH(int, count);
    std::mt19937 random(7);
    std::normal_distribution<double> noise;
    std::vector<double> values(static_cast<size_t>(count));
    for (double &v : values)
        v = noise(random);
    // A few values one by one, the rest in bulk: both ways must build the same pyramid.
    MinMaxPyramid pyramid;
    const size_t single = std::min<size_t>(values.size(), 10);
    for (size_t i = 0; i < single; ++i)
        pyramid.append(values[i]);
    pyramid.append(values.data() + single, values.size() - single);
    const auto at = [&values](size_t i) { return values[i]; };
    // The bounds are inclusive, so b + 1 below is at most the size. When a equals b, the range
    // holds a single value.
    std::uniform_int_distribution<size_t> index(0, values.size() - 1);
    for (int trial = 0; trial < 2000; ++trial) {
        size_t a = index(random);
        size_t b = index(random);
        if (a > b)
            std::swap(a, b);
        // The end is exclusive: a = 3 and b = 5 ask for indices 3, 4 and 5. The scans add 1 to
        // their end for the same reason.
        const MinMaxPyramid::Range r = pyramid.range(a, b + 1, at);
        QCOMPARE(r.min, *std::min_element(values.begin() + qsizetype(a), values.begin() + qsizetype(b) + 1));
        QCOMPARE(r.max, *std::max_element(values.begin() + qsizetype(a), values.begin() + qsizetype(b) + 1));
        // The index is checked through the value it points to, so with equal extremes any of their
        // positions is accepted.
        QCOMPARE(values[r.minIndex], r.min);
        QCOMPARE(values[r.maxIndex], r.max);
    }
}

void PyramidGraphTest::drawsThePictureOfEveryPoint_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("zoom"); // the visible share of the keys
    // Keys run from 0 to just under 1, and the view starts at 0.3. A zoom of 1.0 therefore shows
    // 0.3 to 1.3, with the curve ending inside the chart, while 0.01 shows 0.3 to 0.31, about 2000
    // of the 200000 points.
    QTest::newRow("full view") << 200000 << 1.0;
    QTest::newRow("zoomed") << 200000 << 0.01;
    QTest::newRow("fewer points than pixels") << 300 << 1.0;
    QTest::newRow("blocks measured in many pieces") << 1000000 << 1.0;
}

void PyramidGraphTest::drawsThePictureOfEveryPoint()
{
    QFETCH(int, count);
    QFETCH(double, zoom);
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 0.2);
    std::vector<double> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = std::sin(i * 40.0 / count) * 0.7 + noise(random);
    const GraphCurve curve = curveOf(values, count);

    // Both pictures come from a new chart with the same size, ranges and settings, so only the way
    // of drawing can make them differ. Antialiasing is off because blended edge pixels would
    // defeat an exact comparison of colours.
    auto render = [&](bool pyramid) {
        QCustomPlot chart;
        chart.resize(600, 300);
        chart.setNotAntialiasedElements(QCP::aeAll);
        chart.xAxis->setRange(0.3, 0.3 + zoom);
        chart.yAxis->setRange(-1.5, 1.5);
        if (pyramid) {
            auto *graph = new PyramidGraph(chart.xAxis, chart.yAxis);
            graph->setCurve(curve);
            graph->showPoints(curve.size());
        } else {
            QCPGraph *graph = chart.addGraph();
            // QCPGraph would otherwise thin out dense data by itself, and the reference would no
            // longer show every point.
            graph->setAdaptiveSampling(false);
            graph->data()->set(pointsOf(curve), true);
        }
        return chart.toPixmap(600, 300).toImage();
    };
    // A 600 by 300 picture has 180000 pixels, so at most 18 of them may differ.
    const QImage reduced = render(true);
    const QImage everyPoint = render(false);
    int differing = 0;
    for (int y = 0; y < reduced.height(); ++y)
        for (int x = 0; x < reduced.width(); ++x)
            differing += reduced.pixel(x, y) != everyPoint.pixel(x, y);
    // Where a peak's tip is reached by a line of another slope, the
    // rasteriser may light its neighbour instead: a pixel here and there.
    QVERIFY2(differing <= reduced.width() * reduced.height() / 10000, qPrintable(QString::number(differing)));
}

void PyramidGraphTest::extendedReductionMatchesAFreshOne_data()
{
    QTest::addColumn<int>("start"); // points present before the appends
    QTest::addColumn<int>("step");  // points per append
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("change"); // what happens to the view after the appends
    // 20,000 keys over the axis: about 36 points per pixel column.
    QTest::newRow("one at a time across columns") << 3000 << 1 << 200 << QString();
    QTest::newRow("many at a time") << 5000 << 4096 << 3 << QString();
    QTest::newRow("from every point drawn to columns") << 10 << 97 << 60 << QString();
    // Three single appends take the count from 4095 to 4098, across 64 * 64 = 4096.
    QTest::newRow("first level block edge") << 4095 << 1 << 3 << QString();
    // The first append goes from 64 straight to 64 + 4032 = 4096, so it ends exactly on a block
    // edge.
    QTest::newRow("block edges in bulk") << 64 << 4032 << 4 << QString();
    QTest::newRow("zoomed after appends") << 3000 << 500 << 10 << QStringLiteral("zoom");
    QTest::newRow("resized after appends") << 3000 << 500 << 10 << QStringLiteral("resize");
}

void PyramidGraphTest::extendedReductionMatchesAFreshOne()
{
    QFETCH(int, start);
    QFETCH(int, step);
    QFETCH(int, steps);
    QFETCH(QString, change);
    // The longest row has 5000 + 3 * 4096 = 17288 points, so all keys stay below 1 and inside the
    // initial axis range.
    constexpr int kKeys = 20000;
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 0.3);
    std::vector<double> values(size_t(start + step * steps));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(double(i) / 300.0) * 0.6 + noise(random);
    const GraphCurve curve = curveOf(values, kKeys);

    QCustomPlot chart;
    chart.resize(600, 300);
    chart.xAxis->setRange(0, 1);
    chart.replot(); // lays out the axis rect
    auto *extended = new PyramidGraph(chart.xAxis, chart.yAxis);
    extended->setCurve(curve);
    extended->showPoints(size_t(start));
    // Asking for the line makes the graph reduce the points shown so far. Without this call and
    // the one in the loop, the graph would have no earlier reduction to extend, and the comparison
    // with a fresh graph would prove nothing.
    extended->visibleLine();
    // Reduced after every step, as the frames of an animation are.
    for (int s = 1; s <= steps; ++s) {
        extended->showPoints(size_t(start + s * step));
        extended->visibleLine();
    }
    // A new key range or width changes which points share a pixel column, so the line built up
    // during the appends must not be reused as it was.
    if (change == QLatin1String("zoom"))
        chart.xAxis->setRange(0.1, 0.3);
    if (change == QLatin1String("resize")) {
        chart.resize(450, 300);
        chart.replot();
    }
    // The fresh graph uses the same axes after the change and gets all points at once, so both
    // lines are reduced for the same pixel columns.
    auto *fresh = new PyramidGraph(chart.xAxis, chart.yAxis);
    fresh->setCurve(curve);
    fresh->showPoints(curve.size());
    const QVector<QCPGraphData> got = extended->visibleLine();
    const QVector<QCPGraphData> expected = fresh->visibleLine();
    // Had no reduction taken place, both graphs could return the raw points and agree trivially.
    QVERIFY(size_t(expected.size()) < curve.size()); // the points were reduced
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].key, expected[i].key);
        QCOMPARE(got[i].value, expected[i].value);
    }
}

void PyramidGraphTest::answersTheDataInterfaceAsAGraph_data()
{
    // The read-out and the views' tests read a graph through this interface.
    QTest::addColumn<double>("key");
    QTest::newRow("before the first") << -1.0;
    QTest::newRow("on the first") << 0.0;
    QTest::newRow("on a point") << 0.25;
    // With keys 0.001 apart, 0.2512 falls between points 251 and 252.
    QTest::newRow("between points") << 0.2512;
    QTest::newRow("on the last shown") << 0.499;
    // Point 750 of the curve has this key but is not shown, so the graph must answer as if its
    // data ended at point 499.
    QTest::newRow("past the last shown") << 0.75;
}

void PyramidGraphTest::answersTheDataInterfaceAsAGraph()
{
    QFETCH(double, key);
    // Of 1,000 points, 500 are shown.
    std::vector<double> values(1000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = std::cos(double(i) / 20.0);
    const GraphCurve curve = curveOf(values, 1000.0);
    QCustomPlot chart;
    auto *pyramid = new PyramidGraph(chart.xAxis, chart.yAxis);
    pyramid->setCurve(curve);
    pyramid->showPoints(500);
    QCPGraph *graph = chart.addGraph();
    graph->data()->set(pointsOf(curve).mid(0, 500), true);

    QCOMPARE(pyramid->dataCount(), graph->dataCount());
    // Expanded searches also take in the neighbouring point just outside the key, so both forms
    // are compared.
    for (const bool expanded : {false, true}) {
        QCOMPARE(pyramid->findBegin(key, expanded), graph->findBegin(key, expanded));
        QCOMPARE(pyramid->findEnd(key, expanded), graph->findEnd(key, expanded));
    }
    // For a key past the last point, findBegin gives 500, one beyond the end. Clamping makes that
    // 499, an index that can be read.
    const int at = std::clamp(graph->findBegin(key, false), 0, graph->dataCount() - 1);
    QCOMPARE(pyramid->dataMainKey(at), graph->dataMainKey(at));
    QCOMPARE(pyramid->dataMainValue(at), graph->dataMainValue(at));
}

QTEST_MAIN(PyramidGraphTest)
#include "tst_pyramidgraph.moc"
