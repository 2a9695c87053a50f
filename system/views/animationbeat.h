#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstddef>

// The ticks an animation owes at its interval. A timer of 1 ms cannot fire
// while a replot of several milliseconds runs, and Qt drops the ticks that
// fell due meanwhile; so each timeout carries out every tick due since the
// beat started, and the animation keeps the pace that the user set.
class AnimationBeat
{
public:
    // Starts counting from now, as when an animation starts or resumes or
    // its interval changes.
    void restart(int intervalMs)
    {
        m_clock.start();
        m_intervalMs = std::max(intervalMs, 1);
        m_done = 0;
    }

    // The ticks to carry out at this timeout: at least one, and after a long
    // stall (a modal dialog, a suspended machine) no more than kMaxTicks, the
    // rest forgiven, so that the window stays responsive.
    size_t takeDueTicks()
    {
        const qint64 due = m_clock.elapsed() / m_intervalMs;
        const qint64 owed = due - m_done;
        if (owed > kMaxTicks) {
            m_done = due;
            return size_t(kMaxTicks);
        }
        const qint64 ticks = std::max<qint64>(owed, 1);
        m_done += ticks;
        return size_t(ticks);
    }

    static constexpr qint64 kMaxTicks = 250;

private:
    QElapsedTimer m_clock;
    qint64 m_intervalMs = 1;
    qint64 m_done = 0;
};

// Sets an animation timer's interval, from its tick too: only when it
// changes, since QTimer::setInterval restarts a running timer even for the
// same value, which would put each next tick an interval after the last
// one's work instead of on the beat (half the ticks a second at 1 ms/p).
inline void setTickInterval(QTimer &timer, int intervalMs)
{
    if (timer.interval() != intervalMs)
        timer.setInterval(intervalMs);
}
