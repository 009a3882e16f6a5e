// What the audio thread allocates, frees and waits for while a session streams, transitions
// included. This executable replaces the C library's and the C++ runtime's allocation, lock,
// wait, sleep and I/O functions with counting ones (tests/support/probe), which count on the
// host's thread only while it is inside the processor's block.
//
// A processor streams through the echoing stand-in, paced faster than real time on a thread of
// its own while the message thread runs the session's timers. After the stream settles, 100,000
// blocks of 64 samples (20,000 of 512) are counted; on the way the transport starts and stops
// twelve times, the host stops calling five times for long enough that the watchdog pauses the
// stream (the next block resumes it; the watchdog takes no pause in the second after a reset),
// and the message thread resets the session four times (the next block reflows).
//
// Counters, each the calls counted in blocks of one kind ("allocs": allocations and frees;
// "waits": locks, waits, sleeps, joins and I/O): steady_* (blocks with no transition), start_*,
// stop_*, resume_* and reflow_* (the blocks that met the transition), and the number of blocks
// of each kind. "streaming" is the share of counted blocks that played streamed audio.

#include "bench/realtime/EchoRig.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/probe/AudioThreadProbe.h"

#include <benchmark/benchmark.h>

#include <array>
#include <thread>

using namespace tessivox::bench;
using tessivox::test::getAudioThreadCounts;
using tessivox::test::ScopedAudioThreadProbe;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr double rate = 48000.0;

enum BlockKind { steadyBlock, startBlock, stopBlock, resumeBlock, reflowBlock, numBlockKinds };
const char* const kindNames[] = { "steady", "start", "stop", "resume", "reflow" };

struct Tally
{
    std::array<std::uint64_t, numBlockKinds> allocs {}, waits {}, blocks {};
};

void BM_StreamingAllocations (benchmark::State& state, int format, int blockSize, double pace, int countedBlocks)
{
    RigSettings settings;
    settings.format = format;
    settings.delaySize = 3;
    settings.blockSize = blockSize;
    EchoRig rig (settings);

    if (! rig.connect())
    {
        state.SkipWithError ("no link to the studio stand-in");
        return;
    }

    auto& session = rig.getSession();
    auto& playHead = rig.getPlayHead();
    playHead.playing = false;

    for (auto _ : state)
    {
        Tally tally;
        std::atomic<bool> resetDue { false }, finished { false };
        int streamingBlocks = 0;
        double seconds = 0.0;

        std::thread host ([&]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            const auto start = Clock::now();
            juce::int64 index = 0;

            // To steady streaming: through the buffering, then twice the delay more.
            const auto settleBlocks = (juce::int64) (2.0 * session.getDelayMs() / 1000.0 * rate / blockSize);

            for (juce::int64 streamed = 0; streamed < settleBlocks; ++index)
            {
                waitForBlock (start, index, blockSize, rate, pace);
                fillBlock (block, index * blockSize, rate);
                rig.process (block);
                streamed += session.getBufferState() == Session::STREAMING ? 1 : 0;
            }

            bool reflowDue = false;

            for (int n = 1; n <= countedBlocks; ++n, ++index)
            {
                auto kind = steadyBlock;

                if (n % (countedBlocks / 12) == 0)
                {
                    playHead.playing = ! playHead.playing;
                    kind = playHead.playing ? startBlock : stopBlock;
                }

                if (n % (countedBlocks / 5) == countedBlocks / 10)
                    std::this_thread::sleep_for (std::chrono::milliseconds (std::max (40, (int) (6000.0 * blockSize / rate))));

                if (n % (countedBlocks / 4) == countedBlocks / 8)
                {
                    resetDue = true;

                    while (resetDue)
                        std::this_thread::yield();

                    reflowDue = true;
                }

                if (session.isPaused())
                    kind = resumeBlock;
                else if (reflowDue)
                    kind = reflowBlock;

                reflowDue = false;
                waitForBlock (start, index, blockSize, rate, pace);
                fillBlock (block, index * blockSize, rate);

                const auto before = getAudioThreadCounts();
                const auto t0 = Clock::now();
                {
                    const ScopedAudioThreadProbe probe;
                    rig.process (block);
                }
                seconds += std::chrono::duration<double> (Clock::now() - t0).count();
                const auto after = getAudioThreadCounts();

                tally.allocs[kind] += after.allocations() - before.allocations();
                tally.waits[kind] += after.waits() - before.waits();
                ++tally.blocks[kind];
                streamingBlocks += session.getBufferState() == Session::STREAMING ? 1 : 0;
            }

            finished = true;
        });

        while (! finished)
        {
            tessivox::test::pumpMessages (5);

            if (resetDue)
            {
                session.reset (true);
                resetDue = false;
            }

            rig.getStudio().clearFrames();
        }

        host.join();
        state.SetIterationTime (seconds);

        for (int k = 0; k < numBlockKinds; ++k)
        {
            state.counters[std::string (kindNames[k]) + "_allocs"] = (double) tally.allocs[(size_t) k];
            state.counters[std::string (kindNames[k]) + "_waits"] = (double) tally.waits[(size_t) k];
            state.counters[std::string (kindNames[k]) + "_blocks"] = (double) tally.blocks[(size_t) k];
        }

        state.counters["streaming"] = (double) streamingBlocks / countedBlocks;
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tessivox::test::ScopedTestFolders folders;

    struct Case { const char* name; int format, blockSize; double pace; int blocks; };
    for (const auto& c : { Case { "BM_StreamingAllocations/flac24/64", 2, 64, 10.0, 100000 },
                           Case { "BM_StreamingAllocations/opus256/64", 10, 64, 10.0, 100000 },
                           Case { "BM_StreamingAllocations/flac24/512", 2, 512, 8.0, 20000 } })
        benchmark::RegisterBenchmark (c.name, BM_StreamingAllocations, c.format, c.blockSize, c.pace, c.blocks)
            ->Iterations (1)
            ->UseManualTime()
            ->Unit (benchmark::kMillisecond);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
