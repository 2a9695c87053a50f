#include "failingallocation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Constant-initialised, so they hold before any static constructor allocates.
std::atomic<std::size_t> g_limit{kNoLimit};
std::atomic<std::size_t> g_refused{0};

bool refused(std::size_t size)
{
    if (size <= g_limit.load(std::memory_order_relaxed))
        return false;
    g_refused.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// As the standard's operator new does: malloc(0) may give nullptr, and a
// failed malloc calls the new handler (which may free memory) and tries again.
void *allocate(std::size_t size)
{
    if (refused(size))
        throw std::bad_alloc();
    if (size == 0)
        size = 1;
    for (;;) {
        if (void *p = std::malloc(size))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void *allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (refused(size))
        throw std::bad_alloc();
    // aligned_alloc wants a whole number of alignments.
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = std::max((size + align - 1) / align, std::size_t(1)) * align;
    if (rounded < size)
        throw std::bad_alloc();
    for (;;) {
        if (void *p = std::aligned_alloc(align, rounded))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

template<typename Allocate>
void *withoutThrowing(Allocate allocate) noexcept
{
    try {
        return allocate();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

FailingAllocations::FailingAllocations(std::size_t bytesLimit)
    : m_previousLimit(g_limit.exchange(bytesLimit))
    , m_refusedBefore(g_refused.load())
{
}

FailingAllocations::~FailingAllocations()
{
    g_limit.store(m_previousLimit);
}

std::size_t FailingAllocations::refused() const
{
    return g_refused.load() - m_refusedBefore;
}

// The replacements. The standard lets a program replace these together; the
// deletes go with them so that every block returns to the allocator it came
// from (with AddressSanitizer, whose own operator delete would otherwise
// report a malloc'ed block freed by operator delete).

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return withoutThrowing([size] { return allocate(size); });
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return withoutThrowing([size] { return allocate(size); });
}

void *operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateAligned(size, alignment);
}

void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return withoutThrowing([size, alignment] { return allocateAligned(size, alignment); });
}

void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return withoutThrowing([size, alignment] { return allocateAligned(size, alignment); });
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}
