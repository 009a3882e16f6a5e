/*
 * Replaces the global allocation functions with ones that first count a call if the calling thread
 * has its flag on, then allocate as usual. The flag belongs to one thread, but the two counters
 * are shared by the process, so the counts of several counting threads add up. Where the C
 * library's malloc is replaced too, a counted plain operator new raises both counters, since its
 * memory comes from malloc.
 */
#include "bench/support/CountingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Read and written only by its own thread, so it needs no atomic; the counters do.
thread_local bool countingThread = false;
std::atomic<long> newCallCount { 0 }, mallocCallCount { 0 };

void* allocate (std::size_t size)
{
    // Relaxed order is enough: only the total matters, and no other data is published through the
    // counter.
    if (countingThread)
        newCallCount.fetch_add (1, std::memory_order_relaxed);

    // malloc (0) may return null, which the throwing operators would take for a failure, so an
    // empty request asks for one byte.
    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countingThread)
        newCallCount.fetch_add (1, std::memory_order_relaxed);

    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at alignment 64
    // become (100 + 63) / 64 * 64 = 128.
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    return std::aligned_alloc (align, (size + align - 1) / align * align);
}

// What every replaced operator delete calls; out of line, so that the compiler does not take an
// inlined delete for a free() of memory that operator new returned.
[[gnu::noinline]] void release (void* p) noexcept
{
    std::free (p);
}
} // namespace

namespace tessivox::bench::allocations
{
CountOnThisThread::CountOnThisThread() noexcept { countingThread = true; }
CountOnThisThread::~CountOnThisThread() { countingThread = false; }

long newCalls() noexcept { return newCallCount.load(); }
long mallocCalls() noexcept { return mallocCallCount.load(); }

void reset() noexcept
{
    newCallCount = 0;
    mallocCallCount = 0;
}
} // namespace tessivox::bench::allocations

void* operator new (std::size_t size)
{
    // Null becomes bad_alloc here, while the nothrow forms hand it to their caller.
    if (auto* p = allocate (size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAligned (size, alignment))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAligned (size, alignment))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAligned (size, alignment); }

// Memory from malloc and from aligned_alloc both goes back through free, so the size and alignment
// arguments can be ignored.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

#if defined (__GLIBC__)
// The C allocator too (the toolkit's heap blocks use it): counted, then handed to the C library's own.
extern "C"
{
// Calling malloc by its own name from the replacements below would recurse without end; these
// entry points lead past them.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

// Nothing before the forwarded call may allocate, or it would enter this function again.
void* malloc (std::size_t size)
{
    if (countingThread)
        mallocCallCount.fetch_add (1, std::memory_order_relaxed);

    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    if (countingThread)
        mallocCallCount.fetch_add (1, std::memory_order_relaxed);

    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    if (countingThread)
        mallocCallCount.fetch_add (1, std::memory_order_relaxed);

    return __libc_realloc (p, size);
}
}
#endif
