#include "core/audio/ReceiveChannelList.h"
#include "tests/audio/AudioTestSignals.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using audiotest::RecordingMarkers;

namespace
{
// A channel at 48 kHz both ways (no conversion), FLAC 24.
std::unique_ptr<ServerToClientChan> makeChannel (double host = 48000.0, double transmit = 48000.0, int type = 0)
{
    return std::make_unique<ServerToClientChan> (host, transmit, type, 24, type == 0 ? 512001 : 512000);
}

void append (ServerToClientChan& c, std::initializer_list<float> samples)
{
    const std::vector<float> v (samples);
    c.appendSkipping (v.data(), (int) v.size());
}

std::vector<float> pull (ServerToClientChan& c, int n, MarkerSink& m, bool* underrun = nullptr)
{
    std::vector<float> out ((size_t) n, -7.0f);
    const bool u = c.pull (out.data(), n, m);
    if (underrun != nullptr)
        *underrun = u;
    return out;
}
} // namespace

TEST (ServerToClientChan, MarkersApplyInStepAndNeverPlayAsAudio)
{
    auto c = makeChannel();
    RecordingMarkers markers;

    append (*c, { 0.1f });
    ASSERT_TRUE (c->pushMeterMarker (12, 3, 0.5));
    append (*c, { 0.2f, 0.3f });
    ASSERT_TRUE (c->pushLinkIndicator (2, 0.5f, 0.25f, true, false, true));
    append (*c, { 0.4f, 0.5f, 0.6f, 0.7f, 0.8f });

    // One sample: the marker behind it is not reached yet.
    EXPECT_EQ (pull (*c, 1, markers), std::vector<float> ({ 0.1f }));
    EXPECT_TRUE (markers.meters.empty());

    markers.played = 1;
    EXPECT_EQ (pull (*c, 3, markers), std::vector<float> ({ 0.2f, 0.3f, 0.4f }));
    ASSERT_EQ (markers.meters.size(), 1u);
    EXPECT_EQ (markers.meters[0].device, 12);
    EXPECT_EQ (markers.meters[0].index, 3);
    EXPECT_EQ (markers.meters[0].value, 0.5);

    ASSERT_EQ (markers.links.size(), 1u);
    const auto& l = markers.links[0];
    EXPECT_EQ (l.slot, 2);
    EXPECT_EQ (l.levels.left, 0.5f);
    EXPECT_EQ (l.levels.right, 0.25f);
    EXPECT_TRUE (l.levels.leftClip);
    EXPECT_FALSE (l.levels.rightClip);
    EXPECT_TRUE (l.levels.third);

    EXPECT_EQ (c->getNumEntries(), 4u);   // the four later samples stay
}

TEST (ServerToClientChan, UnderrunPlaysZerosAndDropsAsManyLater)
{
    auto c = makeChannel();
    RecordingMarkers markers;
    append (*c, { 0.1f, 0.2f, 0.3f, 0.4f });

    bool underrun = false;
    const auto out = pull (*c, 512, markers, &underrun);
    EXPECT_TRUE (underrun);
    EXPECT_EQ (out, std::vector<float> (512, 0.0f));
    EXPECT_EQ (c->getSkipCount(), 512);
    EXPECT_EQ (c->getNumEntries(), 4u);

    // The late packet loses its last 512 samples: 960 decoded give 448 in the ring.
    const std::vector<float> late (960, 0.25f);
    c->appendSkipping (late.data(), (int) late.size());
    EXPECT_EQ (c->getSkipCount(), 0);
    EXPECT_EQ (c->getNumEntries(), 4u + 448u);

    // Exactly five samples and a request of two: one plays, then fewer than five remain.
    auto d = makeChannel();
    append (*d, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f });
    const auto two = pull (*d, 2, markers, &underrun);
    EXPECT_TRUE (underrun);
    EXPECT_EQ (two, std::vector<float> ({ 0.1f, 0.0f }));
    EXPECT_EQ (d->getSkipCount(), 1);
}

TEST (ServerToClientChan, BufferedTimeIsRecordedAtEachPull)
{
    auto c = makeChannel();
    RecordingMarkers markers;
    const std::vector<float> samples (24000, 0.0f);
    c->appendSkipping (samples.data(), (int) samples.size());

    pull (*c, 0, markers);
    EXPECT_EQ (c->getBufferedMs(), 500.0);

    auto at44 = makeChannel (44100.0);
    at44->appendSkipping (samples.data(), 1000);
    pull (*at44, 0, markers);
    EXPECT_EQ (at44->getBufferedMs(), (double) (float) (1000 * 1000.0 / 44100.0));
}

TEST (ServerToClientChan, RefusesOutOfRangeMarkersAndCleansSamples)
{
    tessivox::test::LogCapture log;
    auto c = makeChannel();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    EXPECT_FALSE (c->pushMeterMarker (-1, 0, 0.5));
    EXPECT_FALSE (c->pushMeterMarker (10000, 0, 0.5));
    EXPECT_FALSE (c->pushMeterMarker (5, -1, 0.5));
    EXPECT_FALSE (c->pushMeterMarker (5, 0, nan));
    EXPECT_FALSE (c->pushLinkIndicator (-1, 0.5f, 0.5f, false, false, false));
    EXPECT_FALSE (c->pushLinkIndicator (10, 0.5f, 0.5f, false, false, false));
    EXPECT_FALSE (c->pushLinkIndicator (0, (float) nan, 0.5f, false, false, false));
    EXPECT_EQ (c->getNumEntries(), 0u);
    EXPECT_TRUE (log.contains (" S->C, meter marker dropped, device: 10000, index: 0"));
    EXPECT_TRUE (log.contains (" S->C, link marker dropped, slot: 10"));

    EXPECT_TRUE (c->pushMeterMarker (9999, 0, 1.0e6));
    EXPECT_TRUE (c->pushLinkIndicator (9, 0.5f, 0.5f, false, false, false));

    // Nothing that is not a sample can enter as one.
    const float inf = std::numeric_limits<float>::infinity();
    append (*c, { (float) nan, inf, 20000.0f, -5.0f, 10000.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f });
    RecordingMarkers markers;
    EXPECT_EQ (pull (*c, 6, markers), std::vector<float> ({ 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.5f }));
    EXPECT_EQ (markers.meters.size(), 1u);
    EXPECT_EQ (markers.links.size(), 1u);

    // A marker that does not fit whole is not written at all.
    auto full = makeChannel();
    const std::vector<float> fill (full->getCapacity() - 2, 0.0f);
    full->appendSkipping (fill.data(), (int) fill.size());
    EXPECT_FALSE (full->pushMeterMarker (1, 0, 0.5));
    EXPECT_EQ (full->getNumEntries(), full->getCapacity() - 2);
}

TEST (ServerToClientChan, LoopBackPassesTheInputAsItIsBelowTheMarkerThreshold)
{
    // The host's input is played as the dry path plays it: nothing is clipped, only what would
    // read as a marker is kept below the threshold.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> input { 1.5f, -2.0f, nan, inf, 10000.0f, 25000.0f, -inf, -30000.0f, 9999.5f, 0.25f };

    // A marker the server sent meanwhile travels behind the input, in the same ring as the next.
    auto c = makeChannel();
    c->loopBack (input.data(), (int) input.size());
    ASSERT_TRUE (c->pushMeterMarker (12, 1, 0.75));
    const std::vector<float> next { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };
    c->loopBack (next.data(), (int) next.size());

    RecordingMarkers markers;
    const auto out = pull (*c, (int) input.size() + 1, markers);
    const float belowThreshold = std::nextafter (10000.0f, 0.0f);
    const std::vector<float> expected { 1.5f, -2.0f, 0.0f, belowThreshold, belowThreshold, belowThreshold,
                                        -inf, -30000.0f, 9999.5f, 0.25f, 0.5f };

    ASSERT_EQ (out.size(), expected.size());
    EXPECT_TRUE (std::isnan (out[2]));

    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (i != 2)
        {
            EXPECT_EQ (out[i], expected[i]) << i;
        }
    }

    // The only marker is the one the server sent, met between the two.
    ASSERT_EQ (markers.meters.size(), 1u);
    EXPECT_EQ (markers.meters[0].device, 12);
    EXPECT_TRUE (markers.links.empty());
}

TEST (ReceiveChannelList, LoopBackUsesTheLastInputChannel)
{
    ReceiveChannelList list;
    list.configure (2, 48000.0, 48000.0, 0, 24, 512001);

    juce::AudioBuffer<float> block (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        block.setSample (0, i, 0.25f);
        block.setSample (1, i, 0.75f);   // an output channel the host has not filled with input
    }

    list.loopBack (block, 1, 2);
    RecordingMarkers markers;
    std::vector<float> out (32);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_FALSE (list.pull (ch, out.data(), 32, markers));
        EXPECT_EQ (out, std::vector<float> (32, 0.25f)) << "channel " << ch;
    }

    // The rebalance: silence appended, or samples dropped from what comes next.
    list.rebalance (100);
    EXPECT_EQ (list.getChannel (1)->getNumEntries(), 132u);
    list.rebalance (-40);
    list.loopBack (block, 2, 2);
    EXPECT_EQ (list.getChannel (0)->getNumEntries(), 132u + 24u);
    EXPECT_EQ (list.getChannel (0)->getSkipCount(), 0);

    list.clear();
    EXPECT_EQ (list.getChannel (0)->getNumEntries(), 0u);

    // Indices from the server are checked.
    const uint8_t bytes[] = { 1, 2, 3 };
    EXPECT_FALSE (list.pushAudio (2, bytes, 3));
    EXPECT_FALSE (list.pushAudio (-1, bytes, 3));
    EXPECT_TRUE (list.pushAudio (1, bytes, 3));
    EXPECT_EQ (list.getChannel (1)->getNumEntries(), 0u);   // undecodable: nothing appended

    std::vector<double> ms;
    list.getBufferedMs (ms);
    EXPECT_EQ (ms.size(), 2u);

    ReceiveChannelList empty;
    EXPECT_FALSE (empty.pushMeterMarker (1, 0, 0.5));
    EXPECT_EQ (empty.getFirstChannelBufferedMs(), 0.0);
}

TEST (ServerToClientChan, RingsHoldTwiceTheDelayAndASecondAtTheHostRate)
{
    struct Case { double rate, delayMs; size_t capacity; };
    const Case cases[] = { { 48000.0, 600.0, 105600 }, { 44100.0, 340.0, 74088 }, { 96000.0, 2500.0, 576000 },
                           { 384000.0, 1800.0, 1766400 } };

    for (const auto& c : cases)
        EXPECT_EQ (ServerToClientChan (c.rate, 48000.0, 0, 24, 512001, c.delayMs).getCapacity(), c.capacity) << c.rate;

    // A channel built without a delay holds the longest one.
    EXPECT_EQ (ServerToClientChan (48000.0, 48000.0, 0, 24, 512001).getCapacity(), 288000u);
}

TEST (ServerToClientChan, OpusPacketAtAHostRateOf44100)
{
    // 960 decoded samples become about 882 at the host rate (ceil(44100 / 48000 * 960)).
    ServerToClientChan c (44100.0, 48000.0, 1, 24, 128000);
    Codec encoder (48000.0, 1, 24, 128000);
    std::vector<float> tone (960 * 4);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * (float) std::sin ((double) i * 0.02);
    PacketList packets;
    encoder.encoder->encode (tone.data(), (int) tone.size(), packets);
    ASSERT_EQ (packets.size(), 4u);

    // The first packet decodes to 648 samples; the resampler keeps its look-ahead (55 samples
    // and one more with this zita-resampler) and gives 44100 / 48000 of the rest: 592 * 0.91875.
    c.push (packets[0]->data(), (int) packets[0]->size());
    const auto first = c.getNumEntries();
    EXPECT_NEAR ((double) first, 543.9, 2.0);

    c.push (packets[1]->data(), (int) packets[1]->size());
    EXPECT_NEAR ((double) (c.getNumEntries() - first), 882.0, 1.0);
}

TEST (QueueHistory, AverageTruncatesEachAddition)
{
    QueueHistory h;
    for (int i = 0; i < 40; ++i)
        h.add (10.9);
    EXPECT_EQ (h.average(), 10.0);   // 10, 20, ... 400, then 400 / 40
    EXPECT_EQ (h.getLast(), 10.9);

    QueueHistory one;
    one.add (39.9);
    EXPECT_EQ (one.average(), 0.0);   // 39 / 40 in integers

    for (int i = 0; i < 41; ++i)   // the oldest entry is replaced
        one.add (i < 40 ? 0.0 : 80.0);
    EXPECT_EQ (one.average(), 2.0);
}
