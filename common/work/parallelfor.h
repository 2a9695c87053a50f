#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#ifdef _OPENMP
#include <omp.h>
#endif

// The suite's one data-parallel loop, over OpenMP's threads.
//
// The work is cut into pieces by the caller, each the same whatever the
// number of threads, and a result is put together from the pieces in their
// order: so it is the same bytes for 1, 2 or 15 threads. Never a piece per
// thread, and never a sum whose grouping follows the thread count.

namespace parallel {

namespace detail {
inline std::atomic<int> processThreadCount{0};
}

// The number of threads parallelFor runs on, for every thread of the
// process: the window's workers as well as the thread that sets it (a batch
// mode's --threads N). 0, as at the start: OpenMP's own count for the
// calling thread, which omp_set_num_threads() and OMP_NUM_THREADS set and
// which is every core by default.
inline void setThreadCount(int threads)
{
    detail::processThreadCount.store(threads, std::memory_order_relaxed);
}

inline int threadCount()
{
    const int threads = detail::processThreadCount.load(std::memory_order_relaxed);
#ifdef _OPENMP
    return threads > 0 ? threads : omp_get_max_threads();
#else
    // The checked builds have no OpenMP: the loops run on the calling thread.
    return threads > 0 ? threads : 1;
#endif
}

} // namespace parallel

// Calls piece(i) once for every i from 0 to count - 1, several at a time in
// any order, and returns when all have ended. No exception leaves the
// parallel region: one thrown by piece(i) is caught there, the pieces after
// i that have not started are skipped, and once the others have ended the
// exception of the lowest failing piece is thrown again here.
template<typename Piece>
void parallelFor(std::ptrdiff_t count, Piece &&piece)
{
    if (count <= 0)
        return;
    // One piece needs no team: starting one would cost more than small work.
    if (count == 1) {
        piece(std::ptrdiff_t(0));
        return;
    }
    std::atomic<std::ptrdiff_t> lowestFailure{count};
    std::exception_ptr failure;
    // No more threads than pieces: each thread costs its stack. Pieces are
    // handed out one at a time, so a busy core holds up only the piece it
    // works on.
    [[maybe_unused]] const int threads = int(std::min<std::ptrdiff_t>(parallel::threadCount(), count));
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (i > lowestFailure.load(std::memory_order_relaxed))
            continue;
        try {
            piece(i);
        } catch (...) {
#pragma omp critical(tarvelo_parallel_for_failure)
            {
                if (i < lowestFailure.load(std::memory_order_relaxed)) {
                    lowestFailure.store(i, std::memory_order_relaxed);
                    failure = std::current_exception();
                }
            }
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}
