/*
 * Checks how charts label their axes, find the point near a key, zoom by the wheel and show a
 * readout under the mouse. Curves are drawn scaled down, so the tests go back and forth between
 * drawn coordinates and the units a user reads, and expect the two to agree. Tests that work in
 * pixels call replot() first, because that lays out the axis rectangle the pixels are measured
 * from.
 */
#include "chartreadout.h"
#include "graphunits.h"
#include "numberticker.h"
#include "wheelzoom.h"

#include <QLocale>
#include <QWheelEvent>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// The labels the ticker gives for a range, as an axis asks for them.
QStringList labelsFor(NumberTicker &ticker, double lower, double upper)
{
    QVector<double> ticks;
    QVector<QString> labels;
    // The English locale and the 'g' format are passed on purpose: the rows of tickLabels_data()
    // expect a decimal comma and a capital E all the same. The null pointer stands for the
    // sub-ticks, which are not asked for.
    ticker.generate(QCPRange(lower, upper), QLocale(QLocale::English), QLatin1Char('g'), 6, ticks, nullptr, &labels);
    return QStringList(labels.begin(), labels.end());
}

QWheelEvent wheelAt(QPointF at, int notches, Qt::KeyboardModifiers modifiers)
{
    // Qt counts 120 units of angle for one notch of a usual wheel; negative notches turn it the
    // other way.
    return QWheelEvent(at, at, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
}

} // namespace

// Each function ending in _data fills the rows for the test of the same name, which Qt Test then
// runs once per row.
class ChartsTest : public QObject
{
    Q_OBJECT
private slots:
    void tickLabels_data();
    void tickLabels();
    void ticksStayOnTheDrawing();
    void nearestPoint_data();
    void nearestPoint();
    void wheelZoomsAboutTheMouse_data();
    void wheelZoomsAboutTheMouse();
    void readoutFollowsAndHides();
};

void ChartsTest::tickLabels_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("decimal comma whatever the locale")
        << 1.0 << 0.0 << -1.01 << 1.01 << QStringList{"-1", "-0,5", "0", "0,5", "1"};
    QTest::newRow("a tick meant as zero is written 0")
        << 1.0 << 0.0 << -0.31 << 0.31 << QStringList{"-0,3", "-0,2", "-0,1", "0", "0,1", "0,2", "0,3"};
    // The drawn range reaches 1.01 * 35.2 = 35.55 in units, so the outermost round labels are -30
    // and 30.
    QTest::newRow("a curve divided by its largest magnitude, in its units")
        << 35.2 << 0.0 << -1.01 << 1.01 << QStringList{"-30", "-20", "-10", "0", "10", "20", "30"};
    // Units are 5 * drawn + 15: the range -1.02 ... 1.02 becomes 9.9 ... 20.1, and drawn -1 and 1
    // are labelled 10 and 20.
    QTest::newRow("mapped between its extremes 10 and 20")
        << 5.0 << 15.0 << -1.02 << 1.02 << QStringList{"10", "12", "14", "16", "18", "20"};
    QTest::newRow("sample numbers of 101 points")
        << 100.0 << 0.0 << 0.0 << 1.0 << QStringList{"0", "20", "40", "60", "80", "100"};
    QTest::newRow("large and small values in the general format")
        << 1e-7 << 0.0 << 0.0 << 1.0 << QStringList{"0", "2E-8", "4E-8", "6E-8", "8E-8", "1E-7"};
    // Drawn values then serve as units, so the labels run from 0 to 1 instead of all being 0.
    QTest::newRow("a scale of 0 counts as 1") << 0.0 << 0.0 << 0.0 << 1.0
                                               << QStringList{"0", "0,2", "0,4", "0,6", "0,8", "1"};
}

void ChartsTest::tickLabels()
{
    QFETCH(double, scale);
    QFETCH(double, offset);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QStringList, labels);
    NumberTicker ticker;
    ticker.setUnits(scale, offset);
    QCOMPARE(labelsFor(ticker, lower, upper), labels);
}

void ChartsTest::ticksStayOnTheDrawing()
{
    // The label 30 of a curve of largest magnitude 35,2 stands where 30 is drawn: at 30 / 35,2.
    NumberTicker ticker;
    // Steps are chosen in units but ticks are returned in drawn coordinates: 30 / 35.2 is about
    // 0.852, inside the range asked for.
    ticker.setUnits(35.2, 0.0);
    QVector<double> ticks;
    QVector<QString> labels;
    ticker.generate(QCPRange(-1.01, 1.01), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &labels);
    const qsizetype at = labels.indexOf(QStringLiteral("30"));
    // indexOf() gives -1 for a missing label, which must not be used as an index into ticks.
    QVERIFY(at >= 0);
    QCOMPARE(ticks[at], 30.0 / 35.2);
    QCOMPARE(ticker.toUnits(ticks[at]), 30.0);
}

void ChartsTest::nearestPoint_data()
{
    QTest::addColumn<bool>("spline");
    QTest::addColumn<double>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("sample");

    // 101 points at keys i / 100.
    QTest::newRow("on a point") << false << 0.37 << 37 << 37.0;
    // Key 0.3749 is 37.49 point spacings from the left, so point 37 is nearer; 0.3751 in the next
    // row is past the middle and gives 38.
    QTest::newRow("nearer the lower point") << false << 0.3749 << 37 << 37.0;
    QTest::newRow("nearer the upper point") << false << 0.3751 << 38 << 38.0;
    QTest::newRow("left of the curve") << false << -5.0 << 0 << 0.0;
    QTest::newRow("right of the curve") << false << 7.0 << 100 << 100.0;
    // In the spline rows point i lies at sample (i + 1) / 50: point 49 gives 1 and point 60 gives
    // 61 / 50 = 1.22.
    QTest::newRow("spline point 0 lies at sample 0,02") << true << 0.0 << 0 << 0.02;
    QTest::newRow("spline point 49 is node 1") << true << 0.49 << 49 << 1.0;
    QTest::newRow("spline point 60 lies between samples") << true << 0.6 << 60 << 1.22;
}

void ChartsTest::nearestPoint()
{
    QFETCH(bool, spline);
    QFETCH(double, key);
    QFETCH(int, index);
    QFETCH(double, sample);
    QCustomPlot chart;
    QCPGraph *graph = chart.addGraph();
    for (int i = 0; i <= 100; ++i)
        graph->addData(i / 100.0, std::sin(i * 0.1)); // drawn as the values / 12,5
    // The graph holds drawn values and the units carry the factor 12.5, so the value found must be
    // the stored sine times 12.5.
    const GraphUnits units = GraphUnits::byMagnitude(12.5, 100.0, spline);
    const std::optional<GraphPoint> point = pointNearKey(*graph, units, key);
    QVERIFY(point);
    QCOMPARE(int(point->index), index);
    QCOMPARE(point->sample, sample);
    QCOMPARE(point->value, std::sin(index * 0.1) * 12.5);
    QCOMPARE(units.sampleOfKey(point->key), sample);

    // A graph without points has no nearest one, and the result must be empty rather than a point
    // with index 0.
    graph->data()->clear();
    QVERIFY(!pointNearKey(*graph, units, key));
}

void ChartsTest::wheelZoomsAboutTheMouse_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<bool>("shift");
    QTest::newRow("towards the curve") << 1 << false;
    QTest::newRow("away from it") << -2 << false;
    QTest::newRow("with Shift the horizontal axis alone") << 1 << true;
}

void ChartsTest::wheelZoomsAboutTheMouse()
{
    QFETCH(int, notches);
    QFETCH(bool, shift);
    QCustomPlot chart;
    chart.resize(400, 300);
    chart.xAxis->setRange(0, 10);
    chart.yAxis->setRange(-1, 1);
    chart.replot();
    // The mouse stands away from the middle of the plot, so a zoom about the centre would change
    // the coordinates under it and fail the last two checks.
    const QPointF mouse(chart.axisRect()->left() + 100, chart.axisRect()->top() + 50);
    const double x = chart.xAxis->pixelToCoord(mouse.x());
    const double y = chart.yAxis->pixelToCoord(mouse.y());
    const QWheelEvent event = wheelAt(mouse, notches, shift ? Qt::ShiftModifier : Qt::NoModifier);
    zoomByWheel(&chart, &event);
    // One notch shrinks the range to 0.85 of its size, 10 to 8.5; two notches back divide by
    // 0.7225, 10 to about 13.84.
    const double factor = std::pow(0.85, notches);
    QCOMPARE(chart.xAxis->range().size(), 10 * factor);
    QCOMPARE(chart.yAxis->range().size(), shift ? 2.0 : 2 * factor);
    // What was under the mouse stays there.
    QCOMPARE(chart.xAxis->pixelToCoord(mouse.x()), x);
    QCOMPARE(chart.yAxis->pixelToCoord(mouse.y()), y);
}

void ChartsTest::readoutFollowsAndHides()
{
    QCustomPlot chart;
    chart.resize(400, 300);
    chart.xAxis->setRange(0, 1);
    chart.yAxis->setRange(-1, 1);
    QCPGraph *graph = chart.addGraph();
    for (int i = 0; i <= 100; ++i)
        graph->addData(i / 100.0, i / 100.0);
    chart.replot();
    const GraphUnits units = GraphUnits::byMagnitude(4.0, 100.0, false);
    // The callback gets the mouse position in chart coordinates and uses only the key, so the line
    // read depends on the horizontal place alone.
    auto *readout = new ChartReadout(&chart, [&](double key, double) {
        return QList<ReadoutLine>{*graphReadoutLine(*graph, QStringLiteral("U"), units, key)};
    });
    // Without mouse tracking a widget gets move events only while a button is held. The events
    // below are sent directly and would arrive anyway, so this is checked by itself.
    QVERIFY(chart.hasMouseTracking());

    // The height is the middle of the plot, where y is 0, while the curve is at 0.25: the marker
    // checked below must come from the curve and not from the mouse.
    QMouseEvent move(QEvent::MouseMove, QPointF(chart.xAxis->coordToPixel(0.25), chart.axisRect()->center().y()),
                     QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &move);
    QVERIFY(readout->isShown());
    QCOMPARE(readout->lines().size(), 1);
    // Key 0.25 of 100 steps is sample 25, and the drawn 0.25 times the magnitude 4 is 1; the
    // marker stays in drawn coordinates.
    QCOMPARE(readout->lines()[0].text, QStringLiteral("U   n = 25   y = 1"));
    QCOMPARE(*readout->lines()[0].marker, QPointF(0.25, 0.25));

    // Over the axis labels, outside the plot, nothing is read.
    QMouseEvent outside(QEvent::MouseMove, QPointF(2, 2), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &outside);
    QVERIFY(!readout->isShown());
    // Shows the readout again, so that the leave event has something to hide.
    QCoreApplication::sendEvent(&chart, &move);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &leave);
    QVERIFY(!readout->isShown());
}

QTEST_MAIN(ChartsTest)
#include "tst_charts.moc"
