/*
 * Draws up to five columns, each in its own chart, as one animation. Button9Click() reads the
 * lists, takes the gate and calls graphspostr(), which smooths the chosen columns, scales the
 * charts and starts one of two drivers. Each driver step extends the curves through addPoints()
 * and asks for a replot, which m_replotTimer holds to a steady rate. A run that completes, fails
 * or is aborted goes through t45e(), which releases the gate and the lists. The name labels' tool
 * tips double as the store of the curve names.
 */
#include "fiveschedulesview.h"

#include "animationdriver.h"
#include "chartreadout.h"
#include "chartzoom.h"
#include "chartstyle.h"
#include "columnlist.h"
#include "dialogs.h"
#include "numberformat.h"
#include "numberticker.h"
#include "pyramidgraph.h"
#include "smoothingcontrols.h"
#include "updown.h"
#include "windowlayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <qcustomplot.h>

namespace {

constexpr int kReplotIntervalMs = 16; // one replot per screen frame at most
constexpr int kLabelsLeft = 141;      // the label column between the controls and the charts
constexpr int kLabelsWidth = 62;
constexpr double kAxisLimit = 1.02;

// Chart k draws into the k-th of the Schedule's series colours.
const QColor kColours[FiveSchedulesView::kCharts] = {
    QColor(255, 0, 0), QColor(255, 128, 0), QColor(0, 128, 0), QColor(0, 0, 0), QColor(0, 0, 255),
};
const char *const kLabelNames[FiveSchedulesView::kCharts][2] = {
    {"Label6", "Label7"}, {"Label24", "Label25"}, {"Label26", "Label27"}, {"Label28", "Label29"}, {"Label30", "Label31"},
};

} // namespace

FiveSchedulesView::FiveSchedulesView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
    , m_state(context.state)
{
    setObjectName(QStringLiteral("TabSheet5"));
    buildControls();
    connectControls();
}

void FiveSchedulesView::buildControls()
{
    for (size_t k = 0; k < kCharts; ++k) {
        QComboBox *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("ComboBox%1").arg(5 + k));
        setUpColumnList(list);
        // The rows are 26 pixels apart, so the fifth list starts at 110 and ends at 132, just
        // above the smoothing group at 136.
        list->setGeometry(4, 6 + 26 * int(k), 130, 22);
        m_columnLists[k] = list;
    }

    auto *smoothing = new QGroupBox(QStringLiteral("Smoothing"), this);
    smoothing->setObjectName(QStringLiteral("GroupBox8"));
    smoothing->setGeometry(4, 136, 130, 76);
    m_RadioButton8 = new QRadioButton(QStringLiteral("No"), smoothing);
    m_RadioButton8->setObjectName(QStringLiteral("RadioButton8"));
    m_RadioButton8->setGeometry(8, 18, 110, 17);
    m_RadioButton9 = new QRadioButton(QStringLiteral("LSM"), smoothing);
    m_RadioButton9->setObjectName(QStringLiteral("RadioButton9"));
    m_RadioButton9->setGeometry(8, 36, 110, 17);
    m_RadioButton9->setChecked(true);
    m_RadioButton10 = new QRadioButton(QStringLiteral("Spline"), smoothing);
    m_RadioButton10->setObjectName(QStringLiteral("RadioButton10"));
    m_RadioButton10->setGeometry(8, 54, 110, 17);
    m_smoothing = new SmoothingControls(this);
    m_smoothing->setChoices({{Smoothing::No, m_RadioButton8}, {Smoothing::Lsm, m_RadioButton9},
                             {Smoothing::Spline, m_RadioButton10}});
    // The later smoothings lengthen the group; what is below it moves down.
    const int added = m_smoothing->addLaterSmoothings(smoothing, 72, 5);
    smoothing->resize(smoothing->width(), smoothing->height() + added);

    m_Label17 = new QLabel(QStringLiteral("LSM degree"), this);
    m_Label17->setObjectName(QStringLiteral("Label17"));
    m_Label17->setGeometry(6, 218 + added, 72, 18);
    m_Label19 = new QLabel(QStringLiteral("7"), this);
    m_Label19->setObjectName(QStringLiteral("Label19"));
    m_Label19->setGeometry(84, 218 + added, 22, 18);
    m_Label19->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_UpDown4 = new UpDown(1, 10, 7, this);
    m_UpDown4->setObjectName(QStringLiteral("UpDown4"));
    m_UpDown4->move(112, 216 + added);
    auto *animate = new QLabel(QStringLiteral("Animate"), this);
    animate->setObjectName(QStringLiteral("Label18"));
    animate->setGeometry(6, 242 + added, 72, 18);
    m_Label21 = new QLabel(QStringLiteral("50 ms/p"), this);
    m_Label21->setObjectName(QStringLiteral("Label21"));
    m_Label21->setGeometry(84, 242 + added, 50, 18);
    m_TrackBar4 = new QSlider(Qt::Horizontal, this);
    m_TrackBar4->setObjectName(QStringLiteral("TrackBar4"));
    m_TrackBar4->setRange(1, 100);
    // Has to agree with the 50 in Label21: valueChanged is connected later, in connectControls(),
    // so this call does not update the label.
    m_TrackBar4->setValue(50);
    m_TrackBar4->setTickPosition(QSlider::NoTicks);
    m_TrackBar4->setGeometry(4, 262 + added, 130, 20);
    m_ProgressBar4 = new QProgressBar(this);
    m_ProgressBar4->setObjectName(QStringLiteral("ProgressBar4"));
    m_ProgressBar4->setGeometry(4, 286 + added, 130, 14);
    m_ProgressBar4->setTextVisible(false);
    m_ProgressBar4->setValue(0);
    m_Button9 = new QPushButton(QStringLiteral("Construct"), this);
    m_Button9->setObjectName(QStringLiteral("Button9"));
    m_Button9->setGeometry(4, 306 + added, 130, 24);
    m_Button9->setEnabled(false);
    m_Button10 = new QPushButton(QStringLiteral("Stop"), this);
    m_Button10->setObjectName(QStringLiteral("Button10"));
    m_Button10->setGeometry(4, 334 + added, 64, 22);
    m_Button10->setEnabled(false);
    m_Button11 = new QPushButton(QStringLiteral("Abort"), this);
    m_Button11->setObjectName(QStringLiteral("Button11"));
    m_Button11->setGeometry(70, 334 + added, 64, 22);
    m_Button11->setEnabled(false);
    m_finish = new QPushButton(QStringLiteral("Finish"), this);
    m_finish->setObjectName(QStringLiteral("FinishButton9"));
    m_finish->setGeometry(4, 360 + added, 130, 22);
    m_finish->setEnabled(false);
    m_Label20 = new QLabel(timeReadoutText(0), this);
    m_Label20->setObjectName(QStringLiteral("Label20"));
    QFont timeFont = m_Label20->font();
    timeFont.setPointSize(12);
    timeFont.setBold(true);
    m_Label20->setFont(timeFont);
    m_Label20->setGeometry(4, 386 + added, 130, 24);

    // The labels first, so that charts moved to 139 pixels cover them.
    for (size_t k = 0; k < kCharts; ++k) {
        for (int which = 0; which < 2; ++which) {
            auto *label = new QLabel(this);
            label->setObjectName(QLatin1String(kLabelNames[k][which]));
            // Only the left edge and the size last; layoutForTab() sets the top.
            label->setGeometry(kLabelsLeft, 0, kLabelsWidth, 20);
            // QLabel has no click signal, so eventFilter() watches for the mouse release.
            label->installEventFilter(this);
            (which == 0 ? m_nameLabels : m_maxLabels)[k] = label;
        }
    }
    for (size_t k = 0; k < kCharts; ++k) {
        QCustomPlot *chart = makeChart(this, QStringLiteral("Chart%1").arg(4 + k));
        for (QCPAxis *axis : {chart->xAxis, chart->yAxis, chart->xAxis2, chart->yAxis2}) {
            axis->setVisible(true);
            // Off for all four axes here; showScales() below turns ticks and labels on again for
            // xAxis and yAxis, leaving xAxis2 and yAxis2 as a plain frame. It has to run after
            // this loop.
            axis->setTicks(false);
            axis->setTickLabels(false);
            axis->grid()->setVisible(false);
        }
        chart->xAxis->setRange(0, 24);
        // Set once. A construction changes the horizontal range only and fits the curve to this
        // axis by scaling it between its extremes.
        chart->yAxis->setRange(-kAxisLimit, kAxisLimit);
        chart->yAxis->grid()->setVisible(true);
        chart->yAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
        chart->xAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
        chart->yAxis->ticker()->setTickCount(4);
        auto *series = new PyramidGraph(chart->xAxis, chart->yAxis);
        series->setPen(QPen(kColours[k], 1));
        m_charts[k] = chart;
        m_series[k] = series;
        // Needs m_charts[k] and both ranges in place: the ChartZoom it creates takes them as the
        // ranges to return to.
        showScales(k);
    }

    m_smoothing->setDegreeControls(m_UpDown4, m_Label19, {m_Label17, m_Label19});

    // Timer4 steps point by point, Timer5 a spline interval at a time.
    const QString timerNames[2] = {QStringLiteral("Timer4"), QStringLiteral("Timer5")};
    // Both drivers share the same slider, progress bar and buttons. Only one is in charge at a
    // time, the one runningDriver() picks.
    for (size_t d = 0; d < m_drivers.size(); ++d) {
        AnimationDriver *driver = new AnimationDriver(timerNames[d], this);
        driver->setSpeedControl(m_TrackBar4);
        driver->setProgressBar(m_ProgressBar4);
        driver->setPauseControl(m_Button10);
        driver->setAbortControl(m_Button11);
        driver->setFinishControl(m_finish);
        driver->setGuard([this](const std::function<void()> &steps) { m_context.guarded(steps); });
        // A failure during the animation ends it the way the Abort button does, curves and labels
        // cleared.
        driver->setFailureHandler([this] { Button11Click(); });
        m_drivers[d] = driver;
    }
    // Registered while the view is built, before a construction can have taken the gate.
    m_context.gate.addStarter(m_Button9);
    m_replotTimer.setSingleShot(true);
    m_replotTimer.setInterval(kReplotIntervalMs);
}

void FiveSchedulesView::connectControls()
{
    connect(m_Button9, &QPushButton::clicked, this, m_context.guardedSlot([this] { Button9Click(); }));
    connect(m_Button10, &QPushButton::clicked, this, m_context.guardedSlot([this] { Button10Click(); }));
    connect(m_Button11, &QPushButton::clicked, this, m_context.guardedSlot([this] { Button11Click(); }));
    // The driver is looked up at the click, not when connecting, because the mode can change with
    // each construction.
    connect(m_finish, &QPushButton::clicked, this, m_context.guardedSlot([this] { runningDriver().finish(); }));
    connect(&m_replotTimer, &QTimer::timeout, this, m_context.guardedSlot([this] { replotNow(); }));
    connect(m_TrackBar4, &QSlider::valueChanged, this,
            [this](int position) { m_Label21->setText(QStringLiteral("%1 ms/p").arg(position)); });
}

// The choice rests on m_FiveSplineMode alone, so the flag may change only while neither driver
// runs. graphspostr() sets it after the gate has been taken and just before starting.
AnimationDriver &FiveSchedulesView::runningDriver() const
{
    return *m_drivers[m_FiveSplineMode ? 1 : 0];
}

bool FiveSchedulesView::isAnimating() const
{
    return runningDriver().isRunning();
}

// Has an effect only outside spline mode, so the driver not in charge is never stepped.
// Timer5Timer() is its counterpart.
void FiveSchedulesView::Timer4Timer()
{
    if (!m_FiveSplineMode)
        m_drivers[0]->step();
}

void FiveSchedulesView::Timer5Timer()
{
    if (m_FiveSplineMode)
        m_drivers[1]->step();
}

// Puts a blank item first, so item n stands for column n - 1. The items are appended: when the
// lists already hold names, call clearColumnLists() first.
void FiveSchedulesView::fillColumnLists(const QStringList &names)
{
    for (QComboBox *list : m_columnLists) {
        list->addItem(QString()); // no curve
        list->addItems(names);
        list->setCurrentIndex(0);
    }
}

// While the lists are empty chosenItem() gives -1, so Button9Click() returns without building
// anything.
void FiveSchedulesView::clearColumnLists()
{
    for (QComboBox *list : m_columnLists)
        list->clear();
}

void FiveSchedulesView::layoutForTab(QSize tab)
{
    // The charts' left edge comes from the shared state, so a change to FiveChartsLeft shows only
    // after another call of this method.
    const FiveSchedulesLayout layout = fiveSchedulesLayout(tab, m_state.FiveChartsLeft);
    for (size_t k = 0; k < kCharts; ++k) {
        m_charts[k]->setGeometry(layout.charts[k]);
        m_nameLabels[k]->move(kLabelsLeft, layout.firstLabelTops[k]);
        m_maxLabels[k]->move(kLabelsLeft, layout.secondLabelTops[k]);
    }
}

void FiveSchedulesView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}

// Takes the left button's release on either label of a chart; both lead to the same message. Other
// events go on to GraphView.
bool FiveSchedulesView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (size_t k = 0; k < kCharts; ++k) {
            if (watched == m_nameLabels[k] || watched == m_maxLabels[k]) {
                labelClick(k);
                return true;
            }
        }
    }
    return GraphView::eventFilter(watched, event);
}

void FiveSchedulesView::labelClick(size_t k)
{
    const QString name = m_nameLabels[k]->toolTip(); // the whole name; the label may show it cut
    // A line feed, then a carriage return, as the message always read.
    m_context.dialogs.message(m_context.window, name + QStringLiteral("\n\r") + name + QStringLiteral(" max = ")
                                                    + m_maxLabels[k]->text());
}

// Empties the labels. The tool tips must go too, since labelClick(), readout() and shownCurves()
// take the curve's name from them.
void FiveSchedulesView::g5abort()
{
    for (size_t k = 0; k < kCharts; ++k) {
        m_nameLabels[k]->clear();
        m_nameLabels[k]->setToolTip(QString());
        m_maxLabels[k]->clear();
    }
}

void FiveSchedulesView::setListsAndChoicesEnabled(bool enabled)
{
    for (QComboBox *list : m_columnLists)
        list->setEnabled(enabled);
    m_smoothing->setEnabled(enabled);
}

// The lists are checked before the gate is taken, so an early return has nothing to give back.
// Once begin() has succeeded, t45e() must be reached on every way out, or the controls stay
// disabled.
void FiveSchedulesView::Button9Click()
{
    std::array<int, kCharts> items{};
    for (size_t k = 0; k < kCharts; ++k) {
        items[k] = chosenItem(m_columnLists[k]);
        if (items[k] < 0)
            return; // a typed text names no column: there is nothing to build
    }
    if (!m_context.gate.begin())
        return;
    try {
        setListsAndChoicesEnabled(false);
        for (PyramidGraph *series : m_series)
            series->clearPoints();
        g5abort();
        // False means that no animation was started, so no completion callback will come and the
        // gate has to be released here.
        if (!graphspostr(items))
            t45e();
    } catch (...) {
        // The exception may come before or after the driver was started, so the driver is stopped
        // first and the controls are given back after it. The rethrow leaves reporting to the
        // caller.
        runningDriver().abort();
        t45e();
        throw;
    }
}

// Returns true only once the driver has been started; from then on the completion callback or
// Button11Click() ends the run. On false the caller has to call t45e().
bool FiveSchedulesView::graphspostr(const std::array<int, kCharts> &items)
{
    const SmoothingRequest request = m_smoothing->request();
    const bool spline = request.smoothing == Smoothing::Spline;
    // The empty first item of a list asks for no curve.
    std::vector<std::ptrdiff_t> columns;
    // Items {0, 3, 0, 1, 0} give columns {2, 0}, with resultOf[1] = 0 and resultOf[3] = 1. The
    // other entries stay 0 as well and mean nothing, so the loop below tests items[k] before using
    // them.
    std::array<size_t, kCharts> resultOf{}; // chart k's place in columns
    for (size_t k = 0; k < kCharts; ++k) {
        if (items[k] != 0) {
            resultOf[k] = columns.size();
            columns.push_back(items[k] - 1);
        }
    }
    const auto smoothed = m_context.smoothColumns(columns, request);
    if (!smoothed)
        return false;

    // Collected first and handed to the series after the loop, so a column that fails returns
    // before any series has received a curve.
    std::array<GraphCurve, kCharts> curves;
    size_t longestCurve = 0;
    for (size_t k = 0; k < kCharts; ++k) {
        if (items[k] == 0)
            continue;
        const ViewContext::SharedColumn &result = (*smoothed)[resultOf[k]];
        const SmoothedColumn &column = *result;
        if (!column.ok()) {
            m_context.tell(column);
            return false;
        }
        const QString name = m_columnLists[k]->itemText(items[k]);
        // The label column is narrow: the name is cut with an ellipsis there, whole in the tool tip.
        m_nameLabels[k]->setText(m_nameLabels[k]->fontMetrics().elidedText(name, Qt::ElideRight, kLabelsWidth));
        m_nameLabels[k]->setToolTip(name);
        m_maxLabels[k]->setText(numberformat::format(column.sampleExtremes.max));
        const size_t points = column.pointCount();
        const CurveExtremes &extremes = column.valueExtremes;
        // Has to be set before showScales(k), which passes these units to the axis labels.
        m_units[k] = GraphUnits::betweenExtremes(extremes.max, extremes.min, 1.0, spline);
        // The order matters. Undoing the zoom first brings back the full vertical range; otherwise
        // keepCurrentRanges() would take a zoomed one, say 0 to 0.5, as the range to return to.
        // The new horizontal range is then set and kept with it.
        m_zooms[k]->undoZoom();
        // 25 points give a range of 0 to 24, or 0 to 25 for a spline.
        m_charts[k]->xAxis->setRange(0, double(spline ? points : points - 1));
        m_zooms[k]->keepCurrentRanges();
        showScales(k);
        // The vertical grid lines, hidden by buildControls(), appear with the chart's first curve.
        m_charts[k]->xAxis->grid()->setVisible(true);
        m_charts[k]->replot(QCustomPlot::rpQueuedReplot);
        // Each chart maps its curve between the curve's extremes.
        curves[k] = {result, column.values(), 1.0,
                     {CurveScale::Kind::BetweenExtremes, 0.0, extremes.max, extremes.min}};
        longestCurve = std::max(longestCurve, points);
    }
    // Still zero when all five lists stand on their blank item: there is nothing to animate.
    if (longestCurve == 0)
        return false;
    // Runs over all five charts, so one without a column receives an empty GraphCurve.
    for (size_t k = 0; k < kCharts; ++k)
        m_series[k]->setCurve(curves[k]);

    m_state.SampleCount = longestCurve;
    // Must come before the next statement, where runningDriver() uses it to choose the driver to
    // start.
    m_FiveSplineMode = spline;
    runningDriver().start(
        longestCurve, spline ? AnimationDriver::Stepping::SplineIntervals : AnimationDriver::Stepping::Points,
        [this](size_t, size_t to) {
            // Runs on the driver's steps, which count along the longest curve. Only the end of the
            // step is used, as showPoints() is given the new end alone.
            m_Label20->setText(timeReadoutText(runningDriver().samplePosition()));
            addPoints(to);
            requestReplot();
        },
        [this] { t45e(); });
    return true;
}

void FiveSchedulesView::addPoints(size_t to)
{
    // A shorter curve stops at its own end.
    for (PyramidGraph *series : m_series)
        series->showPoints(to);
}

// The common end of a run. It may be called when the gate is already free, because end() then does
// nothing. The replot brings out points still waiting for m_replotTimer.
void FiveSchedulesView::t45e()
{
    m_context.gate.end();
    setListsAndChoicesEnabled(true);
    replotNow();
}

void FiveSchedulesView::Button10Click()
{
    runningDriver().pauseOrResume();
}

// Does nothing once a run has ended, so a finished picture stays. During a run it stops the driver
// before t45e() frees the controls, then empties the curves, the time and the labels.
void FiveSchedulesView::Button11Click()
{
    if (!isAnimating())
        return;
    runningDriver().abort();
    t45e();
    for (PyramidGraph *series : m_series)
        series->clearPoints();
    m_Label20->setText(timeReadoutText(0));
    g5abort();
    replotNow();
}

void FiveSchedulesView::abortAnimation()
{
    Button11Click();
}

// A running timer is left alone. Restarting it would put the drawing off again and again when
// steps come faster than 16 ms; with a step each millisecond, some 16 steps share one replot.
void FiveSchedulesView::requestReplot()
{
    if (!m_replotTimer.isActive())
        m_replotTimer.start();
}

// Cancels the waiting replot, which this one replaces. Queued replots of a chart merge, so calls
// in quick succession cost one drawing.
void FiveSchedulesView::replotNow()
{
    m_replotTimer.stop();
    for (QCustomPlot *chart : m_charts)
        chart->replot(QCustomPlot::rpQueuedReplot);
}

void FiveSchedulesView::setFatLines(bool fat)
{
    // The pen is replaced whole, so the chart's colour has to be given again with the width.
    for (size_t k = 0; k < kCharts; ++k)
        m_series[k]->setPen(QPen(kColours[k], fat ? 2 : 1));
    replotNow();
}

void FiveSchedulesView::setPropertiesShown(bool shown)
{
    // The labels take up 141 to 203, so charts starting at 204 leave them in view and charts
    // starting at 139 cover them. The state must be set before layoutForTab() reads it.
    m_state.FiveChartsLeft = shown ? 204 : 139;
    layoutForTab(size());
}

void FiveSchedulesView::setTimeShown(bool shown)
{
    m_Label20->setVisible(shown);
}

// The first call for a chart, from buildControls(), also attaches its zoom, pop-up and readout.
// Later calls only renew the units, so nothing is attached twice.
void FiveSchedulesView::showScales(size_t k)
{
    QCustomPlot *chart = m_charts[k];
    if (!m_zooms[k]) {
        // Each chart reads in its curve's own units and in samples.
        for (QCPAxis *axis : {chart->xAxis, chart->yAxis}) {
            axis->setTicks(true);
            axis->setTickLabels(true);
        }
        m_zooms[k] = new ChartZoom(chart);
        // Created with the first chart and shared by all five.
        if (!m_popup) {
            // The charts' pop-up takes the curves or the picture out.
            m_popup = new QMenu(this);
            m_popup->addAction(m_context.actions.ExportCurvesAction);
            m_popup->addAction(m_context.actions.CopyChartAction);
        }
        usePopup(chart, m_popup);
        new ChartReadout(chart, [this](double key, double) { return readout(key); });
    }
    const GraphUnits &units = m_units[k];
    // Only the tickers learn the conversion to the curve's units; the axis ranges stay as they
    // are.
    numberTicker(chart->yAxis)->setUnits(units.valueScale, units.valueOffset);
    numberTicker(chart->xAxis)->setUnits(units.samplesPerKey(), units.sampleAtKeyZero());
}

QList<ReadoutLine> FiveSchedulesView::readout(double key) const
{
    // Every chart steps alike, so one key is the same moment on all five.
    QList<ReadoutLine> lines;
    for (size_t k = 0; k < kCharts; ++k) {
        // A chart for which graphReadoutLine() gives no line is left out, so the list can hold
        // fewer than five entries or none.
        if (std::optional<ReadoutLine> line = graphReadoutLine(*m_series[k], m_nameLabels[k]->toolTip(), m_units[k], key))
            lines.append(*line);
    }
    return lines;
}

// Lists the curves in chart order and passes over charts without points, so a place in the result
// is not a chart number.
std::vector<ExportColumn> FiveSchedulesView::shownCurves() const
{
    std::vector<ExportColumn> curves;
    for (size_t k = 0; k < kCharts; ++k) {
        const PyramidGraph *series = m_series[k];
        if (series->pointCount() == 0)
            continue;
        // The column's own values, which stay alive with the copy of the curve.
        const GraphCurve curve = series->curve();
        // The function captures the curve by value and not the series, so calling it later does
        // not reach back into the chart.
        curves.push_back({m_nameLabels[k]->toolTip(), series->pointCount(),
                          [curve](size_t i) { return curve.values[i]; }});
    }
    return curves;
}
