#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose default construction leaves a value as it is: resize()
// then sizes an array without writing it, for a smoothing that overwrites
// every value. Writing 800 MB of zeros first (a spline of a million samples)
// took one thread as long as sampling them takes all.
template<typename T>
struct LeftUnwrittenAllocator : std::allocator<T>
{
    using value_type = T;
    LeftUnwrittenAllocator() = default;
    template<typename U>
    LeftUnwrittenAllocator(const LeftUnwrittenAllocator<U> &) noexcept {}
    template<typename U>
    struct rebind
    {
        using other = LeftUnwrittenAllocator<U>;
    };
    template<typename U>
    void construct(U *place) noexcept
    {
        ::new (static_cast<void *>(place)) U;
    }
    template<typename U, typename... Args>
    void construct(U *place, Args &&...args)
    {
        ::new (static_cast<void *>(place)) U(std::forward<Args>(args)...);
    }
};

// The points a spline samples, each of them written by the sampling.
using SampledPoints = std::vector<double, LeftUnwrittenAllocator<double>>;

// Sizes one of the smoothing's result arrays to n entries for the caller to
// overwrite. An array that already holds room for n keeps its storage, so a
// window that refills the same result allocates nothing. A new block of
// storage is asked for in huge pages where the system has them, and its
// pages are faulted in on every core (prefault.h): first touching 800 MB on
// one thread (a spline of a million samples) costs more than computing the
// spline.
void resizeResultArray(std::vector<double> &values, size_t n);
void resizeResultArray(SampledPoints &values, size_t n);
