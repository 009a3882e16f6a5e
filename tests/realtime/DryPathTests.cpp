// Not connected: the output is the input delayed by exactly the latency the host was told.

#include "tests/realtime/HostClock.h"
#include "tests/session/RoadFixture.h"

namespace tessivox::test
{
namespace
{
class DryPathTest : public RoadTest
{
protected:
    void prepare (int inputs, int outputs, int blockSize, double rate = 48000.0)
    {
        makeProcessor();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        ASSERT_TRUE (processor->setBusesLayout (layout));
        processor->prepareToPlay (rate, blockSize);
    }

    // Every output channel equals input channel min(c, inputs - 1), `latency` samples later.
    static void expectDelayed (const SimulatedHost& host, int latency)
    {
        const auto inputs = (int) host.input.size();

        for (size_t c = 0; c < host.output.size(); ++c)
        {
            const auto& in = host.input[(size_t) std::min ((int) c, inputs - 1)];
            const auto& out = host.output[c];

            for (size_t t = 0; t < out.size(); ++t)
            {
                const float expected = (int) t < latency ? 0.0f : in[t - (size_t) latency];
                ASSERT_EQ (out[t], expected) << "channel " << c << " sample " << t;
            }
        }
    }

    // From sample `from` on, channel 0 is the input exactly `latency` samples earlier.
    static void expectDelayedFrom (const SimulatedHost& host, size_t from, int latency)
    {
        const auto& in = host.input[0];
        const auto& out = host.output[0];

        for (size_t t = from + (size_t) latency; t < out.size(); ++t)
            ASSERT_EQ (out[t], in[t - (size_t) latency]) << t;
    }
};
} // namespace

// "delaySize" 6: 1800 ms at the host's rate.
TEST_F (DryPathTest, OutputIsTheInputExactlyTheReportedLatencyLater)
{
    struct Case { int inputs, outputs, blockSize; double rate; bool bypass; int latency; };
    const Case cases[] = {
        { 2, 2, 512, 48000.0, false, 86400 },
        { 1, 2, 480, 48000.0, false, 86400 },    // mono in: heard on both sides
        { 2, 2, 64, 48000.0, true, 86400 },      // bypass plays the same dry path
        { 1, 2, 512, 44100.0, false, 79380 },
        { 1, 2, 512, 96000.0, false, 172800 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.inputs) + " in, " + std::to_string ((int) c.rate) + " Hz, block "
                      + std::to_string (c.blockSize));
        prepare (c.inputs, c.outputs, c.blockSize, c.rate);
        EXPECT_EQ (session().getDelaySamples(), c.latency);
        EXPECT_EQ (processor->getLatencySamples(), c.latency);

        {
            SimulatedHost host (*processor, c.inputs, c.outputs, c.blockSize, c.rate);
            host.run ((c.latency + 4000) / c.blockSize, false, {}, c.bypass);
            expectDelayed (host, c.latency);
        }

        session().removeActionListener (&actions);
        log.reset();
        processor.reset();
    }
}

// A host that plays from the very first block, at the real-time pace, hears its input exactly the
// latency later from the start: nothing in the first seconds (the session's own start-up work on
// other threads included) may cut a hole into it.
TEST_F (DryPathTest, PlayingFromTheFirstBlockInRealTimeKeepsEverySample)
{
    prepare (2, 2, 512);
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    host.playing = true;
    host.run ((86400 + 48000) / 512, true);
    expectDelayed (host, 86400);
}

TEST_F (DryPathTest, TheMuteAfterAStopSilencesAndTheDelayHolds)
{
    prepare (2, 2, 512);
    session().setDelaySize (2);   // 340 ms
    ASSERT_TRUE (drain (session()));
    EXPECT_EQ (processor->getLatencySamples(), 16320);

    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    host.playing = true;
    host.run (40, false);
    host.playing = false;

    // The stop mutes for twice the delay, in wall-clock time.
    const auto stoppedAt = host.output[0].size();
    host.run (4, false);

    for (size_t t = stoppedAt; t < host.output[0].size(); ++t)
        ASSERT_EQ (host.output[0][t], 0.0f);

    juce::Thread::sleep (700);
    const auto afterMute = host.output[0].size();
    host.run (60, false);

    // After the mute the dry path has its full delay again: the lines were refilled with silence.
    const auto& in = host.input[0];
    const auto& out = host.output[0];

    for (size_t t = afterMute; t < out.size(); ++t)
    {
        const float expected = t < afterMute + 16320 ? 0.0f : in[t - 16320];
        ASSERT_EQ (out[t], expected) << t;
    }
}
// The mute after a stop counts wall-clock time, which means nothing to a host rendering offline:
// an export that starts right after a stop (its pre-roll with the transport stopped, then the
// roll) and a stop within the export keep every sample, exactly the latency later.
TEST_F (DryPathTest, RenderingOfflineRightAfterAStopKeepsEverySample)
{
    prepare (2, 2, 512);
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    host.playing = true;
    host.run (40, false);
    host.playing = false;
    host.run (4, false);   // the stop mutes, in real time

    processor->setNonRealtime (true);
    const auto from = host.output[0].size();
    host.run (100, false);
    host.playing = true;
    host.run (150, false);
    host.playing = false;
    host.run (100, false);

    // What the real-time mute took before the offline render is gone; the render loses nothing.
    expectDelayedFrom (host, from, 86400);
}

// A host that renders offline without saying so (it delivers far faster than real time) right
// after a stop: the mute gives way once the host is clearly ahead of the clock, and the lines kept
// taking the input meanwhile, so the render is exact from the first sample the latency allows. A
// host at the real-time pace keeps the whole mute.
TEST_F (DryPathTest, AHostFarAheadOfTheClockAfterAStopLosesNothing)
{
    prepare (2, 2, 512);
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    host.playing = true;
    host.run (40, false);
    host.playing = false;
    host.run (4, false);   // the stop mutes

    const auto from = host.output[0].size();
    host.run (200, false);   // the render's pre-roll, the transport stopped
    host.playing = true;
    host.run (150, false);

    expectDelayedFrom (host, from, 86400);
}

TEST_F (DryPathTest, AHostAtTheRealTimePaceKeepsTheWholeMute)
{
    prepare (2, 2, 512);
    session().setDelaySize (2);   // 340 ms: the mute lasts 680 ms
    ASSERT_TRUE (drain (session()));

    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    host.playing = true;
    host.run (40, false);
    host.playing = false;

    const auto stoppedAt = host.output[0].size();
    host.run (8, false);    // a burst of large-block catching up right after the stop
    host.run (40, true);    // then the real-time pace, well inside the mute

    for (size_t t = stoppedAt; t < host.output[0].size(); ++t)
        ASSERT_EQ (host.output[0][t], 0.0f) << t;
}
} // namespace tessivox::test
