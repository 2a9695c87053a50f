#include "resultarray.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

void adviseHugePages([[maybe_unused]] void *data, [[maybe_unused]] size_t bytes)
{
#ifdef __linux__
    // Only whole pages inside the block may be advised; the advice is a hint,
    // so a refusal changes nothing but the speed.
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

} // namespace

void resizeResultArray(std::vector<double> &values, size_t n)
{
    if (n > values.capacity()) {
        // Free the old storage first, so that old and new never coexist.
        std::vector<double>().swap(values);
        values.reserve(n);
        adviseHugePages(values.data(), values.capacity() * sizeof(double));
    }
    values.resize(n);
}
