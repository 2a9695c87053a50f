#pragma once
#include "parallelfor.h"

// The thread counts a test runs parallel work with, to show that the result
// is the same bytes for each: one, two, and seven, which divides no piece
// count evenly. (Header only: a test that includes it links `parallel`.)
inline constexpr int kThreadCounts[] = {1, 2, 7};

// The result of work() run with the suite's parallel loops on this many
// threads (parallel::setThreadCount); the default comes back afterwards,
// also when work() throws.
template<typename Work>
auto withThreads(int threads, Work &&work)
{
    struct Restore
    {
        ~Restore() { parallel::setThreadCount(0); }
    } restore;
    parallel::setThreadCount(threads);
    return work();
}
