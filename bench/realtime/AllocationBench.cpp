// Heap allocations made on the audio thread in steady streaming: the global allocation functions
// of this executable are replaced by counting ones that count only while the calling thread is
// inside the processor's block. A processor streams through the echoing stand-in (the host
// playing), is brought to steady streaming, and then 100,000 blocks are counted, paced faster
// than real time so that the run stays short while the stand-in still keeps the receive rings fed.
//
// Counters: "new_calls" (operator new in every form), "malloc_calls" (malloc, calloc and realloc,
// those behind operator new included), "blocks", "underflow_blocks" (blocks that found the
// receive rings short: the counted path was not the steady one when this is not 0),
// "resume_blocks" (blocks that followed a pause of the audio watchdog: the benchmark's thread was
// late by three block periods, so the block resumes the stream and starts playback anew) and
// "steady_new_calls" (operator new calls outside those blocks).

#include "bench/realtime/EchoRig.h"
#include "tests/support/TestHelpers.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingThread = false;
std::atomic<long> newCalls { 0 }, mallocCalls { 0 };

void* allocate (std::size_t size)
{
    if (countingThread)
        newCalls.fetch_add (1, std::memory_order_relaxed);

    return std::malloc (size == 0 ? 1 : size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countingThread)
        newCalls.fetch_add (1, std::memory_order_relaxed);

    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    return std::aligned_alloc (align, (size + align - 1) / align * align);
}

// What every replaced operator delete calls; out of line, so that the compiler does not take an
// inlined delete for a free() of memory that operator new returned.
[[gnu::noinline]] void release (void* p) noexcept
{
    std::free (p);
}

// Counts what the processor's blocks allocate on the calling thread while it lives.
struct CountOnThisThread
{
    CountOnThisThread() { countingThread = true; }
    ~CountOnThisThread() { countingThread = false; }
};
} // namespace

void* operator new (std::size_t size)
{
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
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    if (countingThread)
        mallocCalls.fetch_add (1, std::memory_order_relaxed);

    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    if (countingThread)
        mallocCalls.fetch_add (1, std::memory_order_relaxed);

    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    if (countingThread)
        mallocCalls.fetch_add (1, std::memory_order_relaxed);

    return __libc_realloc (p, size);
}
}
#endif

using namespace tessivox::bench;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr double rate = 48000.0;
constexpr int countedBlocks = 100000;

void BM_SteadyStreamingAllocations (benchmark::State& state, int format, int blockSize, double pace)
{
    RigSettings settings;
    settings.format = format;
    settings.delaySize = 6;
    settings.blockSize = blockSize;
    EchoRig rig (settings);

    if (! rig.connect())
    {
        state.SkipWithError ("no link to the studio stand-in");
        return;
    }

    auto& session = rig.getSession();
    juce::AudioBuffer<float> block (2, blockSize);
    const auto start = Clock::now();
    juce::int64 index = 0;

    // To steady streaming: through the buffering, then twice the delay more.
    const auto settleBlocks = (juce::int64) (2.0 * session.getDelayMs() / 1000.0 * rate / blockSize);

    for (juce::int64 streamingBlocks = 0; streamingBlocks < settleBlocks;)
    {
        waitForBlock (start, index, blockSize, rate, pace);
        fillBlock (block, index * blockSize, rate);
        rig.process (block);
        streamingBlocks += session.getBufferState() == Session::STREAMING ? 1 : 0;
        ++index;
    }

    long underflows = 0, resumeBlocks = 0, resumeNewCalls = 0;
    newCalls = 0;
    mallocCalls = 0;

    for (auto _ : state)
    {
        double seconds = 0.0;

        for (int b = 0; b < countedBlocks; ++b, ++index)
        {
            waitForBlock (start, index, blockSize, rate, pace);
            fillBlock (block, index * blockSize, rate);

            const bool resuming = session.isPaused();
            const auto callsBefore = newCalls.load();
            const auto t0 = Clock::now();
            {
                const CountOnThisThread counting;
                rig.process (block);
            }
            seconds += std::chrono::duration<double> (Clock::now() - t0).count();

            if (resuming)
            {
                ++resumeBlocks;
                resumeNewCalls += newCalls.load() - callsBefore;
            }

            underflows += session.isClientUnderflow() ? 1 : 0;
        }

        state.SetIterationTime (seconds);
    }

    state.counters["new_calls"] = (double) newCalls.load();
    state.counters["malloc_calls"] = (double) mallocCalls.load();
    state.counters["blocks"] = countedBlocks;
    state.counters["underflow_blocks"] = (double) underflows;
    state.counters["resume_blocks"] = (double) resumeBlocks;
    state.counters["steady_new_calls"] = (double) (newCalls.load() - resumeNewCalls);
    state.counters["streaming"] = session.getBufferState() == Session::STREAMING ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tessivox::test::ScopedTestFolders folders;

    struct Case { const char* name; int format, blockSize; double pace; };
    for (const auto& c : { Case { "BM_SteadyStreamingAllocations/flac24/64", 2, 64, 16.0 },
                           Case { "BM_SteadyStreamingAllocations/opus256/64", 10, 64, 16.0 },
                           Case { "BM_SteadyStreamingAllocations/flac24/512", 2, 512, 6.0 } })
        benchmark::RegisterBenchmark (c.name, BM_SteadyStreamingAllocations, c.format, c.blockSize, c.pace)
            ->Iterations (1)
            ->UseManualTime()
            ->Unit (benchmark::kMillisecond);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
