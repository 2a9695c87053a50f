#pragma once
#ifdef _OPENMP
#include <omp.h>
#endif

// The thread counts a test runs parallel work with, to show that the result
// is the same bytes for each: one, two, and seven, which divides no piece
// count evenly. (Header only: a test that includes it links OpenMP. The
// checked builds, without OpenMP, run every count on one thread.)
inline constexpr int kThreadCounts[] = {1, 2, 7};

// The result of work() run with OpenMP limited to this many threads; the
// count before is restored afterwards, also when work() throws.
template<typename Work>
auto withThreads([[maybe_unused]] int threads, Work &&work)
{
#ifdef _OPENMP
    struct Restore
    {
        int threads;
        ~Restore() { omp_set_num_threads(threads); }
    } restore{omp_get_max_threads()};
    omp_set_num_threads(threads);
#endif
    return work();
}
