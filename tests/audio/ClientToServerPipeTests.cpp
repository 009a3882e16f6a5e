#include "core/audio/ClientToServer.h"
#include "tests/audio/AudioTestSignals.h"
#include "tests/audio/CapturingSink.h"
#include "tests/audio/PipeCase.h"

#include <gtest/gtest.h>

using namespace audiotest;

class SendPipe : public ::testing::TestWithParam<PipeCase>
{
};

// Host blocks through the send ring, conversion to the transmit rate and the encoder until
// 10,000 packets have gone out: decoded, they hold every sample once, in order, where it belongs.
TEST_P (SendPipe, LosesAndDuplicatesNoSample)
{
    const auto p = GetParam();
    const bool exact = p.type == 0 && p.host == p.transmit;
    const int blockSize = 512;

    // What the host plays: a ramp (exact, or a triangle when it will be converted), or for the
    // lossy coder a tone.
    const auto hostSignal = [&] (int64_t k) -> float
    {
        if (exact)
            return exactRamp (k, p.bits);
        const double seconds = (double) k / p.host;
        return (float) (p.type == 1 ? 0.5 * std::sin (2.0 * M_PI * 1000.0 * seconds) : triangleAt (seconds));
    };

    auto sink = std::make_shared<CapturingSink>();
    ClientToServer cts;
    cts.configure (sink, 1, p.host, p.transmit, p.type, p.bits, p.bitrate);

    juce::AudioBuffer<float> block (1, blockSize);
    int64_t pushed = 0;
    while ((int) sink->count() < p.packets)
    {
        for (int i = 0; i < blockSize; ++i)
            block.setSample (0, i, hostSignal (pushed + i));
        ASSERT_TRUE (cts.pushAudio (block));
        pushed += blockSize;
        while (cts.process()) {}
    }

    const auto messages = sink->take();
    Codec server (p.transmit, p.type, p.bits, p.bitrate);
    std::vector<float> decoded, packet;
    for (const auto& m : messages)
    {
        const auto& data = ClientAudio::payloadOf<ClientAudio::AUDIO> (*m).data();
        server.decoder->decode ((const uint8_t*) data.data(), (int) data.size(), packet);
        decoded.insert (decoded.end(), packet.begin(), packet.end());
    }

    // Counting: what went into the encoder (the host samples taken, converted) is what came out
    // plus what the encoder still holds, less than one frame.
    const int frame = p.type == 1 ? 960 : (p.bits == 16 ? 860 : 540);
    const auto encoded = (int64_t) messages.size() * frame;
    if (p.type == 0)
    {
        EXPECT_EQ ((int64_t) decoded.size(), encoded);
    }

    const auto taken = pushed - (int64_t) cts.getNumWaiting (0);
    double intoEncoder = (double) taken;
    if (p.host != p.transmit)
    {
        SampleRateConverter probe (p.host, p.transmit);
        intoEncoder = (double) (taken - probe.getPrebuffer() - 1) * p.transmit / p.host;
    }
    const double held = intoEncoder - (double) encoded;
    EXPECT_GE (held, 1.0 - 1.5);
    EXPECT_LE (held, frame + 1.5);

    expectPipeOutput (decoded, exact, p.type, p.bits, p.transmit);
}

static std::vector<PipeCase> sendCases()
{
    auto cases = commonPipeCases();

    // Host rates a third of the transmit rate or less, and the highest host rate.
    cases.push_back ({ 8000.0, 96000.0, 0, 24, 512001 });
    cases.push_back ({ 11025.0, 96000.0, 0, 24, 512001 });
    cases.push_back ({ 384000.0, 44100.0, 0, 24, 512001 });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (FormatTable, SendPipe, ::testing::ValuesIn (sendCases()), caseName);
