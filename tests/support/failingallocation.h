#pragma once
#include <cstddef>

// A test seam for "an allocation that fails". Linking this library replaces
// the global operator new and delete of the whole test program (every form:
// plain, array, nothrow, aligned, sized), also for the calls made inside Qt
// and the standard library. They allocate with malloc as usual; while a
// FailingAllocations object lives, any single allocation of more than its
// limit fails as memory that has run out does: the throwing forms throw
// std::bad_alloc, the nothrow forms return nullptr. Memory taken with malloc
// or realloc directly (Qt's containers, the table's cell buffers) is not
// affected.
//
//     {
//         FailingAllocations failing(1 << 20);   // nothing above 1 MiB
//         window.construct();                     // its 8 MB curve throws
//     }                                           // allocations work again
//
// The limit holds for every thread. Objects nest: each restores the limit
// that held before it, so they must end in reverse order of their creation.
// The compiler may leave out an allocation whose memory is never used, so a
// test that allocates by itself keeps the pointer (in a volatile variable).
// Under AddressSanitizer the blocks still come from its malloc, so overflows
// and leaks are found as before; only its check that new pairs with delete
// is lost in a program that links this.
class FailingAllocations
{
public:
    explicit FailingAllocations(std::size_t bytesLimit);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations &) = delete;
    FailingAllocations &operator=(const FailingAllocations &) = delete;

    // Allocations refused since this object began (by any thread).
    std::size_t refused() const;

private:
    std::size_t m_previousLimit;
    std::size_t m_refusedBefore;
};
