// The pieces of the audio path on their own: the dry delay line, the rate tracker, the buffer
// target and the slot levels.

#include "core/DelayLine.h"
#include "core/LinkLevels.h"
#include "core/RateTracker.h"
#include "core/Session.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (DelayLineTest, BlocksOfAnyLengthComeOutExactlyTheLatencyLater)
{
    for (int latency : { 0, 1, 511, 86400 })
    {
        auto lines = DelayLine::makeLines (1, latency);
        juce::AudioBuffer<float> block (2, 1000);
        juce::int64 in = 0, out = 0;

        for (int n : { 1, 64, 1000, 7, 512, 999 })
        {
            juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, n);

            for (int i = 0; i < n; ++i)
                part.setSample (0, i, (float) (in++ + 1));

            DelayLine::write (lines, part);
            DelayLine::read (lines, part);

            for (int i = 0; i < n; ++i, ++out)
            {
                const float expected = out < latency ? 0.0f : (float) (out - latency + 1);
                ASSERT_EQ (part.getSample (0, i), expected) << latency << " at " << out;
                ASSERT_EQ (part.getSample (1, i), expected) << "the mono line plays on both sides";
            }
        }
    }
}

TEST (DelayLineTest, SilenceKeepsTheDepthAndDiscardKeepsStep)
{
    auto lines = DelayLine::makeLines (2, 100);
    juce::AudioBuffer<float> block (2, 64);

    for (int i = 0; i < 64; ++i)
        block.setSample (0, i, 1.0f), block.setSample (1, i, 2.0f);

    DelayLine::write (lines, block);
    DelayLine::discard (lines, 64);
    EXPECT_EQ (lines[0].getNumQueued(), 100);

    DelayLine::silence (lines);
    EXPECT_EQ (lines[1].getNumQueued(), 100);
    DelayLine::write (lines, block);
    DelayLine::read (lines, block);
    EXPECT_EQ (block.getMagnitude (0, 64), 0.0f) << "what the line held is forgotten";
}

TEST (RateTrackerTest, TellsFasterThanRealTimeFromTheStampsItSaw)
{
    struct Case { int stepMs; int count; bool expected; double percent; };
    const Case cases[] = {
        { 10, 640, false, 140.35 },  // 12800 samples in 0.19 s: real time
        { 2, 640, true, 701.75 },    // in 0.038 s: more than twice real time
        { 2, 512, false, 0.0 },      // 10240 samples: not more than a quarter second, not judged
        { 0, 640, false, 0.0 },      // no span
        { 600, 640, false, 0.0 },    // 11.4 s: too long to judge
    };

    for (const auto& c : cases)
    {
        RateTracker tracker;

        for (int i = 0; i < RateTracker::numEntries; ++i)
            tracker.addAt (c.count, 1700000000000LL + (juce::int64) i * c.stepMs);

        EXPECT_EQ (tracker.checkFasterThanRealTime (48000.0), c.expected) << c.stepMs;
        EXPECT_NEAR (tracker.getRatePercent(), c.percent, 0.05) << c.stepMs;
    }

    // A check without enough data keeps the last percentage.
    RateTracker tracker;
    for (int i = 0; i < RateTracker::numEntries; ++i)
        tracker.addAt (640, 1000 + i * 10);
    tracker.checkFasterThanRealTime (48000.0);
    tracker.reset();
    EXPECT_FALSE (tracker.checkFasterThanRealTime (48000.0));
    EXPECT_NEAR (tracker.getRatePercent(), 140.35, 0.05);
}

TEST (BufferTargetTest, WholeBlocksWithinTheDelay)
{
    struct Case { int delay, toBuffer, block; bool serverFiles; int connDelayTerm; bool ping; int rtd, connDelay; int expected; };
    const Case cases[] = {
        { 86400, 86400, 512, false, 0, true, 40, 12, 44544 },     // 43200 + 1536, down to 87 blocks
        { 86400, 86400, 512, true, 6, true, 40, 12, 54272 },      // 43200 + 11136
        { 86400, 86400, 512, false, 0, false, 0, 0, 43008 },      // half the delay, whole blocks
        { 86400, 86400, 512, false, 0, true, 4000, 0, 85504 },    // cut to a block before the end
        { 100, 100, 512, false, 0, false, 0, 0, 512 },            // at least one block
        { 86400, 86400, 0, false, 0, false, 0, 0, 43200 },        // no block size yet: one sample
    };

    for (const auto& c : cases)
        EXPECT_EQ (Session::getBufferTargetFor (c.delay, c.toBuffer, c.block, 48000.0, c.serverFiles, c.connDelayTerm,
                                                c.ping, c.rtd, c.connDelay),
                   c.expected)
            << c.delay << " " << c.rtd;
}

TEST (LinkLevelMapTest, TenSlotsAndNothingElse)
{
    LinkLevelMap map;
    map.set (9, { 0.5f, 0.25f, true, false, true });
    map.set (10, { 1.0f, 1.0f, true, true, true });
    map.set (-1, { 1.0f, 1.0f, true, true, true });

    EXPECT_TRUE (map.has (9));
    EXPECT_FALSE (map.has (0));
    EXPECT_FALSE (map.has (10));
    EXPECT_EQ (map.get (9).left, 0.5f);
    EXPECT_EQ (map.get (9).right, 0.25f);
    EXPECT_TRUE (map.get (9).leftClip && map.get (9).third && ! map.get (9).rightClip);
    EXPECT_EQ (map.get (10).left, 0.0f);
}
