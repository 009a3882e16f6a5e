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
#include "bench/support/CountingAllocator.h"
#include "tests/support/TestHelpers.h"

#include <benchmark/benchmark.h>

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
    allocations::reset();

    for (auto _ : state)
    {
        double seconds = 0.0;

        for (int b = 0; b < countedBlocks; ++b, ++index)
        {
            waitForBlock (start, index, blockSize, rate, pace);
            fillBlock (block, index * blockSize, rate);

            const bool resuming = session.isPaused();
            const auto callsBefore = allocations::newCalls();
            const auto t0 = Clock::now();
            {
                const allocations::CountOnThisThread counting;
                rig.process (block);
            }
            seconds += std::chrono::duration<double> (Clock::now() - t0).count();

            if (resuming)
            {
                ++resumeBlocks;
                resumeNewCalls += allocations::newCalls() - callsBefore;
            }

            underflows += session.isClientUnderflow() ? 1 : 0;
        }

        state.SetIterationTime (seconds);
    }

    state.counters["new_calls"] = (double) allocations::newCalls();
    state.counters["malloc_calls"] = (double) allocations::mallocCalls();
    state.counters["blocks"] = countedBlocks;
    state.counters["underflow_blocks"] = (double) underflows;
    state.counters["resume_blocks"] = (double) resumeBlocks;
    state.counters["steady_new_calls"] = (double) (allocations::newCalls() - resumeNewCalls);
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
