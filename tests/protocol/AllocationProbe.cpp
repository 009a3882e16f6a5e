/*
 * Replaces the program's global operator new and delete, so that a request's size goes through
 * note, which keeps the largest one in a single atomic, before malloc or aligned_alloc supplies
 * the memory. A test calls reset, runs the code it measures and then reads largest; allocations by
 * other threads in between count as well. Memory from both sources is released with free, so all
 * the forms of delete come down to that one call.
 */
#include "tests/protocol/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> largestSize { 0 };

void note (std::size_t size) noexcept
{
    auto seen = largestSize.load (std::memory_order_relaxed);

    // A failed exchange loads the current value into seen, so the loop ends once size is stored or
    // another thread has stored something at least as large.
    while (size > seen && ! largestSize.compare_exchange_weak (seen, size, std::memory_order_relaxed))
    {
    }
}

void* allocate (std::size_t size)
{
    note (size);

    // malloc may return null for 0 bytes, which would look like exhausted memory, so one byte is
    // requested instead.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    note (size);
    const auto align = static_cast<std::size_t> (alignment);

    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 128, while
    // note has recorded 100.
    if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;

    throw std::bad_alloc();
}
} // namespace

namespace allocationProbe
{
void reset() noexcept { largestSize = 0; }
std::size_t largest() noexcept { return largestSize.load(); }
} // namespace allocationProbe

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    note (size);
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    note (size);
    return std::malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
