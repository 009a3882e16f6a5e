#pragma once

// The heap allocations of chosen stretches of code. An executable that counts them compiles
// CountingAllocator.cpp in (tessivox_count_allocations in bench/CMakeLists.txt): it replaces the
// global allocation functions with ones that count while the calling thread has counting on.

namespace tessivox::bench::allocations
{
// Counting is on for the calling thread while one of these lives.
class CountOnThisThread
{
public:
    CountOnThisThread() noexcept;
    ~CountOnThisThread();

    CountOnThisThread (const CountOnThisThread&) = delete;
    CountOnThisThread& operator= (const CountOnThisThread&) = delete;
};

// The calls of operator new (every form) counted since the last reset.
long newCalls() noexcept;

// The calls of malloc, calloc and realloc counted since the last reset, those behind operator new
// included (where the C library lets them be replaced).
long mallocCalls() noexcept;

void reset() noexcept;
} // namespace tessivox::bench::allocations
