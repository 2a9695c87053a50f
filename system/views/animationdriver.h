#pragma once
#include "animationbeat.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QAction;
class QProgressBar;
class QSlider;

// Runs a tab's animation: the timer at the speed track bar's milliseconds per
// step, every step due since it started (AnimationBeat), the step rule, the
// progress bar and the pause control's Stop/Start caption. The tab says what
// to draw for a range of points and what to do at the end.
//
// Steps: one point at a time, or one spline interval (50 points) at a time.
//
//   points      [0,1) [1,2) ... [n-1,n)                n steps
//   intervals   [0,50) [50,100) ... [.., n)            ceil(n / 50) steps
//
// The progress bar counts steps: its maximum is the run's steps, its value
// the steps done, 0 again when the run ends or is aborted.
class AnimationDriver : public QObject
{
    Q_OBJECT
public:
    enum class Stepping { Points, SplineIntervals };
    using DrawRange = std::function<void(size_t from, size_t to)>;

    // timerName: the objectName of the timer, which is a child of this driver.
    AnimationDriver(const QString &timerName, QObject *parent);

    // The controls the driver reads and sets; the pause and abort controls
    // are available only while a run lasts. Either kind may be an action or
    // a button.
    void setSpeedControl(QSlider *speed);
    void setProgressBar(QProgressBar *progress);
    void setPauseControl(QAction *pause);
    void setPauseControl(QAbstractButton *pause);
    void setAbortControl(QAction *abort);
    void setAbortControl(QAbstractButton *abort);
    // "Finish", available while a run lasts, as the pause and abort controls.
    void setFinishControl(QAbstractButton *finish);
    // Wraps every timeout, so that a failed step is reported rather than
    // ending the program; by default the steps just run.
    void setGuard(std::function<void(const std::function<void()> &)> guard);
    // The tab's Abort, carried out when a step throws (before the guard
    // reports it); without one the run is just aborted.
    void setFailureHandler(std::function<void()> abortRun);

    // Starts a run over points 0 ... pointCount-1. draw gets each step's
    // range in order; finished runs once, after the last step was drawn.
    void start(size_t pointCount, Stepping stepping, DrawRange draw, std::function<void()> finished);
    // One step, as one tick of the timer carries out; nothing unless running.
    void step();
    // Stop <-> Start: pauses or resumes a run.
    void pauseOrResume();
    // Ends a run without its finished: the caption goes back to the running one.
    void abort();
    // Draws every step still to come at once, running or paused, and ends
    // the run as its last step would: draw gets the steps before the last
    // as one range and then the last step's own range, so what the tab shows
    // (the graph, its read-outs) is what the whole run leaves; the caption
    // goes back to the running one. Nothing unless running.
    void finish();

    bool isRunning() const { return m_running; }
    // The sample the next step starts at (a spline interval per sample).
    size_t samplePosition() const;

private:
    struct Control
    {
        std::function<void(bool)> setEnabled;
        std::function<QString()> text;
        std::function<void(const QString &)> setText;
    };
    static Control controlOf(QAction *action);
    static Control controlOf(QAbstractButton *button);

    int interval() const;
    void resume();
    void carryOutDueSteps();
    void setRunControlsEnabled(bool enabled);
    void setProgress(size_t stepsDone);
    size_t totalSteps() const;
    void end();

    QTimer m_timer;
    QElapsedTimer m_clock;
    AnimationBeat m_beat;
    QSlider *m_speed = nullptr;
    QProgressBar *m_progress = nullptr;
    Control m_pause;
    Control m_abort;
    Control m_finish;
    std::function<void(const std::function<void()> &)> m_guard;
    std::function<void()> m_abortRun;

    bool m_running = false;
    Stepping m_stepping = Stepping::Points;
    size_t m_pointCount = 0;
    size_t m_position = 0;
    size_t m_stepsDone = 0;
    DrawRange m_draw;
    std::function<void()> m_finished;
};

// The time read-out of an animation: "T= 3 s." (samples are half a second apart).
QString timeReadoutText(size_t sample);
