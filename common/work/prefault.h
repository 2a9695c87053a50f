#pragma once
#include "hugepages.h"
#include "parallelfor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

// adviseHugePages(), then has the kernel fault in and zero the block's pages
// on every core, a piece each (without touching the memory itself), so that
// the one thread that then fills the block finds its pages there. Also a
// hint: a kernel that cannot leaves the pages to the first touch.
inline void prefaultInParallel([[maybe_unused]] void *data, [[maybe_unused]] size_t bytes)
{
    adviseHugePages(data, bytes);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr size_t kWorthPrefaulting = size_t(16) << 20;
    constexpr uintptr_t kPiece = uintptr_t(32) << 20; // a multiple of the 2 MB pages
    constexpr uintptr_t kPage = 4096;
    if (bytes < kWorthPrefaulting)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    const uintptr_t firstPiece = begin & ~(kPiece - 1);
    const std::ptrdiff_t pieces = std::ptrdiff_t((end - firstPiece + kPiece - 1) / kPiece);
    parallelFor(pieces, [&](std::ptrdiff_t piece) {
        const uintptr_t from = std::max(begin, firstPiece + uintptr_t(piece) * kPiece);
        const uintptr_t to = std::min(end, firstPiece + uintptr_t(piece + 1) * kPiece);
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
    });
#endif
}
