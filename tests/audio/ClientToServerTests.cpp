#include "core/audio/ClientToServer.h"
#include "tests/audio/CapturingSink.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>


using audiotest::CapturingSink;

namespace
{
juce::AudioBuffer<float> makeBlock (int channels, int samples, float value = 0.25f)
{
    juce::AudioBuffer<float> block (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, samples);
    return block;
}

const std::string& payloadBytes (const ClientAudio::msg_base& m)
{
    return ClientAudio::payloadOf<ClientAudio::AUDIO> (m).data();
}
} // namespace

TEST (ClientToServer, SamplesWaitUntilMoreThan512)
{
    auto sink = std::make_shared<CapturingSink>();
    ClientToServer cts;   // the thread is not started: the test runs the passes itself
    cts.configure (sink, 1, 48000.0, 48000.0, 0, 24, 512001);
    const auto block = makeBlock (1, 256);

    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (cts.pushAudio (block));
        EXPECT_FALSE (cts.process());
        EXPECT_EQ (sink->count(), 0u);
    }

    ASSERT_TRUE (cts.pushAudio (block));
    cts.process();   // 768 samples taken: one 540-sample frame out, the rest inside the encoder
    EXPECT_EQ (sink->count(), 1u);

    for (int i = 0; i < 2; ++i)
        cts.pushAudio (block);
    cts.process();
    EXPECT_EQ (sink->count(), 1u);   // 512 waiting: held back
}

// The running thread takes what waits while blocks come in, falls asleep after a quiet spell,
// and the next block wakes it.
TEST (ClientToServer, TheThreadWakesForSamplesAfterAQuietSpell)
{
    auto sink = std::make_shared<CapturingSink>();
    ClientToServer cts;
    cts.configure (sink, 1, 48000.0, 48000.0, 0, 24, 512001);
    EXPECT_EQ (cts.getPollPeriodMs(), 5);   // half of 512 samples at 48 kHz
    cts.startThread();

    const auto block = makeBlock (1, 64);
    const auto packetsAfter = [&] (int blocks)
    {
        const auto before = sink->count();

        for (int b = 0; b < blocks; ++b)
        {
            cts.pushAudio (block);
            juce::Thread::sleep (1);
        }

        return tessivox::test::pumpUntil ([&] { return sink->count() > before; }, 2000);
    };

    EXPECT_TRUE (packetsAfter (20));   // 1280 samples, streamed
    juce::Thread::sleep (100);         // nothing for twenty poll periods: the thread sleeps until woken
    EXPECT_TRUE (packetsAfter (20));
    EXPECT_TRUE (cts.stopThread (2000));
}

TEST (ClientToServer, ChannelZeroCarriesNoChannelField)
{
    auto sink = std::make_shared<CapturingSink>();
    ClientToServer cts;
    cts.configure (sink, 2, 48000.0, 48000.0, 0, 16, 512001);
    EXPECT_EQ (cts.getNumChannels(), 2);

    const auto block = makeBlock (2, 2048);
    cts.pushAudio (block);
    cts.process();

    const auto messages = sink->take();
    ASSERT_EQ (messages.size(), 4u);   // two 860-sample frames per channel
    for (const auto& m : messages)
    {
        ASSERT_EQ (m->type(), ClientAudio::AUDIO);
        const auto& audio = ClientAudio::payloadOf<ClientAudio::AUDIO> (*m);
        EXPECT_FALSE (audio.value_1());
        EXPECT_EQ (audio.value_4_size(), 0);
        EXPECT_FALSE (payloadBytes (*m).empty());

        // On the wire: field 3 (the data) comes first for channel 0; channel 1 starts with 10 01.
        const auto wire = audio.SerializeAsString();
        if (audio.chan() == 0)
            EXPECT_EQ ((uint8_t) wire[0], 0x1a);
        else
            EXPECT_EQ (wire.substr (0, 2), std::string ("\x10\x01", 2));
    }
    EXPECT_EQ (ClientAudio::payloadOf<ClientAudio::AUDIO> (*messages[0]).chan(), 0);
    EXPECT_EQ (ClientAudio::payloadOf<ClientAudio::AUDIO> (*messages[2]).chan(), 1);
}

TEST (ClientToServer, PartialRoomAndFullRing)
{
    // The ring holds twice the delay and a second: 105600 samples for 600 ms at 48 kHz.
    ClientToServer cts;
    cts.configure (nullptr, 1, 48000.0, 48000.0, 0, 24, 512001, 600.0);

    // Fill the ring to 100 samples short of full.
    const int capacity = 105600;
    const auto big = makeBlock (1, 8192);
    int pushed = 0;
    while (pushed + 8192 <= capacity - 100)
    {
        ASSERT_TRUE (cts.pushAudio (big));
        pushed += 8192;
    }
    const auto rest = makeBlock (1, capacity - 100 - pushed);
    ASSERT_TRUE (cts.pushAudio (rest));

    const auto block = makeBlock (1, 512);
    EXPECT_TRUE (cts.pushAudio (block));    // 100 samples go in, 412 are dropped
    EXPECT_FALSE (cts.pushAudio (block));   // no room at all

    // The thread drains it again (without a sender the packets are dropped).
    while (cts.process()) {}
    EXPECT_TRUE (cts.pushAudio (block));
}

TEST (ClientToServer, AFailingSinkClosesOnceAndTheThreadGoesOn)
{
    tessivox::test::LogCapture log;
    auto sink = std::make_shared<CapturingSink>();
    std::vector<juce::String> failures;

    ClientToServer cts;
    cts.setFailureHandler ([&] (const juce::String& cause) { failures.push_back (cause); });
    cts.configure (sink, 2, 48000.0, 48000.0, 0, 24, 512001);

    sink->full = true;
    const auto block = makeBlock (2, 4096);
    for (int i = 0; i < 200; ++i)   // far more than a ring holds: failed channels keep draining
    {
        ASSERT_TRUE (cts.pushAudio (block)) << i;
        while (cts.process()) {}
    }

    ASSERT_EQ (failures.size(), 1u);
    EXPECT_EQ (failures[0], "send, queue full");
    EXPECT_TRUE (log.contains (" C->S, exception: send, queue full"));

    // The next configure (a new link) streams again.
    sink->full = false;
    cts.configure (sink, 2, 48000.0, 48000.0, 0, 24, 512001);
    cts.pushAudio (block);
    cts.process();
    EXPECT_EQ (sink->count(), 14u);   // 4095 of 4096 samples framed: 7 packets per channel
    EXPECT_EQ (failures.size(), 1u);
}

TEST (ClientToServer, FirstPassAfterARebuildLogsTheDelay)
{
    tessivox::test::LogCapture log;
    ClientToServer cts;
    cts.configure (nullptr, 1, 44100.0, 96000.0, 0, 24, 512001);
    EXPECT_TRUE (log.contains (" C->S, client: 44100, transmit: 96000"));
    EXPECT_TRUE (log.contains (" C->S, conv prebuffer: 47"));

    cts.process();
    const auto lines = log.getLines();
    EXPECT_TRUE (std::any_of (lines.begin(), lines.end(), [] (const juce::String& l)
    {
        return l.startsWith (" C->S, retrieve delayed, period: ") && l.endsWith (", size: 0");
    }));
}

TEST (ClientToServer, LowHostRatesNeverOverflowThePassBuffer)
{
    // 96 kHz from 8 kHz: a full 16384-sample pass would need 196610 output samples.
    auto sink = std::make_shared<CapturingSink>();
    ClientToServer cts;
    cts.configure (sink, 1, 8000.0, 96000.0, 0, 24, 512001);

    // At 12 times the rate, (49152 - 3) / 12 input samples fill the pass buffer.
    ClientToServerChan probe (8000.0, 96000.0, 0, 24, 512001);
    EXPECT_EQ (probe.getMaxInputPerPass(), 4095);

    const auto block = makeBlock (1, 16384);
    ASSERT_TRUE (cts.pushAudio (block));
    int passes = 0;
    while (cts.process())
        ++passes;
    EXPECT_EQ (passes, 3);   // 4095 samples a pass: three more passes follow the first; 4 are left
    // (16380 taken - 48 of look-ahead) * 12 = 195984 samples: 362 whole frames of 540.
    EXPECT_EQ (sink->count(), 362u);
}
