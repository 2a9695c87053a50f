#pragma once
#include <atomic>
#include <cstddef>
#include <exception>

// The suite's one data-parallel loop, over OpenMP's threads (as many as
// omp_set_num_threads() or OMP_NUM_THREADS allow; every core by default).
//
// The work is cut into pieces by the caller, each the same whatever the
// number of threads, and a result is put together from the pieces in their
// order: so it is the same bytes for 1, 2 or 15 threads. Never a piece per
// thread, and never a sum whose grouping follows the thread count.

// Calls piece(i) once for every i from 0 to count - 1, several at a time in
// any order, and returns when all have ended. No exception leaves the
// parallel region: one thrown by piece(i) is caught there, the pieces after
// i that have not started are skipped, and once the others have ended the
// exception of the lowest failing piece is thrown again here.
template<typename Piece>
void parallelFor(std::ptrdiff_t count, Piece &&piece)
{
    // One piece needs no team: starting one would cost more than small work.
    if (count == 1) {
        piece(std::ptrdiff_t(0));
        return;
    }
    std::atomic<std::ptrdiff_t> lowestFailure{count};
    std::exception_ptr failure;
    // Pieces are handed out one at a time, so a busy core holds up only the
    // piece it works on.
#pragma omp parallel for schedule(dynamic, 1)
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
