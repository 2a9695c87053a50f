#include "minmaxpyramid.h"
#include "pyramidgraph.h"

#include <QtTest>
#include <random>

// Gives the reduction a repaint of the whole graph draws.
class ReducedGraph : public PyramidGraph
{
public:
    using PyramidGraph::PyramidGraph;
    QVector<QCPGraphData> reduced() const
    {
        QVector<QCPGraphData> line;
        getOptimizedLineData(&line, data()->constBegin(), data()->constEnd());
        return line;
    }
};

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
};

void PyramidGraphTest::rangesMatchAScan_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one block") << 50;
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
    std::uniform_int_distribution<size_t> index(0, values.size() - 1);
    for (int trial = 0; trial < 2000; ++trial) {
        size_t a = index(random);
        size_t b = index(random);
        if (a > b)
            std::swap(a, b);
        const MinMaxPyramid::Range r = pyramid.range(a, b + 1, at);
        QCOMPARE(r.min, *std::min_element(values.begin() + qsizetype(a), values.begin() + qsizetype(b) + 1));
        QCOMPARE(r.max, *std::max_element(values.begin() + qsizetype(a), values.begin() + qsizetype(b) + 1));
        QCOMPARE(values[r.minIndex], r.min);
        QCOMPARE(values[r.maxIndex], r.max);
    }
}

void PyramidGraphTest::drawsThePictureOfEveryPoint_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("zoom"); // the visible share of the keys
    QTest::newRow("full view") << 200000 << 1.0;
    QTest::newRow("zoomed") << 200000 << 0.01;
    QTest::newRow("fewer points than pixels") << 300 << 1.0;
}

void PyramidGraphTest::drawsThePictureOfEveryPoint()
{
    QFETCH(int, count);
    QFETCH(double, zoom);
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 0.2);
    QVector<QCPGraphData> points(count);
    for (int i = 0; i < count; ++i)
        points[i] = QCPGraphData(double(i) / count, std::sin(i * 40.0 / count) * 0.7 + noise(random));

    auto render = [&](bool pyramid) {
        QCustomPlot chart;
        chart.resize(600, 300);
        chart.setNotAntialiasedElements(QCP::aeAll);
        chart.xAxis->setRange(0.3, 0.3 + zoom);
        chart.yAxis->setRange(-1.5, 1.5);
        if (pyramid) {
            auto *graph = new PyramidGraph(chart.xAxis, chart.yAxis);
            graph->appendPoints(points);
        } else {
            QCPGraph *graph = chart.addGraph();
            graph->setAdaptiveSampling(false);
            graph->data()->set(points, true);
        }
        return chart.toPixmap(600, 300).toImage();
    };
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
    QTest::newRow("first level block edge") << 4095 << 1 << 3 << QString();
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
    constexpr int kKeys = 20000;
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 0.3);
    QVector<QCPGraphData> points(start + step * steps);
    for (int i = 0; i < points.size(); ++i)
        points[i] = QCPGraphData(double(i) / kKeys, std::sin(i / 300.0) * 0.6 + noise(random));

    QCustomPlot chart;
    chart.resize(600, 300);
    chart.xAxis->setRange(0, 1);
    chart.replot(); // lays out the axis rect
    auto *extended = new ReducedGraph(chart.xAxis, chart.yAxis);
    extended->appendPoints(points.mid(0, start));
    extended->reduced();
    // Reduced after every append, as the frames of an animation are.
    for (int s = 0; s < steps; ++s) {
        extended->appendPoints(points.mid(start + s * step, step));
        extended->reduced();
    }
    if (change == QLatin1String("zoom"))
        chart.xAxis->setRange(0.1, 0.3);
    if (change == QLatin1String("resize")) {
        chart.resize(450, 300);
        chart.replot();
    }
    auto *fresh = new ReducedGraph(chart.xAxis, chart.yAxis);
    fresh->appendPoints(points);
    const QVector<QCPGraphData> got = extended->reduced();
    const QVector<QCPGraphData> expected = fresh->reduced();
    QVERIFY(expected.size() < points.size()); // the points were reduced
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].key, expected[i].key);
        QCOMPARE(got[i].value, expected[i].value);
    }
}

QTEST_MAIN(PyramidGraphTest)
#include "tst_pyramidgraph.moc"
