#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Large blocks about to be written for the first time.
//
// The kernel hands out fresh memory zeroed, a page at a time as it is first
// touched. For the hundreds of megabytes of a spline's points that costs
// more than computing them: in 4 KB pages mostly the faults, in huge pages
// the zeroing, and either way on the one thread that touches the block.

namespace hugepages {
inline constexpr size_t kWorthAdvising = size_t(4) << 20;
inline constexpr size_t kHugePage = size_t(2) << 20;
}

// Asks for the block to be backed by huge pages where the system has them:
// the kernel then faults in and zeroes 2 MB at a time instead of 4 KB. Only
// whole pages inside the block are advised; the advice is a hint, so a
// refusal changes nothing but the speed.
inline void adviseHugePages([[maybe_unused]] const void *data, [[maybe_unused]] size_t bytes)
{
#ifdef __linux__
    constexpr uintptr_t kPage = 4096;
    if (bytes < hugepages::kWorthAdvising)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Room for a large block about to be written, all of it in huge pages where
// the system has them: the block starts on a huge page and its end is
// rounded up to one, where malloc's block would leave its first and last
// megabytes in 4 KB pages, each a fault of its own. A block that rounding
// would make more than an eighth larger is malloc's. Freed with std::free;
// nullptr when there is no memory.
inline void *allocateInHugePages(size_t bytes)
{
    const size_t rounded = (bytes + hugepages::kHugePage - 1) & ~(hugepages::kHugePage - 1);
    if (bytes < hugepages::kHugePage || rounded - bytes > bytes / 8)
        return std::malloc(bytes);
    void *data = std::aligned_alloc(hugepages::kHugePage, rounded);
#ifdef __linux__
    if (data)
        madvise(data, rounded, MADV_HUGEPAGE);
#endif
    return data;
}
