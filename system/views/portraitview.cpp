/*
 * Carries a portrait construction from the click to its last point, for the tabs derived from this
 * class. construct() takes the window's gate and greys the tab's controls, then runs the tab's
 * build function, which uses smooth(), failWith() and draw(). draw() either plots everything and
 * ends the construction itself, or hands the plotting to the animation driver and returns while
 * that still runs. Each way out has to reach endConstruction(), or the gate stays taken and the
 * controls stay grey. setUpPortrait() must come first, as the charts and the driver are null until
 * then.
 */
#include "portraitview.h"

#include "animationdriver.h"
#include "chartstyle.h"
#include "smoothingcontrols.h"
#include "trajectorycurve.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

namespace {

// Leaves 5 pixels beside controls that end at x = 134, as those at x = 4 with a width of 130 do.
constexpr int kChartLeft = 139;

} // namespace

PortraitView::PortraitView(ViewContext &context, QWidget *parent)
    : GraphView(parent)
    , m_context(context)
    , m_state(context.state)
{
}

void PortraitView::setUpPortrait(PortraitCharts *charts, SmoothingControls *smoothing, const AnimationControls &controls)
{
    m_charts = charts;
    m_smoothing = smoothing;
    m_controls = controls;
    m_context.gate.addStarter(controls.construct);

    m_driver = new AnimationDriver(controls.timerName, this);
    m_driver->setSpeedControl(controls.speed);
    m_driver->setProgressBar(controls.progress);
    m_driver->setPauseControl(controls.pause);
    m_driver->setAbortControl(controls.abort);
    // "Finish" shares the speed read-out's row, which shows while "Animate" is ticked.
    m_finish = new QPushButton(QStringLiteral("Finish"), controls.group);
    m_finish->setObjectName(QStringLiteral("Finish") + controls.construct->objectName());
    // The read-out gives up width for the button: at x = 6 and 60 wide it ends at 66, before
    // Finish begins at 70.
    controls.speedShown->resize(60, controls.speedShown->height());
    m_finish->setGeometry(70, controls.speedShown->y() - 2, 55, 19);
    m_finish->setEnabled(false);
    m_driver->setFinishControl(m_finish);
    // The charts' pop-up takes the curves or the picture out.
    auto *popup = new QMenu(this);
    popup->addAction(m_context.actions.ExportCurvesAction);
    popup->addAction(m_context.actions.CopyChartAction);
    usePopup(charts->chart(), popup);
    usePopup(charts->timeChart(), popup);
    connect(m_finish, &QPushButton::clicked, this, m_context.guardedSlot([this] { finishAnimation(); }));
    m_driver->setGuard([this](const std::function<void()> &steps) { m_context.guarded(steps); });
    m_driver->setFailureHandler([this] { abortConstruction(); });

    connect(controls.abort, &QPushButton::clicked, this, m_context.guardedSlot([this] { abortConstruction(); }));
    connect(controls.pause, &QPushButton::clicked, this, m_context.guardedSlot([this] { pauseOrResume(); }));
    connect(controls.speed, &QSlider::valueChanged, this,
            [this](int position) { m_controls.speedShown->setText(QStringLiteral("%1 ms/p").arg(position)); });
    // Only the group's height changes: Qt clips a child to its parent, so controls below
    // stillHeight vanish without being hidden themselves.
    connect(controls.animate, &QCheckBox::toggled, this, [this](bool ticked) {
        m_controls.group->resize(m_controls.group->width(),
                                 ticked ? m_controls.animatedHeight : m_controls.stillHeight);
    });
    connect(charts, &PortraitCharts::fatPortraitBoxToggled, this, &PortraitView::fatPortraitBoxToggled);
}

bool PortraitView::isAnimating() const
{
    return m_driver->isRunning();
}

TrajectoryCurve *PortraitView::trajectory() const
{
    return m_charts->trajectory();
}

void PortraitView::layoutForTab(QSize tab)
{
    m_charts->layout(tab, kChartLeft);
}

void PortraitView::resizeEvent(QResizeEvent *event)
{
    GraphView::resizeEvent(event);
    layoutForTab(size());
}

void PortraitView::construct(const std::function<void()> &build)
{
    // A refused gate returns before anything is touched, so build does not run and the shown
    // portrait stays.
    if (!m_context.gate.begin())
        return;
    m_smoothing->setEnabled(false);
    m_controls.animate->setEnabled(false);
    m_charts->undoZoom();
    try {
        build();
    } catch (...) {
        // build may throw after draw() has started the animation, so the driver is stopped before
        // the gate is released.
        m_driver->abort();
        endConstruction();
        throw;
    }
}

// An empty answer has already ended the construction, so build must simply return, without
// failWith() or draw().
std::optional<std::vector<ViewContext::SharedColumn>> PortraitView::smooth(const std::vector<std::ptrdiff_t> &columns)
{
    auto smoothed = m_context.smoothColumns(columns, m_smoothing->request());
    if (!smoothed)
        endConstruction();
    return smoothed;
}

QString PortraitView::portraitSuffix(const SmoothedColumn &curve)
{
    if (curve.request.smoothing == Smoothing::Spline)
        return QStringLiteral("-Spline");
    if (hasParameterLine(curve.request.smoothing))
        return QStringLiteral("-") + curve.laterSmoothingCaption();
    return QStringLiteral("-LSM");
}

void PortraitView::failWith(const SmoothedColumn &failed)
{
    m_context.tell(failed);
    endConstruction();
}

void PortraitView::draw(PortraitCurves curves, bool spline)
{
    // Columns of one table may differ in length: the shorter curve ends the portrait.
    const size_t points = curves.count();
    m_state.SampleCount = points;
    // The count is taken before this line because the move gives the curves away.
    m_charts->start(std::move(curves), double(points), spline);
    if (!m_controls.animate->isChecked()) {
        m_charts->plot(0, points);
        m_charts->requestReplot();
        endConstruction();
        return;
    }
    // The construction ends in the last function, so the gate can still be held when draw()
    // returns and build runs its remaining lines.
    m_driver->start(
        points, spline ? AnimationDriver::Stepping::SplineIntervals : AnimationDriver::Stepping::Points,
        [this](size_t from, size_t to) {
            m_charts->plot(from, to);
            m_charts->requestReplot();
        },
        [this] { endConstruction(); });
}

void PortraitView::endConstruction()
{
    m_context.gate.end();
    m_smoothing->setEnabled(true);
    m_controls.animate->setEnabled(true);
}

void PortraitView::step()
{
    m_driver->step();
}

void PortraitView::pauseOrResume()
{
    m_driver->pauseOrResume();
}

// Acts only on a running animation: a portrait already finished stays, and the gate is not ended a
// second time.
void PortraitView::abortConstruction()
{
    if (!m_driver->isRunning())
        return;
    m_driver->abort();
    m_charts->clearSeries();
    trajectory()->setName(QStringLiteral(" "));
    m_charts->setAxisNames(QString(), QString());
    m_charts->setLegends(QString(), QString());
    forgetPortrait();
    endConstruction();
}

void PortraitView::finishAnimation()
{
    m_driver->finish();
}

void PortraitView::abortAnimation()
{
    abortConstruction();
}

void PortraitView::clearPortrait()
{
    // Stops a running animation first, so that it cannot plot into emptied charts; without one
    // this does nothing, hence the clearing below.
    abortAnimation();
    // The time chart too: its curves are the portrait's, of the table
    // that is going, and would hold their memory.
    m_charts->clearSeries();
    trajectory()->setName(QStringLiteral(" "));
}

void PortraitView::setTimeChartVisible(bool visible)
{
    m_charts->setTimeChartVisible(visible);
    layoutForTab(size());
}

std::vector<ExportColumn> PortraitView::shownCurves() const
{
    return m_charts->shownCurves();
}
