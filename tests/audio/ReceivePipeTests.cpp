#include "core/audio/ReceiveChannelList.h"
#include "tests/audio/AudioTestSignals.h"
#include "tests/audio/PipeCase.h"

#include <gtest/gtest.h>

using namespace audiotest;

namespace
{
constexpr int packetCount = 10000;
constexpr int blockSize = 512;
} // namespace

class ReceivePipe : public ::testing::TestWithParam<PipeCase>
{
};

// 10,000 packets from the server through decoding, conversion to the host rate and the receive
// ring: every sample comes out once, in order, where it belongs.
TEST_P (ReceivePipe, LosesAndDuplicatesNoSample)
{
    const auto p = GetParam();
    const bool exact = p.type == 0 && p.host == p.transmit;

    // What the server sends: a ramp (exact, or a triangle when it will be converted), or for
    // the lossy coder a tone.
    const auto sourceAt = [&] (int64_t m) -> double
    {
        if (exact)
            return exactRamp (m, p.bits);
        if (p.type == 1)
            return 0.5 * std::sin (2.0 * M_PI * 1000.0 * (double) m / p.transmit);
        return triangleAt ((double) m / p.transmit);
    };

    Codec serverCodec (p.transmit, p.type, p.bits, p.bitrate);
    PacketList packets;
    std::vector<float> chunk (4096);
    for (int64_t m = 0; (int) packets.size() < packetCount; m += (int64_t) chunk.size())
    {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = (float) sourceAt (m + (int64_t) i);
        serverCodec.encoder->encode (chunk.data(), (int) chunk.size(), packets);
    }
    packets.resize (packetCount);

    ReceiveChannelList list;
    list.configure (1, p.host, p.transmit, p.type, p.bits, p.bitrate);
    auto& channel = *list.getChannel (0);
    RecordingMarkers markers;

    std::vector<float> out;
    out.reserve ((size_t) (packetCount * 1000 * p.host / p.transmit));
    std::vector<float> block (blockSize);
    int64_t decodedTotal = 0;
    int underruns = 0;

    for (const auto& packet : packets)
    {
        ASSERT_TRUE (list.pushAudio (0, packet->data(), (int) packet->size()));
        while (channel.getNumEntries() >= (size_t) blockSize + ServerToClientChan::underrunReserve)
        {
            underruns += list.pull (0, block.data(), blockSize, markers) ? 1 : 0;
            out.insert (out.end(), block.begin(), block.end());
        }
    }

    Codec counter (p.transmit, p.type, p.bits, p.bitrate);
    std::vector<float> scratch;
    for (const auto& packet : packets)
    {
        counter.decoder->decode (packet->data(), (int) packet->size(), scratch);
        decodedTotal += (int64_t) scratch.size();
    }

    EXPECT_EQ (underruns, 0);
    EXPECT_EQ (channel.getSkipCount(), 0);

    // Counting: every decoded sample, converted, is in the output or still in the ring.
    const auto total = (int64_t) out.size() + (int64_t) channel.getNumEntries();
    if (p.host == p.transmit)
    {
        EXPECT_EQ (total, decodedTotal);
    }
    else
    {
        const int lookAhead = channel.getResampler().getPrebuffer() + 1;
        EXPECT_NEAR ((double) total, (double) (decodedTotal - lookAhead) * p.host / p.transmit, 1.5);
    }

    expectPipeOutput (out, exact, p.type, p.bits, p.host);
}

static std::vector<PipeCase> receiveCases()
{
    auto cases = commonPipeCases();

    // The extremes of host rates: the fixed-ratio resampler refuses 44100 -> 384000.
    cases.push_back ({ 384000.0, 44100.0, 0, 24, 512001 });
    cases.push_back ({ 8000.0, 96000.0, 0, 24, 512001 });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (FormatTable, ReceivePipe, ::testing::ValuesIn (receiveCases()), caseName);

// Meter readings written between packets take effect exactly when playback reaches them.
TEST (ReceivePipeMarkers, MarkersTravelWithTheAudio)
{
    ReceiveChannelList list;
    list.configure (1, 48000.0, 48000.0, 0, 24, 512001);
    Codec serverCodec (48000.0, 0, 24, 512001);
    PacketList packets;
    std::vector<float> samples (540 * 4 + 1, 0.1f);
    serverCodec.encoder->encode (samples.data(), (int) samples.size(), packets);
    ASSERT_EQ (packets.size(), 4u);

    for (int k = 0; k < 4; ++k)
    {
        list.pushAudio (0, packets[(size_t) k]->data(), (int) packets[(size_t) k]->size());
        list.pushMeterMarker (7, k, (double) k);
        list.pushLinkIndicator (k, 0.5f, 0.5f, false, false, false);
    }

    RecordingMarkers markers;
    float one = 0.0f;
    for (markers.played = 0; markers.played < 540 * 4 - 5; ++markers.played)
        ASSERT_FALSE (list.pull (0, &one, 1, markers));

    // The marker behind packet k is met by the pull of the first sample of packet k + 1.
    ASSERT_EQ (markers.meters.size(), 3u);
    ASSERT_EQ (markers.links.size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (markers.meters[(size_t) k].playedBefore, 540 * (k + 1));
        EXPECT_EQ (markers.meters[(size_t) k].index, k);
        EXPECT_EQ (markers.links[(size_t) k].slot, k);
        EXPECT_EQ (markers.links[(size_t) k].playedBefore, 540 * (k + 1));
    }
}
