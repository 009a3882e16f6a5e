// What the user hears while streaming through the echoing studio stand-in: Opus keeps the
// output aligned with the input, markers take effect when the audio they travel with plays out,
// and the queue rebalance at a playback stop keeps the output's delay exact.

#include "tests/realtime/EchoFixture.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <ostream>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// Deterministic white noise in [-1, 1).
float noise (juce::int64 sample, int channel)
{
    auto x = (uint64_t) sample * UINT64_C (0x9E3779B97F4A7C15) + (uint64_t) channel * UINT64_C (0xBF58476D1CE4E5B9);
    x ^= x >> 31;
    x *= UINT64_C (0x94D049BB133111EB);
    x ^= x >> 29;
    return (float) ((double) (x >> 40) / (double) (UINT64_C (1) << 23) - 1.0);
}

struct Match
{
    int lag = 0;            // the output lags the input by latency + lag
    double correlation = 0;  // normalised, at that lag
    double gain = 0;         // output level over input level
};

// The lag in -maxLag .. maxLag at which `window` output samples from `from` best match the input
// `latency` earlier.
Match bestMatch (const std::vector<float>& in, const std::vector<float>& out, size_t from, size_t window, int latency,
                 int maxLag)
{
    Match best { 0, -2.0, 0.0 };

    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        double xy = 0, xx = 0, yy = 0;

        for (size_t t = from; t < from + window; ++t)
        {
            const double x = in[(size_t) ((juce::int64) t - latency - lag)];
            const double y = out[t];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }

        const double r = xy / std::sqrt (xx * yy + 1e-30);

        if (r > best.correlation)
            best = { lag, r, std::sqrt (yy / (xx + 1e-30)) };
    }

    return best;
}
} // namespace

TEST_F (EchoTest, OpusStaysAlignedAtExactlyTheReportedLatency)
{
    start (11, 3);   // Opus, 128 kbit/s, 48 kHz; 600 ms
    const int latency = session().getDelaySamples();
    ASSERT_EQ (latency, 28800);
    ASSERT_EQ (processor->getLatencySamples(), latency);

    // Broadband, so that the correlation has one sharp peak.
    host->signal = [] (juce::int64 s, int c) { return 0.5f * testSignal (s, c) + 0.3f * noise (s, c); };
    host->run (300, true);
    ASSERT_EQ (session().getBufferState(), Session::STREAMING);

    for (size_t c = 0; c < 2; ++c)
    {
        const auto handOver = findHandOver (c, latency);
        ASSERT_GT (handOver, (size_t) latency) << "the server's audio took over";
        ASSERT_LT (handOver, (size_t) (2 * latency));

        // Window by window over everything the server returned: a gap or a repeat anywhere
        // would move the lag from there on.
        constexpr size_t window = 2048;
        int windows = 0;

        for (size_t from = handOver + 1024; from + window <= host->output[c].size(); from += window, ++windows)
        {
            const auto match = bestMatch (host->input[c], host->output[c], from, window, latency, 64);
            ASSERT_LE (std::abs (match.lag), 2) << "channel " << c << " from " << from;
            EXPECT_GT (match.correlation, 0.9) << "channel " << c << " from " << from;
            EXPECT_NEAR (match.gain, 0.5, 0.05) << "channel " << c << " from " << from;
        }

        EXPECT_GT (windows, 30);
    }

    EXPECT_FALSE (session().isClientUnderflow());
}

TEST_F (EchoTest, MarkersApplyWhenTheirAudioPlaysOutNotWhenTheyArrive)
{
    // A loud burst 2 s into the input; the studio follows the returned packet that carries it
    // with a meter reading and a slot's levels.
    constexpr juce::int64 burstAt = 96000;
    AudioEcho::Settings echoSettings;
    echoSettings.triggerLevel = 0.45f;   // the burst comes back at 0.475, the rest below 0.25
    echoSettings.triggerMessages = {
        makeMessage<INDICATOR> ([] (msg_indicator& m) { m.set_equip_id (7); m.set_index (1); m.set_reading (0.625); }),
        makeMessage<AUDIO_LINK_IND> ([] (msg_audio_link_ind& m)
        {
            m.set_link (3);
            m.set_left_level (0.25f);
            m.set_right_level (0.75f);
            m.set_left_clip (true);
        }),
    };

    start (2, 3, echoSettings, { device (7, "inst-7", "Comp", "Compressor", 4) });
    const int latency = session().getDelaySamples();
    ASSERT_EQ (latency, 28800);
    const auto equip = session().getEquip (7);
    ASSERT_NE (equip, nullptr);

    host->signal = [] (juce::int64 s, int c) { return s >= burstAt && s < burstAt + 16 ? 0.95f : 0.5f * testSignal (s, c); };
    host->playing = true;   // meter readings travel in-band while the host plays

    int blocks = 0, sentAfter = -1, meterAfter = -1, levelsAfter = -1;

    play (290, [&]
    {
        ++blocks;

        if (sentAfter < 0 && echo->hasSentTrigger())
            sentAfter = blocks;
        if (meterAfter < 0 && equip->getMeter (1) == 0.625)
            meterAfter = blocks;
        if (levelsAfter < 0 && session().getLinkLevelMap().has (3))
            levelsAfter = blocks;

        return true;
    });

    // The burst plays out exactly the latency later.
    const auto burstOut = (size_t) (burstAt + latency);
    ASSERT_EQ (host->output[0][burstOut], quantise24 (0.5f * quantise24 (0.95f)));
    ASSERT_NE (host->output[0][burstOut - 1], host->output[0][burstOut]);

    ASSERT_GT (sentAfter, 0) << "the studio sent the markers";
    ASSERT_GT (meterAfter, 0);
    ASSERT_GT (levelsAfter, 0);

    // Not before the block that plays the burst; at the latest one FLAC frame and a block later.
    const int burstBlock = (int) (burstOut / 512) + 1;   // blocks run when the burst has played
    for (int applied : { meterAfter, levelsAfter })
    {
        EXPECT_GE (applied, burstBlock);
        EXPECT_LE (applied, (int) ((burstOut + 1024) / 512) + 2);
    }

    EXPECT_GT (meterAfter - sentAfter, 20) << "they arrived well before their audio played";

    const auto levels = session().getLinkLevels (3);
    EXPECT_EQ (levels.left, 0.25f);
    EXPECT_EQ (levels.right, 0.75f);
    EXPECT_TRUE (levels.leftClip);
    EXPECT_FALSE (levels.rightClip || levels.third);
}

//==============================================================================
// A playback stop after enough queue reports splits the fixed delay anew between the server's
// queue and the client's rings: each moves by half the shift, in opposite directions, so the
// output keeps its exact delay once the mute after the stop ends.
namespace
{
struct RebalanceCase
{
    const char* name;
    int delaySize;
    int latency;            // samples at 48 kHz
    int muteSamples;        // the mute after the stop: twice the delay
    int echoDelayMs;        // the server's queue once streaming runs
    double expectedDeltaMs; // MODIFY_QUEUE_SIZE for each send channel
};

void PrintTo (const RebalanceCase& c, std::ostream* os)
{
    *os << c.name;
}

class RebalanceTest : public EchoTest, public testing::WithParamInterface<RebalanceCase>
{
protected:
    // Plays until the condition holds; false when it did not within `maxBlocks`.
    bool playUntil (const std::function<bool()>& condition, int maxBlocks)
    {
        bool held = false;
        play (maxBlocks, [&] { return ! (held = condition()); });
        return held;
    }

    // The buffered time of the client's first channel in every QUEUE_SIZE it sent, in order.
    std::vector<double> clientReports() const
    {
        const std::lock_guard<std::mutex> guard (reportLock);
        return reports;
    }

    void collectClientReports()
    {
        studio.setFrameObserver ([this] (const StudioStandin::Frame& frame)
        {
            if (frame.message->type() == QUEUE_SIZE && frame.message->queue_size().queue_sizes_size() > 0)
            {
                const std::lock_guard<std::mutex> guard (reportLock);
                reports.push_back (frame.message->queue_size().queue_sizes (0));
            }
        });
    }

    void TearDown() override
    {
        studio.setFrameObserver ({});
        EchoTest::TearDown();
    }

    // Starts afresh: a new processor, link and echo.
    void restart (int delaySize)
    {
        host.reset();
        echo.reset();
        session().removeActionListener (&actions);
        log.reset();
        processor.reset();
        ASSERT_TRUE (studio.waitForNoClient (5000));
        start (2, delaySize);
    }

    mutable std::mutex reportLock;
    std::vector<double> reports;
};
} // namespace

// The premise is one unbroken playback: a host thread so late that the watchdog pauses the
// stream (a busy machine) stops the playback early, so the run starts again, at most three times.
// Each phase waits for the state it needs, not for a time.
TEST_P (RebalanceTest, TheOutputKeepsItsExactDelayAcrossTheRebalance)
{
    const auto& c = GetParam();
    collectClientReports();
    start (2, c.delaySize);

    for (int attempt = 1;; ++attempt)
    {
        ASSERT_EQ (session().getDelaySamples(), c.latency);
        ASSERT_EQ (processor->getLatencySamples(), c.latency);

        host->playing = true;
        ASSERT_TRUE (playUntil ([&] { return session().getBufferState() == Session::STREAMING && echo->hasGo(); }, 2000));

        // The server's queue grows to the echo's delay (the client's rings shrink by as much);
        // the stop waits until the client's reports have held steady for longer than both
        // histories reach back (40 samples each).
        echo->setDelay (c.echoDelayMs);
        const auto reportsBefore = clientReports().size();

        ASSERT_TRUE (playUntil ([&]
        {
            const auto r = clientReports();

            if (r.size() < reportsBefore + 60)
                return false;

            const auto [low, high] = std::minmax_element (r.end() - 45, r.end());
            return *high - *low <= 40.0;
        }, 3000));

        host->playing = false;
        const size_t stoppedAt = host->output[0].size();
        play (c.muteSamples / 512 + 100);

        if (log->contains (" audio pause") && attempt < 3)
        {
            restart (c.delaySize);
            continue;
        }

        const auto changes = echo->getQueueChanges();
        ASSERT_EQ (changes.size(), 2u) << "one per send channel";

        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ (changes[(size_t) i].first, i);
            EXPECT_EQ (changes[(size_t) i].second, c.expectedDeltaMs);
        }

        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto& in = host->input[ch];
            const auto& out = host->output[ch];

            // The mute after the stop: twice the delay, in whole blocks.
            size_t muteEnd = stoppedAt + 512;
            while (muteEnd < out.size() && out[muteEnd] == 0.0f)
                ++muteEnd;

            ASSERT_LT (muteEnd + 20000, out.size()) << "the mute ended";
            EXPECT_GE (muteEnd - stoppedAt, (size_t) c.muteSamples - 1024);

            for (size_t t = muteEnd; t < out.size(); ++t)
                ASSERT_EQ (out[t], quantise24 (0.5f * quantise24 (in[t - (size_t) c.latency])))
                    << "channel " << ch << " sample " << t << ", mute ended at " << muteEnd;
        }

        EXPECT_FALSE (session().isClientUnderflow());
        return;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, RebalanceTest,
                          testing::Values (
                              // The server's queue stays empty: the rings give up the clamped 30% of
                              // the delay (half of it), the server's queue takes it.
                              RebalanceCase { "ServerQueueShort", 3, 28800, 57600, 0, 90.0 },
                              // The server's queue holds 700 of 1000 ms: it gives up 150 ms.
                              RebalanceCase { "ServerQueueLong", 4, 48000, 96000, 700, -150.0 }),
                          [] (const auto& param) { return std::string (param.param.name); });
} // namespace tessivox::test
