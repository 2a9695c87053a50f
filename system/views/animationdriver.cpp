/*
 * Advances a drawing in steps against a steady clock. Each timeout asks the beat how many steps
 * are owed, and each step hands the draw callback a half-open range of points, then moves the
 * position on. start() and a resumed pause set timer and beat going together; a run closes through
 * end(), whether by its last step, finish() or abort(). A paused run still counts as running, only
 * its timer stands still.
 */
#include "animationdriver.h"

#include "pausecaption.h"
#include "spline.h"

#include <QAbstractButton>
#include <QAction>
#include <QProgressBar>
#include <QSlider>
#include <climits>

AnimationDriver::AnimationDriver(const QString &timerName, QObject *parent)
    : QObject(parent)
    , m_guard([](const std::function<void()> &steps) { steps(); })
{
    m_timer.setObjectName(timerName);
    // As a member the timer is destroyed before the QObject base, so it has left the child list by
    // the time the base deletes its children.
    m_timer.setParent(this); // found by its name, like the controls
    m_clock.start();
    connect(&m_timer, &QTimer::timeout, this, &AnimationDriver::carryOutDueSteps);
}

AnimationDriver::Control AnimationDriver::controlOf(QAction *action)
{
    // The lambdas keep the bare pointer, so the control must outlive its use here.
    return {[action](bool on) { action->setEnabled(on); }, [action] { return action->text(); },
            [action](const QString &text) { action->setText(text); }};
}

AnimationDriver::Control AnimationDriver::controlOf(QAbstractButton *button)
{
    return {[button](bool on) { button->setEnabled(on); }, [button] { return button->text(); },
            [button](const QString &text) { button->setText(text); }};
}

void AnimationDriver::setSpeedControl(QSlider *speed)
{
    m_speed = speed;
    // A new speed counts from now, so a run neither races nor stalls to catch up.
    connect(speed, &QSlider::valueChanged, this, [this](int intervalMs) {
        if (m_timer.interval() != intervalMs)
            m_timer.setInterval(intervalMs);
        m_beat.restart(intervalMs, m_clock.elapsed());
    });
    m_timer.setInterval(interval());
}

void AnimationDriver::setProgressBar(QProgressBar *progress)
{
    m_progress = progress;
}

void AnimationDriver::setPauseControl(QAction *pause)
{
    m_pause = controlOf(pause);
}

void AnimationDriver::setPauseControl(QAbstractButton *pause)
{
    m_pause = controlOf(pause);
}

void AnimationDriver::setAbortControl(QAction *abort)
{
    m_abort = controlOf(abort);
}

void AnimationDriver::setAbortControl(QAbstractButton *abort)
{
    m_abort = controlOf(abort);
}

void AnimationDriver::setFinishControl(QAbstractButton *finish)
{
    m_finish = controlOf(finish);
}

void AnimationDriver::setGuard(std::function<void(const std::function<void()> &)> guard)
{
    // Called unchecked at every timeout, so it must not be empty, and it has to call the steps it
    // is given for the run to advance.
    m_guard = std::move(guard);
}

void AnimationDriver::setFailureHandler(std::function<void()> abortRun)
{
    m_abortRun = std::move(abortRun);
}

int AnimationDriver::interval() const
{
    return m_speed ? m_speed->value() : 1;
}

size_t AnimationDriver::totalSteps() const
{
    if (m_stepping == Stepping::Points)
        return m_pointCount;
    // Rounds up, so a short last interval counts as a step: 120 points give 169 / 50 = 3, 100
    // points give 149 / 50 = 2.
    return (m_pointCount + kSplinePointsPerInterval - 1) / kSplinePointsPerInterval;
}

size_t AnimationDriver::samplePosition() const
{
    return m_stepping == Stepping::Points ? m_position : m_position / kSplinePointsPerInterval;
}

void AnimationDriver::setRunControlsEnabled(bool enabled)
{
    for (const Control *control : {&m_pause, &m_abort, &m_finish}) {
        // A control that was never set holds empty functions, and calling one would throw.
        if (control->setEnabled)
            control->setEnabled(enabled);
    }
}

void AnimationDriver::setProgress(size_t stepsDone)
{
    if (m_progress)
        m_progress->setValue(int(std::min<size_t>(stepsDone, INT_MAX)));
}

void AnimationDriver::start(size_t pointCount, Stepping stepping, DrawRange draw, std::function<void()> finished)
{
    m_pointCount = pointCount;
    m_stepping = stepping;
    m_position = 0;
    m_stepsDone = 0;
    m_draw = std::move(draw);
    m_finished = std::move(finished);
    m_running = true;
    if (m_progress) {
        // The maximum goes first, because QProgressBar ignores a value outside its range.
        m_progress->setMaximum(int(std::min<size_t>(totalSteps(), INT_MAX)));
        setProgress(0);
    }
    setRunControlsEnabled(true);
    // With no points nothing is drawn, but finished still runs.
    if (pointCount == 0) {
        end();
        return;
    }
    resume();
}

void AnimationDriver::resume()
{
    if (m_timer.interval() != interval())
        m_timer.setInterval(interval());
    m_timer.start();
    // Counting afresh keeps the time spent paused from being owed as steps.
    m_beat.restart(interval(), m_clock.elapsed());
}

void AnimationDriver::carryOutDueSteps()
{
    m_guard([this] {
        try {
            // The running flag is tested before each step, since the step before may have been the
            // last one.
            for (size_t steps = m_beat.takeDueTicks(m_clock.elapsed()); steps > 0 && m_running; --steps)
                step();
        } catch (...) {
            // The run stops as its Abort stops it, and the error goes on to the guard.
            if (m_abortRun)
                m_abortRun();
            // Does nothing if the handler has already aborted the run.
            abort();
            throw;
        }
    });
}

void AnimationDriver::step()
{
    if (!m_running)
        return;
    // Setting an unchanged interval would restart the timer and put the next
    // tick an interval after this one's work instead of on the beat.
    if (m_timer.interval() != interval())
        m_timer.setInterval(interval());
    const size_t from = m_position;
    const size_t to = m_stepping == Stepping::Points
                          ? from + 1
                          : std::min(from + kSplinePointsPerInterval, m_pointCount);
    // The position moves only after the draw, so samplePosition() gives the step's start during
    // it.
    m_draw(from, to);
    m_position = to;
    setProgress(++m_stepsDone);
    if (m_position >= m_pointCount)
        end();
}

void AnimationDriver::end()
{
    m_timer.stop();
    m_running = false;
    setProgress(0);
    setRunControlsEnabled(false);
    m_draw = nullptr;
    // finished may start the next run, so it is taken first.
    const std::function<void()> finished = std::move(m_finished);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_finished = nullptr;
    if (finished)
        finished();
}

void AnimationDriver::finish()
{
    if (!m_running)
        return;
    m_timer.stop();
    const size_t total = totalSteps();
    // The last step starts here: at the last point, or at the last interval's first.
    const size_t lastStart = m_stepping == Stepping::Points ? m_pointCount - 1
                                                            : (total - 1) * kSplinePointsPerInterval;
    try {
        if (m_position < lastStart) {
            // The draw callbacks read position() as the step's start, as in step().
            m_draw(m_position, lastStart);
            m_position = lastStart;
        }
        m_draw(m_position, m_pointCount);
    } catch (...) {
        // The same order as for a failed timeout, but here the error goes to the caller of
        // finish(), not through the guard.
        if (m_abortRun)
            m_abortRun();
        abort();
        throw;
    }
    m_position = m_pointCount;
    m_stepsDone = total;
    setProgress(m_stepsDone);
    // The caption is reset before end(), whose finished may start another run.
    if (m_pause.text)
        m_pause.setText(runningPauseCaption(m_pause.text()));
    end();
}

void AnimationDriver::pauseOrResume()
{
    if (!m_running)
        return;
    if (m_timer.isActive())
        m_timer.stop();
    else
        resume();
    if (m_pause.text)
        m_pause.setText(toggledPauseCaption(m_pause.text()));
}

void AnimationDriver::abort()
{
    if (!m_running)
        return;
    // Dropped first, so that end() finds nothing to call.
    m_finished = nullptr;
    end();
    if (m_pause.text)
        m_pause.setText(runningPauseCaption(m_pause.text()));
}

QString timeReadoutText(size_t sample)
{
    // Whole seconds, rounded down: samples 6 and 7 both show 3.
    return QStringLiteral("T= %1 s.").arg(sample / 2);
}
