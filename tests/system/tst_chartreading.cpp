/*
 * Constructs curves from small known columns in a shown main window and checks what the charts
 * tell the user: read-out texts, axis units, the legend, zoom ranges and the place of the names.
 * Curves are drawn scaled to about -1 ... 1, so the tests keep going between drawn coordinates and
 * the column's own numbers. ChartFixture opens the table and shows the window; construct() then
 * clicks a Construct button and lays the chart out, and after that readAt() or a mouse event can
 * address it in pixels. Each test row builds a fixture of its own, so no choice of graph, scale or
 * zoom passes to the next.
 */
#include "chartreadout.h"
#include "chartzoom.h"
#include "database.h"
#include "fiveschedulesview.h"
#include "graphlegend.h"
#include "graphpoints.h"
#include "numberformat.h"
#include "numberticker.h"
#include "phaseview.h"
#include "portraitcharts.h"
#include "pseudophaseview.h"
#include "pyramidgraph.h"
#include "scheduleview.h"
#include "smoothedcolumn.h"
#include "trajectorycurve.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// A main window with a table, shown at a size of its own, so that the charts
// have their pixels.
struct ChartFixture : WindowFixture
{
    explicit ChartFixture(const QList<QStringList> &columns, QSize size = QSize(1100, 750))
    {
        window->FormCreate({writeDataBase(QStringLiteral("run.tsdb"), columns)});
        window->resize(size);
        window->show();
        // Mapping a coordinate to a pixel needs a laid-out chart, hence the wait. A failed QVERIFY
        // leaves just the constructor, with the failure recorded.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QCustomPlot *chart(const char *name) { return find<QCustomPlot>(name); }
    // Shows tab, constructs with its Construct button and lays the chart out.
    void construct(QWidget *tab, const char *button, QCustomPlot *shown)
    {
        // The tab comes to the front first, so that its chart has its real size when replot()
        // computes the axis rectangle that readAt() relies on.
        window->pageControl().setCurrentWidget(tab);
        find<QPushButton>(button)->click();
        shown->replot();
    }
    // The read-out for the mouse over (key, value) of a chart.
    QStringList readAt(QCustomPlot *chart, double key, double value)
    {
        ChartReadout *readout = chart->findChild<ChartReadout *>();
        // showAt() takes a position in the widget, so the chart coordinates go through the axes.
        // They are the drawn coordinates, whatever units the axis labels show.
        readout->showAt(QPointF(chart->xAxis->coordToPixel(key), chart->yAxis->coordToPixel(value)));
        QStringList texts;
        for (const ReadoutLine &line : readout->lines())
            texts << line.text;
        return texts;
    }
    void check(const char *radio) { find<QRadioButton>(radio)->setChecked(true); }
    void clickLegendEntry(QCustomPlot *chart, int item)
    {
        // The replot gives the legend items their rectangles; before it a newly added item has no
        // place to click. The item number counts the legend's entries, which equal the slots as
        // long as the slots in use have no gap.
        chart->replot();
        QTest::mouseClick(chart, Qt::LeftButton, {}, chart->legend->item(item)->rect().center());
    }
};

QStringList column(const QString &name, const QStringList &values)
{
    return QStringList{name} + values;
}


} // namespace

// Qt Test runs the private slots in this order; one whose name ends in _data fills the rows for
// the slot of the same name and is not a test itself.
class ChartReadingTest : public QObject
{
    Q_OBJECT
private slots:
    void scheduleReadout_data();
    void scheduleReadout();
    void legendChoosesTheScale();
    void portraitReadsInItsUnits();
    void fiveSchedulesReadTogether();
    void wheelAndDoubleClick();
    void portraitAxisNamesStayOutsideThePlot_data();
    void portraitAxisNamesStayOutsideThePlot();
    void fiveNamesAreElided();
};

void ChartReadingTest::scheduleReadout_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("derivative");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<double>("key"); // where the mouse is, on the chart's 0 ... 1
    QTest::addColumn<QString>("line");

    // Five samples lie along 0 ... 1, so a key stands for sample 4 * key: 0.5 gives 2, 0.6 gives
    // 2,4 and so 2 again, 0.99 gives 3,96 and so 4. The sample -6 is drawn at -6 / 12,5 = -0,48
    // and must come back as -6.
    const QStringList five{"0", "3", "-6", "9", "12,5"};
    // Drawn divided by 12,5, read out in the column's units.
    QTest::newRow("a sample drawn as it is") << "RadioButton3" << false << five << 0.5 << "U   n = 2   y = -6";
    QTest::newRow("the mouse between two samples reads the nearer")
        << "RadioButton3" << false << five << 0.6 << "U   n = 2   y = -6";
    QTest::newRow("near the end, the last sample") << "RadioButton3" << false << five << 0.99 << "U   n = 4   y = 12,5";
    // Samples 0, 1, 0: the spline's 100 points at x = p / 100 stand for
    // samples (p + 1) / 50; S(0,02) = 0,029996, S'(0,02) = 1,4994.
    const QStringList hump{"0", "1", "0"};
    // Between samples 0 and 1 the natural spline through 0, 1, 0 is S(t) = 1,5t - 0,5t³, so
    // S(0,02) = 0,03 - 0,000004 = 0,029996.
    QTest::newRow("the spline's first point, between samples")
        << "RadioButton2" << false << hump << 0.0 << "U-S   n = 0,02   y = 0,029996";
    // Here p = 49: the point is drawn at x = 0,49 and stands for sample (49 + 1) / 50 = 1, where
    // the spline passes through the value 1.
    QTest::newRow("the spline's 50th point is the middle sample")
        << "RadioButton2" << false << hump << 0.49 << "U-S   n = 1   y = 1";
    // S'(t) = 1,5 - 1,5t², so at 0,02 it is 1,5 - 0,0006 = 1,4994. The name in the line changes
    // with the curve: U-S for the spline, d(U-S) for its derivative.
    QTest::newRow("the spline's derivative, unscaled from 1,5")
        << "RadioButton2" << true << hump << 0.0 << "d(U-S)   n = 0,02   y = 1,4994";
}

void ChartReadingTest::scheduleReadout()
{
    QFETCH(QString, radio);
    QFETCH(bool, derivative);
    QFETCH(QStringList, values);
    QFETCH(double, key);
    QFETCH(QString, line);
    ChartFixture f({column(QStringLiteral("U"), values)});
    // The temporary byte array lives to the end of this statement, as long as check() needs the
    // pointer. The choices are made before construct(), whose click draws with them.
    f.check(radio.toLatin1().constData());
    f.find<QCheckBox>("CheckBox5")->setChecked(derivative);
    QCustomPlot *chart = f.chart("Chart1");
    f.construct(&f.window->scheduleView(), "consGraph", chart);
    // The mouse height 0.3 lies on none of the expected points, so the line has to follow from the
    // key alone.
    QCOMPARE(f.readAt(chart, key, 0.3), QStringList{line});
}

void ChartReadingTest::legendChoosesTheScale()
{
    // The largest absolute values are 10 in A and 1000 in B, so the vertical scale tells which
    // graph was chosen. The three constructs below fill slot 0 with A, slot 1 with B and slot 2
    // with A smoothed.
    ChartFixture f({column("A", {"1", "-10", "4", "2", "3", "1", "0", "-1", "2", "5"}),
                    column("B", {"1000", "-500", "250", "0", "1", "2", "3", "4", "5", "6"})});
    ScheduleView &view = f.window->scheduleView();
    QCustomPlot *chart = f.chart("Chart1");
    auto *list = f.find<QComboBox>("ComboBox1");
    f.check("RadioButton3");
    f.construct(&view, "consGraph", chart);
    list->setCurrentIndex(1);
    f.construct(&view, "consGraph", chart);
    f.check("RadioButton1");
    list->setCurrentIndex(0);
    f.construct(&view, "consGraph", chart);

    // Only the slots in use, the LSM's with its degree.
    QCOMPARE(chart->legend->itemCount(), 3);
    QCOMPARE(view.legend().entry(0), QStringLiteral("A"));
    QCOMPARE(view.legend().entry(2), QStringLiteral("A-L, degree 7"));
    NumberTicker *vertical = numberTicker(chart->yAxis);
    NumberTicker *bottom = numberTicker(chart->xAxis);
    // Scale 1 shows the numbers as drawn, which is the state while no graph is chosen.
    QCOMPARE(vertical->scale(), 1.0);
    QCOMPARE(bottom->scale(), 9.0); // the last graph's ten samples along 0 ... 1
    const QList<QPointF> drawn = graphPoints(view.series(1));

    // A click on an entry chooses its graph for the axis labels, here B with 1000; a second click
    // on the same entry lets it go, and slot -1 stands for no choice.
    f.clickLegendEntry(chart, 1);
    QCOMPARE(view.legend().scaleSlot(), 1);
    QCOMPARE(vertical->scale(), 1000.0);
    QCOMPARE(graphPoints(view.series(1)), drawn); // the drawing is as it was
    f.clickLegendEntry(chart, 1);
    QCOMPARE(view.legend().scaleSlot(), -1);
    QCOMPARE(vertical->scale(), 1.0);

    // The pop-up's "Scale" menu lists the drawing's own scale and the graphs.
    auto *popup = f.find<QMenu>("PopupMenu1");
    // The pop-up is not opened here, so its signal is sent by hand before the Scale menu is looked
    // at.
    emit popup->aboutToShow();
    auto *scales = f.find<QMenu>("ScaleMenu");
    // The drawing's own scale comes first and then the three graphs, so action k stands for slot k
    // - 1: action 1 chooses slot 0, which is A, with scale 10.
    QCOMPARE(scales->actions().size(), 4);
    scales->actions()[1]->trigger();
    QCOMPARE(view.legend().scaleSlot(), 0);
    QCOMPARE(vertical->scale(), 10.0);

    // Undo takes the chosen graph away only when it is the last; Clear always.
    f.action("UndoAction")->trigger();
    // Undo removed slot 2 while slot 0 was the chosen one, so the choice stays.
    QCOMPARE(chart->legend->itemCount(), 2);
    QCOMPARE(view.legend().scaleSlot(), 0);
    f.action("ClearAction")->trigger();
    QCOMPARE(chart->legend->itemCount(), 0);
    QCOMPARE(chart->legend->borderPen().style(), Qt::NoPen); // no empty box in the corner
    QCOMPARE(view.legend().scaleSlot(), -1);
    QCOMPARE(vertical->scale(), 1.0);
    QVERIFY(!chart->xAxis->tickLabels());
}

void ChartReadingTest::portraitReadsInItsUnits()
{
    ChartFixture f({signalColumn("U", 60)});
    PhaseView &view = f.window->phaseView();
    QCustomPlot *chart = f.chart("Chart2");
    f.construct(&view, "Button5", chart);
    // A default request smooths the way the untouched controls do, so this second calculation
    // gives the extremes and values to expect from the chart.
    SmoothingRequest request;
    const SmoothedColumn curve = smoothColumn(f.window->table(), 0, request);
    const double xMaxAbs = curve.valueExtremes.maxAbs;
    const double yMaxAbs = curve.derivativeExtremes.maxAbs;
    QCOMPARE(numberTicker(chart->xAxis)->scale(), xMaxAbs);
    QCOMPARE(numberTicker(chart->yAxis)->scale(), yMaxAbs);
    QVERIFY(chart->xAxis->tickLabels() && chart->yAxis->tickLabels());
    // The point need not lie on the curve: the portrait reads the mouse position itself, each
    // coordinate multiplied by its axis's largest absolute value.
    const QStringList lines = f.readAt(chart, 0.5, -0.25);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], readoutValueText(QStringLiteral("U-LSM"), 0.5 * xMaxAbs));
    QCOMPARE(lines[1], readoutValueText(QStringLiteral("d(U-LSM)"), -0.25 * yMaxAbs));

    // The time chart reads both curves at a sample, in their units.
    view.setTimeChartVisible(true);
    // The time chart takes room from the portrait, so the page is laid out anew before the curve
    // is constructed and read.
    f.window->FormResize();
    f.construct(&view, "Button5", chart);
    QCustomPlot *time = view.charts().timeChart();
    time->replot();
    // On this chart the key is the sample number itself, not a share of 0 ... 1, so 10.0 is sample
    // 10, counted from 0.
    const QStringList timeLines = f.readAt(time, 10.0, 0.0);
    QCOMPARE(timeLines.size(), 2);
    QCOMPARE(timeLines[0], QStringLiteral("U-LSM   n = 10   y = ") + numberformat::format(curve.values()[10]));
}

void ChartReadingTest::fiveSchedulesReadTogether()
{
    ChartFixture f({column("A", {"10", "12", "14", "16", "18"}), column("B", {"-1", "-3", "-2", "-4", "-5"})});
    FiveSchedulesView &view = f.window->fiveSchedulesView();
    f.find<QComboBox>("ComboBox5")->setCurrentIndex(1);
    // Both lists keep index 0 for no column, so 1 is A and 2 is B.
    f.find<QComboBox>("ComboBox6")->setCurrentIndex(2);
    f.check("RadioButton8");
    f.construct(&view, "Button9", view.chart(0));
    // Construct starts an animation; finishing it here makes the read-out independent of how far
    // the drawing has come.
    f.find<QPushButton>("FinishButton9")->click();
    QVERIFY(!view.isAnimating());
    view.chart(0)->replot();
    // Every curve's value at the sample under the mouse, on any of the charts.
    QCOMPARE(f.readAt(view.chart(0), 3.0, 0.0), (QStringList{"A   n = 3   y = 16", "B   n = 3   y = -4"}));
    // Each chart's vertical axis in its curve's units: A between 10 and 18.
    QCOMPARE(numberTicker(view.chart(0)->yAxis)->toUnits(-1.0), 10.0);
    QCOMPARE(numberTicker(view.chart(0)->yAxis)->toUnits(1.0), 18.0);
}

void ChartReadingTest::wheelAndDoubleClick()
{
    ChartFixture f({signalColumn("U", 40)});
    QCustomPlot *chart = f.chart("Chart1");
    f.construct(&f.window->scheduleView(), "consGraph", chart);
    const QPoint mouse = chart->axisRect()->rect().center();
    // A wheel notch is 120 units, so 240 is two notches forward.
    QWheelEvent wheel(mouse, chart->mapToGlobal(mouse), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent() delivers the event before it returns, so the ranges can be checked at once.
    QCoreApplication::sendEvent(chart, &wheel);
    QVERIFY(chart->xAxis->range().size() < 1.0);
    // The full vertical range is -1.01 ... 1.01, a size of 2.02, so anything smaller means that
    // the axis was zoomed.
    QVERIFY(chart->yAxis->range().size() < 2.02);
    QVERIFY(!chart->item(0)->visible()); // zoomed: the zero line goes, as for a rectangle
    QTest::mouseDClick(chart, Qt::LeftButton, {}, mouse);
    QCOMPARE(chart->xAxis->range(), QCPRange(0, 1));
    QCOMPARE(chart->yAxis->range(), QCPRange(-1.01, 1.01));
    QVERIFY(chart->item(0)->visible());

    // The five schedules zoom too, and the next Construct shows the whole curve.
    FiveSchedulesView &five = f.window->fiveSchedulesView();
    f.find<QComboBox>("ComboBox5")->setCurrentIndex(1);
    f.construct(&five, "Button9", five.chart(0));
    f.find<QPushButton>("FinishButton9")->click();
    const QPoint middle = five.chart(0)->axisRect()->rect().center();
    QWheelEvent shifted(middle, five.chart(0)->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(five.chart(0), &shifted);
    // Forty samples give the keys 0 ... 39, so the whole curve has a range of size 39.
    QVERIFY(five.chart(0)->xAxis->range().size() < 39.0);
    QCOMPARE(five.chart(0)->yAxis->range().size(), 2.04); // Shift: the horizontal axis alone
    f.construct(&five, "Button9", five.chart(0));
    QCOMPARE(five.chart(0)->xAxis->range(), QCPRange(0, 39));
}

void ChartReadingTest::portraitAxisNamesStayOutsideThePlot_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("timeChart");
    QTest::newRow("the smallest window") << QSize(800, 500) << false;
    QTest::newRow("the smallest window, time chart shown") << QSize(800, 500) << true;
    QTest::newRow("a large window, time chart shown") << QSize(1600, 1000) << true;
}

void ChartReadingTest::portraitAxisNamesStayOutsideThePlot()
{
    QFETCH(QSize, size);
    QFETCH(bool, timeChart);
    ChartFixture f({signalColumn("Voltage of the long name", 60)}, size);
    PhaseView &view = f.window->phaseView();
    view.setTimeChartVisible(timeChart);
    view.charts().setLegendVisible(true);
    f.window->FormResize();
    QCustomPlot *chart = f.chart("Chart2");
    f.construct(&view, "Button5", chart);
    chart->replot();
    const QRect plot = chart->axisRect()->rect();
    // A label's geometry is in its parent's coordinates and is compared here with rectangles of
    // the chart, so the check rests on the labels being placed within the chart itself.
    for (const char *name : {"Label1", "Label2"}) {
        const QRect label = f.find<QLabel>(name)->geometry();
        QVERIFY2(!label.intersects(plot), name);
        QVERIFY2(!label.intersects(chart->legend->outerRect()), name);
        QVERIFY2(chart->rect().contains(label), name);
    }
}

void ChartReadingTest::fiveNamesAreElided()
{
    const QString name = QStringLiteral("Temperature of the second bearing");
    ChartFixture f({column(name, {"1", "2", "3"})});
    FiveSchedulesView &five = f.window->fiveSchedulesView();
    f.find<QComboBox>("ComboBox5")->setCurrentIndex(1);
    f.check("RadioButton8");
    f.construct(&five, "Button9", five.chart(0));
    auto *label = f.find<QLabel>("Label6");
    // U+2026 is the ellipsis that ends a shortened name. FinishButton9 is not pressed, so the
    // label has to be ready as soon as Construct returns.
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(label->toolTip(), name);
    // Clicking the label tells the whole name.
    QTest::mouseClick(label, Qt::LeftButton);
    // The message gives the full name on a line of its own and again in front of the maximum,
    // though the label shows it shortened.
    QVERIFY(f.dialogs.messages.last().startsWith(name + QStringLiteral("\n\r") + name + QStringLiteral(" max = ")));
}

QTEST_MAIN(ChartReadingTest)
#include "tst_chartreading.moc"
