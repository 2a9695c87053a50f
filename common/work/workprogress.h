#pragma once
#include <atomic>

// What long work tells the window while it runs on a worker thread, and
// how the window asks it to stop. The work sets its progress now and then
// and calls checkCancelled() where stopping is safe; the window reads the
// progress and may cancel at any time, from its own thread.
class WorkProgress
{
public:
    // Thrown by checkCancelled(): the work ends without a result.
    struct Cancelled
    {
    };

    // fraction from 0 to 1 of the whole work.
    void set(double fraction) { m_permille.store(int(fraction * 1000.0), std::memory_order_relaxed); }
    int permille() const { return m_permille.load(std::memory_order_relaxed); }

    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void checkCancelled() const
    {
        if (isCancelled())
            throw Cancelled{};
    }

private:
    std::atomic<int> m_permille{0};
    std::atomic<bool> m_cancelled{false};
};
