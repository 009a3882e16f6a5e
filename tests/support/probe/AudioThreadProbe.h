#pragma once

// Counts what a thread does that an audio thread must never do: allocate or free heap memory,
// wait on a lock, a condition or a semaphore, sleep or yield, join a thread, or read and write
// files and sockets. The C library's and the C++ runtime's functions for these are replaced in
// the executable that compiles AudioThreadProbe.cpp (compile it into the executable itself, not
// into a library), and counted only on a thread while a ScopedAudioThreadProbe lives there.
//
// A try-lock never waits and is not counted; waking another thread (a semaphore post) is not
// counted either.

#include <array>
#include <cstdint>
#include <string>

namespace tessivox::test
{
struct AudioThreadCounts
{
    enum Kind
    {
        allocation,     // malloc, calloc, realloc, aligned allocation, operator new
        release,        // free, operator delete
        lock,           // pthread_mutex_lock and its timed forms, read-write locks
        conditionWait,  // pthread_cond_wait and its timed forms
        semaphoreWait,  // sem_wait and its timed forms
        sleepOrYield,   // nanosleep, usleep, sched_yield and the like
        join,           // pthread_join
        io,             // read, write, send, receive, open, fsync and the like
        numKinds
    };

    std::array<std::uint64_t, numKinds> counts {};

    std::uint64_t operator[] (Kind kind) const noexcept { return counts[(size_t) kind]; }
    std::uint64_t allocations() const noexcept { return counts[allocation] + counts[release]; }
    std::uint64_t waits() const noexcept;

    // "allocation 2, lock 1" (the kinds that are not 0), or "nothing".
    std::string describe() const;
};

// Counting on the current thread for as long as the object lives.
class ScopedAudioThreadProbe
{
public:
    ScopedAudioThreadProbe() noexcept;
    ~ScopedAudioThreadProbe();

    ScopedAudioThreadProbe (const ScopedAudioThreadProbe&) = delete;
    ScopedAudioThreadProbe& operator= (const ScopedAudioThreadProbe&) = delete;
};

// What every probed thread did since the last reset.
AudioThreadCounts getAudioThreadCounts() noexcept;
void resetAudioThreadCounts() noexcept;

// Where the first few counted calls came from: one stack per call, for the report of a failing
// check (frames of the executable as offsets: addr2line -f -C -e <executable> <offset> names them).
std::string describeFirstAudioThreadCalls();
} // namespace tessivox::test
