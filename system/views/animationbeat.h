#pragma once
#include <QtGlobal>
#include <algorithm>
#include <cstddef>

// The ticks an animation owes at its interval. A timer of 1 ms cannot fire
// while a replot of several milliseconds runs, and Qt drops the ticks that
// fell due meanwhile; so each timeout carries out every tick due since the
// beat started, and the animation keeps the pace that the user set.
//
// The caller gives the time (milliseconds on any steady clock), so the beat
// itself never reads a clock.
class AnimationBeat
{
public:
    // Starts counting at nowMs, as when an animation starts or resumes or its
    // interval changes.
    void restart(int intervalMs, qint64 nowMs)
    {
        m_startMs = nowMs;
        m_intervalMs = std::max(intervalMs, 1);
        m_done = 0;
    }

    // The ticks to carry out at a timeout at nowMs: at least one, and after a
    // long stall (a modal dialog, a suspended machine) no more than
    // kMaxTicks, the rest forgiven, so that the window stays responsive.
    size_t takeDueTicks(qint64 nowMs)
    {
        const qint64 due = std::max<qint64>(nowMs - m_startMs, 0) / m_intervalMs;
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
    qint64 m_startMs = 0;
    qint64 m_intervalMs = 1;
    qint64 m_done = 0;
};
