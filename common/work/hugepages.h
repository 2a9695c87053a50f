#pragma once
#include <cstddef>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Large blocks about to be written for the first time.
//
// The kernel hands out fresh memory zeroed, a page at a time as it is first
// touched. For the hundreds of megabytes of a spline's points that costs
// more than computing them: in 4 KB pages mostly the faults, in huge pages
// the zeroing, and either way on the one thread that touches the block.

// Asks for the block to be backed by huge pages where the system has them:
// the kernel then faults in and zeroes 2 MB at a time instead of 4 KB. Only
// whole pages inside the block are advised; the advice is a hint, so a
// refusal changes nothing but the speed.
inline void adviseHugePages([[maybe_unused]] void *data, [[maybe_unused]] size_t bytes)
{
#ifdef __linux__
    constexpr size_t kWorthAdvising = size_t(4) << 20;
    constexpr uintptr_t kPage = 4096;
    if (bytes < kWorthAdvising)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}
