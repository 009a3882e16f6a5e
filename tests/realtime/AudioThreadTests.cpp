// The audio thread of a streaming session never allocates, frees or waits. This executable
// replaces the C library's and the C++ runtime's allocation, lock, wait, sleep and file and
// socket functions with counting ones (tests/support/probe), which count on the host's thread
// only while it is inside the processor's block.

#include "tests/session/RoadFixture.h"
#include "tests/support/probe/AudioThreadProbe.h"
#include "tests/support/TestPlayHead.h"
#include "tests/support/studio/AudioEcho.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
class AudioThreadTest : public RoadTest
{
protected:
    void TearDown() override
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);

        studio.setFrameObserver ({});
        echo.reset();
        RoadTest::TearDown();
    }

    std::unique_ptr<AudioEcho> echo;
};
} // namespace

// Blocks of 64 samples at 48 kHz, paced at ten times the real-time rate, streaming through the
// echoing stand-in until 100,000 of them have played streamed audio (every block is probed, the
// buffering ones after each reflow too). On the way: the transport starts and stops twice, the
// host rebuilds its audio at each start (a reflow and new send channels), the host stops calling
// long enough for the watchdog to pause the stream while it plays (the next block resumes it), a
// reset from the message thread reflows the stream and, as in the Cubase family, reports the
// latency after the next block; the queue rebalance runs at the stops. A busy machine adds
// pauses of its own; they are probed like the rest.
TEST_F (AudioThreadTest, StreamingBlocksNeverAllocateOrWait)
{
    constexpr int blockSize = 64;
    constexpr double rate = 48000.0;
    constexpr double pace = 10.0;
    constexpr int streamingBlocksWanted = 100000;

    makeProcessor();
    session().setFormat (2);      // FLAC-24
    session().setDelaySize (3);   // 600 ms
    session().setHostRestartsOnPlayback (true);
    session().setReportsLatencyAfterBlock (true);
    processor->prepareToPlay (rate, blockSize);

    echo = std::make_unique<AudioEcho> (studio, AudioEcho::Settings {});
    ASSERT_TRUE (connect());
    ASSERT_TRUE (drain (session()));

    std::atomic<int> playbackStarts { 0 }, playbackStops { 0 }, queueChanges { 0 };
    studio.setFrameObserver ([&] (const StudioStandin::Frame& frame)
    {
        if (frame.message->type() == PLAYBACK_STATUS)
            ++(frame.message->playback_status().playing() ? playbackStarts : playbackStops);
        else if (frame.message->type() == MODIFY_QUEUE_SIZE)
            ++queueChanges;
    });

    TestPlayHead playHead;
    processor->setPlayHead (&playHead);

    // What happens after how many streaming blocks.
    enum Event { startPlaying, pauseHost, stopPlaying, startAgain, resetSession, stopAgain, numEvents };
    constexpr int eventAt[numEvents] = { 5000, 35000, 50000, 60000, 75000, 90000 };

    std::atomic<int> probedBlocks { 0 }, streamingBlocks { 0 };
    std::atomic<bool> resetDue { false }, finished { false };

    std::thread host ([&]
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto start = std::chrono::steady_clock::now();
        const auto period = std::chrono::nanoseconds ((juce::int64) (blockSize * 1e9 / (rate * pace)));
        juce::int64 b = 0;

        const auto runBlock = [&] (bool probed)
        {
            std::this_thread::sleep_until (start + period * b);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, 0.3f * (float) std::sin (0.01 * (double) (b * blockSize + i) * (1 + c)));

            if (probed)
            {
                const ScopedAudioThreadProbe probe;
                processor->processBlock (block, midi);
            }
            else
            {
                processor->processBlock (block, midi);
            }

            playHead.position += blockSize;
            ++b;
        };

        // To steady streaming first, unprobed.
        while (session().getBufferState() != Session::STREAMING && b < 100000)
            runBlock (false);

        resetAudioThreadCounts();

        int next = 0;

        while (streamingBlocks < streamingBlocksWanted && probedBlocks < 3 * streamingBlocksWanted)
        {
            if (next < numEvents && streamingBlocks >= eventAt[next])
            {
                switch (next++)
                {
                    case startPlaying: case startAgain: playHead.playing = true; break;
                    case stopPlaying: case stopAgain: playHead.playing = false; break;
                    case resetSession: resetDue = true; break;
                    case pauseHost:
                        // The host stops calling for 25 block periods: the watchdog pauses after three.
                        std::this_thread::sleep_for (std::chrono::milliseconds (35));
                        break;
                    default: break;
                }
            }

            runBlock (true);
            ++probedBlocks;
            streamingBlocks += session().getBufferState() == Session::STREAMING ? 1 : 0;
        }

        finished = true;
    });

    for (int pass = 0; ! finished; ++pass)
    {
        pumpMessages (10);

        if (resetDue.exchange (false))
            session().reset (true);

        if (pass % 100 == 0)
            studio.clearFrames();
    }

    host.join();
    ASSERT_TRUE (drain (session()));

    const auto counts = getAudioThreadCounts();
    EXPECT_EQ (counts.allocations(), 0u) << counts.describe() << "\n" << describeFirstAudioThreadCalls();
    EXPECT_EQ (counts.waits(), 0u) << counts.describe() << "\n" << describeFirstAudioThreadCalls();

    // The blocks were the ones claimed, with every transition on the way.
    EXPECT_EQ (streamingBlocks.load(), streamingBlocksWanted) << probedBlocks.load() << " blocks probed";
    EXPECT_EQ (session().getLinkState(), Session::granted);
    EXPECT_GE (playbackStarts.load(), 3) << "two starts and the restart after the pause";
    EXPECT_GE (playbackStops.load(), 3) << "two stops and the one the pause makes";
    EXPECT_GT (queueChanges.load(), 0) << "a stop rebalanced the queues";
    EXPECT_TRUE (log->contains (" audio pause"));
    EXPECT_TRUE (log->contains (" audio resume"));
    EXPECT_TRUE (log->contains (" Session::cakewalkReset() end"));
    const auto lines = log->getLines();
    int reflows = 0;
    for (const auto& line : lines)
        reflows += line == " reflowAudio, samplesToBuffer: 28800, bufferState: CLIENT_BUFFERING" ? 1 : 0;
    EXPECT_GE (reflows, 4) << "the grant, two host restarts and the reset";
    EXPECT_EQ (processor->getLatencySamples(), 28800);
}
} // namespace tessivox::test
