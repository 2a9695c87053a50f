/*
 * Runs a chart tab that holds up to six curves, each in a slot of its own. m_state.SeriesSlot
 * counts the finished graphs and so is also the index of the next free slot. consGraphClick takes
 * the gate, smooths the chosen column and hands it to graph(), which draws it at once or starts an
 * animation; either way endConstruction gives the gate back and graphAdded then raises the count.
 * Undo, Redo, Clear and replay work on the same count, the project log and the Last values in
 * m_state. While a construction holds the gate, Undo, Redo and Clear do nothing.
 */
#include "scheduleview.h"

#include "animationdriver.h"
#include "chartstyle.h"
#include "chartzoom.h"
#include "columnlist.h"
#include "dialogs.h"
#include "graphlegend.h"
#include "numberformat.h"
#include "pyramidgraph.h"
#include "ribbon3dlayer.h"
#include "smoothingcontrols.h"
#include "tvl.h"
#include "updown.h"
#include "windowlayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <qcustomplot.h>

namespace {

constexpr int kSlots = kScheduleSlots;
constexpr int kReplotIntervalMs = 16; // one replot per screen frame at most

const QColor kSlotColours[kSlots] = {
    QColor(255, 0, 0), QColor(255, 128, 0), QColor(0, 128, 0),
    QColor(0, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255),
};
const char *const kSlotNames[kSlots] = {"Series1", "Series7", "Series2", "Series3", "Series4", "Series5"};

} // namespace

ScheduleView::ScheduleView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
    , m_state(context.state)
{
    setObjectName(QStringLiteral("TabSheet2"));
    // connectControls uses the widgets, the animation driver and the zoom object that
    // buildControls makes, so the order is fixed.
    buildControls();
    connectControls();
}

void ScheduleView::buildControls()
{
    m_ComboBox1 = new QComboBox(this);
    m_ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    setUpColumnList(m_ComboBox1);
    m_ComboBox1->setGeometry(4, 6, 130, 22);

    auto *smoothingGroup = new QGroupBox(QStringLiteral("Smoothing"), this);
    smoothingGroup->setObjectName(QStringLiteral("GroupBox5"));
    smoothingGroup->setGeometry(4, 32, 130, 76);
    m_RadioButton3 = new QRadioButton(QStringLiteral("No"), smoothingGroup);
    m_RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    m_RadioButton3->setGeometry(8, 18, 110, 17);
    m_RadioButton1 = new QRadioButton(QStringLiteral("LSM"), smoothingGroup);
    m_RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    m_RadioButton1->setGeometry(8, 36, 110, 17);
    m_RadioButton1->setChecked(true);
    m_RadioButton2 = new QRadioButton(QStringLiteral("Spline"), smoothingGroup);
    m_RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    m_RadioButton2->setGeometry(8, 54, 110, 17);
    m_smoothing = new SmoothingControls(this);
    m_smoothing->setChoices({{Smoothing::No, m_RadioButton3}, {Smoothing::Lsm, m_RadioButton1},
                             {Smoothing::Spline, m_RadioButton2}});
    // The later smoothings lengthen the group; what is below it moves down.
    const int added = m_smoothing->addLaterSmoothings(smoothingGroup, 72, 1);
    smoothingGroup->resize(smoothingGroup->width(), smoothingGroup->height() + added);

    // The lower part (speed and progress) shows only while "Animate:" is ticked.
    m_GroupBox2 = new QGroupBox(this);
    m_GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // Height 102 hides the slider at y 104 and the progress row below it, since a child is clipped
    // to its parent; CheckBox1Click makes the box 149 high to show them.
    m_GroupBox2->setGeometry(4, 112 + added, 130, 102);
    m_consGraph = new QPushButton(QStringLiteral("Construct"), m_GroupBox2);
    m_consGraph->setObjectName(QStringLiteral("consGraph"));
    m_consGraph->setGeometry(5, 8, 72, 24);
    m_consGraph->setEnabled(false);
    auto *clear = new QPushButton(m_GroupBox2);
    clear->setObjectName(QStringLiteral("BClear"));
    clear->setGeometry(79, 8, 46, 24);
    m_CheckBox5 = new QCheckBox(QStringLiteral("Derivative"), m_GroupBox2);
    m_CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
    m_CheckBox5->setGeometry(6, 36, 84, 18);
    m_Label11 = new QLabel(QStringLiteral("7"), m_GroupBox2);
    m_Label11->setObjectName(QStringLiteral("Label11"));
    m_Label11->setGeometry(92, 36, 16, 18);
    m_Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_UpDown2 = new UpDown(1, 10, 7, m_GroupBox2);
    m_UpDown2->setObjectName(QStringLiteral("UpDown2"));
    m_UpDown2->move(109, 34);
    m_CheckBox1 = new QCheckBox(QStringLiteral("Animate:"), m_GroupBox2);
    m_CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_CheckBox1->setGeometry(6, 56, 76, 18);
    m_Label12 = new QLabel(QStringLiteral("50 ms/p"), m_GroupBox2);
    m_Label12->setObjectName(QStringLiteral("Label12"));
    m_Label12->setGeometry(82, 56, 46, 18);
    auto *abort = new QPushButton(m_GroupBox2);
    abort->setObjectName(QStringLiteral("Button1"));
    abort->setGeometry(5, 76, 59, 22);
    auto *startStop = new QPushButton(m_GroupBox2);
    startStop->setObjectName(QStringLiteral("BStartStop"));
    startStop->setGeometry(66, 76, 59, 22);
    m_TrackBar1 = new QSlider(Qt::Horizontal, m_GroupBox2);
    m_TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    m_TrackBar1->setRange(1, 100);
    // m_Label12 already reads 50 to match: valueChanged is connected later, so this call does not
    // update the label.
    m_TrackBar1->setValue(50);
    m_TrackBar1->setTickPosition(QSlider::NoTicks);
    m_TrackBar1->setGeometry(5, 104, 120, 20);
    m_ProgressBar1 = new QProgressBar(m_GroupBox2);
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // "Finish" beside the progress bar, shown with it while "Animate:" is ticked.
    m_ProgressBar1->setGeometry(5, 128, 62, 14);
    m_finish = new QPushButton(QStringLiteral("Finish"), m_GroupBox2);
    m_finish->setObjectName(QStringLiteral("BFinish"));
    m_finish->setGeometry(69, 124, 56, 21);
    m_finish->setEnabled(false);
    m_ProgressBar1->setTextVisible(false);
    m_ProgressBar1->setValue(0);

    // Buttons bound to actions follow their caption and state.
    auto bindButton = [](QPushButton *button, QAction *action) {
        // Called once by hand for the present state, because changed() reports later changes only.
        // With the button as context, the connection ends when the button is destroyed.
        auto sync = [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        };
        sync();
        connect(action, &QAction::changed, button, sync);
        connect(button, &QPushButton::clicked, action, [action] { executeAction(action); });
    };
    bindButton(abort, m_context.actions.AbortAction);
    bindButton(startStop, m_context.actions.SSAction);
    bindButton(clear, m_context.actions.ClearAction);

    m_GroupBox3 = new QGroupBox(QStringLiteral("Schedule info"), this);
    m_GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    m_GroupBox3->setGeometry(4, 218 + added, 130, 74);
    m_Label4 = new QLabel(m_GroupBox3);
    m_Label4->setObjectName(QStringLiteral("Label4"));
    m_Label4->setGeometry(6, 18, 120, 32);
    m_Label4->setWordWrap(true);
    m_Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Label5 = new QLabel(m_GroupBox3);
    m_Label5->setObjectName(QStringLiteral("Label5"));
    m_Label5->setGeometry(6, 52, 120, 18);

    m_chart = makeChart(this, QStringLiteral("Chart1"));
    m_chart->move(138, 0);
    // The bottom axis is the zero line at mid height; the frame carries no ticks.
    m_chart->xAxis->setRange(0, 1);
    m_chart->xAxis->setTicks(false);
    m_chart->xAxis->setTickLabels(false);
    m_chart->xAxis->grid()->setVisible(false);
    m_chart->xAxis2->setVisible(true);
    m_chart->xAxis2->setTicks(false);
    m_chart->xAxis2->setTickLabels(false);
    m_chart->yAxis2->setVisible(true);
    m_chart->yAxis2->setTicks(false);
    m_chart->yAxis2->setTickLabels(false);
    // Curves are scaled to -1 ... 1; the extra 0.01 keeps a line at an extreme off the frame.
    m_chart->yAxis->setRange(-1.01, 1.01);
    QFont italic = m_chart->yAxis->tickLabelFont();
    italic.setItalic(true);
    m_chart->yAxis->setTickLabelFont(italic);
    m_chart->yAxis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
    m_zeroLine = new QCPItemStraightLine(m_chart);
    m_zeroLine->point1->setCoords(0, 0);
    m_zeroLine->point2->setCoords(1, 0);
    m_zeroLine->setPen(QPen(Qt::black));
    m_chart->legend->setVisible(true);
    m_chart->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    for (int slot = 0; slot < kSlots; ++slot) {
        auto *series = new PyramidGraph(m_chart->xAxis, m_chart->yAxis);
        series->setObjectName(QLatin1String(kSlotNames[slot]));
        series->setPen(QPen(kSlotColours[slot], 1));
        series->setName(QStringLiteral(" "));
        series->setLineStyle(QCPGraph::lsLine);
        m_series[size_t(slot)] = series;
    }
    m_zoom = new ChartZoom(m_chart);
    m_ribbons = new Ribbon3DLayer(m_chart, {m_series.begin(), m_series.end()});

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(m_context.actions.UndoAction);
    m_popup->addAction(m_context.actions.RedoAction);
    m_popup->addAction(m_context.actions.ClearAction);
    m_popup->addAction(m_context.actions.AbortAction);
    m_popup->addAction(m_context.actions.SSAction);
    m_popup->addSeparator();
    m_popup->addAction(m_context.actions.ExportCurvesAction);
    m_popup->addAction(m_context.actions.CopyChartAction);
    m_chart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_chart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_chart->mapToGlobal(pos)); });
    m_legend = new GraphLegend(m_chart, {m_series[0], m_series[1], m_series[2], m_series[3], m_series[4], m_series[5]},
                               m_popup, [this](const std::function<void()> &choice) { m_context.guarded(choice); });

    m_smoothing->setDegreeControls(m_UpDown2, m_Label11, {m_Label11});
    m_smoothing->setDerivativeBox(m_CheckBox5);

    m_context.gate.addStarter(m_consGraph);
    m_Timer1 = new AnimationDriver(QStringLiteral("Timer1"), this);
    m_Timer1->setSpeedControl(m_TrackBar1);
    m_Timer1->setProgressBar(m_ProgressBar1);
    m_Timer1->setPauseControl(m_context.actions.SSAction);
    m_Timer1->setAbortControl(m_context.actions.AbortAction);
    m_Timer1->setFinishControl(m_finish);
    m_Timer1->setGuard([this](const std::function<void()> &steps) { m_context.guarded(steps); });
    // A step that fails takes the same path as Abort, which frees the gate and clears the
    // unfinished slot.
    m_Timer1->setFailureHandler([this] { AbortActionExecute(); });
    m_replotTimer.setSingleShot(true);
    m_replotTimer.setInterval(kReplotIntervalMs);
}

void ScheduleView::connectControls()
{
    MainActions &a = m_context.actions;
    connect(m_consGraph, &QPushButton::clicked, this, m_context.guardedSlot([this] { consGraphClick(); }));
    connect(&m_replotTimer, &QTimer::timeout, this, m_context.guardedSlot([this] { m_chart->replot(); }));
    connect(a.UndoAction, &QAction::triggered, this, m_context.guardedSlot([this] { UndoActionExecute(); }));
    connect(a.RedoAction, &QAction::triggered, this, m_context.guardedSlot([this] { RedoActionExecute(); }));
    connect(a.ClearAction, &QAction::triggered, this, m_context.guardedSlot([this] { ClearActionExecute(); }));
    connect(a.AbortAction, &QAction::triggered, this, m_context.guardedSlot([this] { AbortActionExecute(); }));
    connect(a.SSAction, &QAction::triggered, this, m_context.guardedSlot([this] { SSActionExecute(); }));
    connect(m_finish, &QPushButton::clicked, this, m_context.guardedSlot([this] { m_Timer1->finish(); }));
    connect(m_TrackBar1, &QSlider::valueChanged, this,
            [this](int position) { m_Label12->setText(QStringLiteral("%1 ms/p").arg(position)); });
    connect(m_CheckBox1, &QCheckBox::toggled, this, &ScheduleView::CheckBox1Click);
    connect(m_zoom, &ChartZoom::zoomed, this, &ScheduleView::Chart1Zoom);
    connect(m_zoom, &ChartZoom::zoomUndone, this, &ScheduleView::Chart1UndoZoom);
}

bool ScheduleView::isAnimating() const
{
    return m_Timer1->isRunning();
}

// Connected to toggled, which comes only when the state changes, also from setChecked in Redo and
// replay. The relative move relies on that: 48 down and 48 up alternate, so the lower group
// returns to its place. When ticked, m_GroupBox2 ends at 112 + 149 = 261 and m_GroupBox3 starts at
// 218 + 48 = 266, both plus the added rows.
void ScheduleView::CheckBox1Click()
{
    const bool ticked = m_CheckBox1->isChecked();
    m_GroupBox2->resize(m_GroupBox2->width(), ticked ? 149 : 102);
    m_GroupBox3->move(m_GroupBox3->x(), m_GroupBox3->y() + (ticked ? 48 : -48));
}

void ScheduleView::Chart1Zoom()
{
    m_zeroLine->setVisible(false);
}

void ScheduleView::Chart1UndoZoom()
{
    m_zeroLine->setVisible(true);
}

// The index of an item is its column number, which Redo and replay use to select it. Names are
// appended, so a filled list has to go through clearColumnLists first.
void ScheduleView::fillColumnLists(const QStringList &names)
{
    m_ComboBox1->addItems(names);
    m_ComboBox1->setCurrentIndex(0);
}

void ScheduleView::clearColumnLists()
{
    m_ComboBox1->clear();
}

void ScheduleView::layoutForTab(QSize tab)
{
    m_chart->resize(scheduleLayout(tab).chart);
}

void ScheduleView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}

// The counterpart of a successful gate.begin() in consGraphClick: every way out has to come here,
// be it a finished graph, a cancelled or failed smoothing, an exception or an abort. It also turns
// the controls on again that consGraphClick and graph() turn off.
void ScheduleView::endConstruction()
{
    m_context.gate.end();
    m_smoothing->setEnabled(true);
    m_CheckBox1->setEnabled(true);
}

// Counts the slot just filled as finished. Its callers run endConstruction first, so on a full
// chart the disabling of m_consGraph here has the last word.
void ScheduleView::graphAdded()
{
    ++m_state.SeriesSlot;
    MainActions &a = m_context.actions;
    a.ClearAction->setEnabled(true);
    a.UndoAction->setEnabled(true);
    if (m_state.scheduleFull()) {
        m_consGraph->setEnabled(false);
        a.RedoAction->setEnabled(false);
    }
}

// Builds one graph from the chosen column and the smoothing controls, for the button as well as
// for Redo and replay. gate.begin() stands last in the test, so an early return for a missing
// column or a full chart leaves nothing to release.
void ScheduleView::consGraphClick()
{
    const int column = chosenItem(m_ComboBox1);
    // A typed text that names no column builds nothing; nor does a request
    // while the chart is full (Redo, a replay) or another construction runs.
    if (column < 0 || m_state.scheduleFull() || !m_context.gate.begin())
        return;
    m_zoom->undoZoom();
    // Locked until endConstruction, since the degree is read from these controls again after the
    // smoothing, for m_state, the log and the legend.
    m_smoothing->setEnabled(false);
    try {
        SmoothingRequest request = m_smoothing->request();
        request.minimumRawSamples = 2; // a graph needs a line
        // Smoothed aside, so that a cancelled construction changes nothing.
        const auto smoothed = m_context.smoothColumns({column}, request);
        if (!smoothed) {
            endConstruction();
            return;
        }
        const SmoothedColumn &curve = *smoothed->front();
        if (!curve.ok()) {
            m_context.tell(curve);
            endConstruction();
            return;
        }

        const size_t n = curve.samples.size();
        m_state.SampleCount = curve.pointCount();
        m_Label5->setText(timeReadoutText(n - 1));
        const QString name = m_ComboBox1->itemText(column);
        QString info = name + QStringLiteral(" max= ") + numberformat::format(curve.sampleExtremes.max);
        if (curve.request.smoothing == Smoothing::SmoothingSpline)
            info += QStringLiteral(" ") + curve.laterSmoothingCaption();
        m_Label4->setText(info);

        // What RedoActionExecute builds again. Stored before graph(), so that Redo finds these
        // values after an aborted animation too; Undo leaves them alone.
        m_state.LastColumn = size_t(column);
        m_state.LastDegree = m_smoothing->degree();
        m_state.LastSmoothing = lastSmoothingCode(request.smoothing);
        m_state.LastDerivative = request.derivative;
        m_state.LastParameters = request.parameters;

        graph(name, smoothed->front(), request.derivative);
        // Becomes true only if an animation is running and its record is already in the log, so
        // that an abort takes off that record and not the one of an earlier graph. It is cleared
        // first because without loaded data nothing is logged.
        m_animationLogged = false;
        if (m_state.DataLoaded) {
            m_state.ProjectLog << scheduleRecordLines({column, scheduleRecordCode(request.smoothing),
                                                       request.derivative ? 1 : 0, m_smoothing->degree(), 0,
                                                       request.parameters});
            m_animationLogged = isAnimating();
        }
        m_context.actions.SaveProjectAction->setEnabled(true);
    } catch (...) {
        // An exception would otherwise leave the gate held and block later constructions; it is
        // passed on to the caller after the cleanup.
        endConstruction();
        throw;
    }
}

double ScheduleView::keyDivisorOf(const SmoothedColumn &curve)
{
    // Spline point p is drawn at p / SplinePointCount: from 0 to one sub-step
    // short of 1; the points of a column reach 1 with their last.
    const size_t count = curve.pointCount();
    // Five column points give the divisor 4 and the keys 0, 0.25 ... 1; a spline of 1000 points
    // ends at 0.999. A column needs at least two points, or the divisor would be 0; consGraphClick
    // asks for that with minimumRawSamples.
    return curve.isSpline() ? double(count) : double(count - 1);
}

// Puts the curve into slot SeriesSlot, which must be free: consGraphClick has ruled out a full
// chart. The title collects suffixes, so column A smoothed by Lsm gives A-L and its derivative
// d(A-L). With an animation the method returns while the gate is still held, and the finish
// callback completes the work.
void ScheduleView::graph(const QString &columnName, const ViewContext::SharedColumn &column, bool derivative)
{
    const SmoothedColumn &curve = *column;
    QString title = columnName;
    if (curve.request.smoothing == Smoothing::Lsm)
        title += QStringLiteral("-L");
    else if (curve.request.smoothing == Smoothing::Spline)
        title += QStringLiteral("-S");
    else if (hasParameterLine(curve.request.smoothing))
        title += QStringLiteral("-") + curve.laterSmoothingCaption();
    if (derivative)
        title = QStringLiteral("d(") + title + QStringLiteral(")");
    PyramidGraph *series = m_series[size_t(m_state.SeriesSlot)];
    series->setName(title);
    // The slot draws the column's values or its derivative where they lie, divided by their largest magnitude.
    const double maxAbs = derivative ? curve.derivativeExtremes.maxAbs : curve.valueExtremes.maxAbs;
    const double keyDivisor = keyDivisorOf(curve);
    // The values are a view into the column's own storage, so the shared column is passed along
    // with them. A derivative is scaled by its own largest magnitude.
    series->setCurve({column, derivative ? curve.derivative() : curve.values(), keyDivisor,
                      {CurveScale::Kind::ByMagnitude, maxAbs, 0.0, 0.0}});
    const size_t count = curve.pointCount();
    m_legend->setGraph(m_state.SeriesSlot,
                       curve.request.smoothing == Smoothing::Lsm ? m_legend->lsmEntry(title, m_smoothing->degree()) : title,
                       GraphUnits::byMagnitude(maxAbs, keyDivisor, curve.isSpline()));

    if (m_CheckBox1->isChecked()) {
        // Turned on again by endConstruction. Until then the user cannot change the tick, so the
        // slider and the progress bar stay in view.
        m_CheckBox1->setEnabled(false);
        const auto stepping = curve.isSpline() ? AnimationDriver::Stepping::SplineIntervals
                                               : AnimationDriver::Stepping::Points;
        m_Timer1->start(
            count, stepping,
            [this, series](size_t, size_t to) {
                m_Label5->setText(timeReadoutText(m_Timer1->samplePosition()));
                series->showPoints(to);
                requestReplot();
            },
            [this] {
                m_replotTimer.stop();
                m_chart->replot(QCustomPlot::rpQueuedReplot);
                endConstruction();
                graphAdded();
                // graphAdded has already raised SeriesSlot, so this test counts the new graph:
                // filling the last slot leaves Redo off.
                m_context.actions.RedoAction->setEnabled(!m_state.scheduleFull());
            });
        return;
    }

    series->showPoints(count);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
    endConstruction();
    graphAdded();
}

// A running timer is left alone. Restarting it on each call would push the replot back again and
// again when steps come faster than every 16 ms; as it is, ten steps within one interval share a
// single replot.
void ScheduleView::requestReplot()
{
    if (!m_replotTimer.isActive())
        m_replotTimer.start();
}

void ScheduleView::Timer1Timer()
{
    m_Timer1->step();
}

// Takes back the graph being animated, and does nothing when no animation runs. SeriesSlot was not
// raised yet and therefore names the unfinished slot: with two finished graphs it is 2, slot 2 is
// cleared, and Undo and Clear stay on for the two others.
void ScheduleView::AbortActionExecute()
{
    if (!m_Timer1->isRunning())
        return;
    m_Timer1->abort();
    m_replotTimer.stop();
    endConstruction();
    m_Label4->clear();
    m_Label5->clear();
    clearSlot(m_state.SeriesSlot);
    // The log holds only the graphs that are shown.
    if (m_animationLogged)
        removeLastLogRecord();
    m_animationLogged = false;
    MainActions &a = m_context.actions;
    a.ClearAction->setEnabled(m_state.SeriesSlot > 0);
    a.UndoAction->setEnabled(m_state.SeriesSlot > 0);
    a.RedoAction->setEnabled(true);
}

void ScheduleView::abortAnimation()
{
    AbortActionExecute();
}

void ScheduleView::SSActionExecute()
{
    m_Timer1->pauseOrResume();
}

void ScheduleView::clearSlot(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    m_series[size_t(slot)]->clearPoints();
    m_series[size_t(slot)]->setName(QStringLiteral(" "));
    m_legend->clearGraph(slot);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ScheduleView::removeLastLogRecord()
{
    // A record takes up four lines here, so a change in what scheduleRecordLines writes has to be
    // made in this loop too. A shorter log is simply emptied.
    for (int line = 0; line < 4 && !m_state.ProjectLog.isEmpty(); ++line)
        m_state.ProjectLog.removeLast();
}

// The count is lowered first, so that it names the last finished graph: from 3 to 2, then slot 2
// is cleared. That slot is free now, so m_consGraph can go on again.
void ScheduleView::UndoActionExecute()
{
    if (m_state.SeriesSlot == 0 || m_context.gate.isBusy())
        return;
    --m_state.SeriesSlot;
    clearSlot(m_state.SeriesSlot);
    removeLastLogRecord();
    m_consGraph->setEnabled(true);
    if (m_state.SeriesSlot == 0) {
        m_context.actions.UndoAction->setEnabled(false);
        m_context.actions.ClearAction->setEnabled(false);
    }
    m_context.actions.RedoAction->setEnabled(true);
}

// Repeats the last construction from the Last values in m_state. These are one set and not a list,
// so a second Redo would build the same graph again; the action goes off at the end, whether or
// not a graph was built.
void ScheduleView::RedoActionExecute()
{
    if (m_context.gate.isBusy())
        return;
    // Unticked so that no finish callback of an animation turns Redo on again after the last line
    // here has turned it off.
    m_CheckBox1->setChecked(false);
    m_smoothing->choose(smoothingOfLastCode(m_state.LastSmoothing));
    m_smoothing->setDerivative(m_state.LastDerivative);
    m_smoothing->setParameters(m_state.LastParameters);
    // If the list has become too short for the stored column, the current choice stays and is
    // built instead.
    if (m_state.LastColumn < size_t(m_ComboBox1->count()))
        m_ComboBox1->setCurrentIndex(int(m_state.LastColumn));
    // The label shows the degree the fit is about to use.
    m_smoothing->setDegree(m_state.LastDegree);
    consGraphClick();
    m_context.actions.RedoAction->setEnabled(false);
}

// Rebuilds one logged graph by setting the controls and going through consGraphClick, so a
// replayed graph is checked, and with loaded data also logged, like a clicked one. With an unknown
// smoothing code the choice and the parameters stay as they are and the derivative stays off.
void ScheduleView::replayRecord(const ScheduleRecord &record)
{
    m_CheckBox1->setChecked(false);
    m_smoothing->setDerivative(false);
    if (const std::optional<Smoothing> smoothing = smoothingOfScheduleRecordCode(record.smoothing)) {
        m_smoothing->choose(*smoothing);
        m_smoothing->setDerivative(*smoothing != Smoothing::No && record.derivative == 1);
        m_smoothing->setParameters(record.parameters);
    }
    m_smoothing->setDegree(record.degree);
    m_ComboBox1->setCurrentIndex(int(record.column));
    consGraphClick();
}

void ScheduleView::ClearActionExecute()
{
    // A running animation is still filling slot SeriesSlot and would go on in a chart that has
    // been reset.
    if (m_context.gate.isBusy())
        return;
    for (int slot = m_state.SeriesSlot; slot >= 1; --slot)
        clearSlot(slot - 1);
    m_state.SeriesSlot = 0;
    m_consGraph->setEnabled(true);
    MainActions &a = m_context.actions;
    a.ClearAction->setEnabled(false);
    m_state.ProjectLog.clear();
    m_Label4->clear();
    m_Label5->clear();
    a.SaveProjectAction->setEnabled(false);
    a.UndoAction->setEnabled(false);
    a.RedoAction->setEnabled(false);
}

void ScheduleView::setLegendVisible(bool visible)
{
    m_chart->legend->setVisible(visible);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ScheduleView::setFatLines(bool fat)
{
    // Free slots get the width too, so a graph built later matches. The ribbons read the same pens
    // and follow with the next replot.
    for (int slot = 0; slot < kSlots; ++slot)
        m_series[size_t(slot)]->setPen(QPen(kSlotColours[slot], fat ? 2 : 1));
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ScheduleView::set3D(bool on)
{
    m_ribbons->setEnabled(on);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

std::vector<ExportColumn> ScheduleView::shownCurves() const
{
    return m_legend->shownCurves();
}
