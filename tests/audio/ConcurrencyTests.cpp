// The pipes' threads working at once, as in the plug-in: the audio thread, the "CTS" thread, the
// "Session" thread and resets. In every build they finish and what each thread saw is checked:
// no sample or marker torn, lost into the other or made up, no coder failure. The
// ThreadSanitizer build (option TESSIVOX_AUDIO_TSAN) runs the same tests to find data races.

#include "core/audio/ClientToServer.h"
#include "core/audio/ReceiveChannelList.h"
#include "tests/audio/AudioTestSignals.h"
#include "tests/audio/CapturingSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

using namespace audiotest;

namespace
{
#if defined(__SANITIZE_THREAD__)
constexpr int reconfigurations = 1000;   // ThreadSanitizer runs some ten times slower
#else
constexpr int reconfigurations = 10000;
#endif
} // namespace

// The audio thread pushes and reconfigures under its lock while the CTS thread encodes.
TEST (AudioPipeConcurrency, SendReconfigurationWhileRunning)
{
    auto sink = std::make_shared<CapturingSink>();
    std::vector<juce::String> failures;
    ClientToServer cts;
    cts.setFailureHandler ([&] (const juce::String& cause) { failures.push_back (cause); });

    std::mutex audioLock;   // stands for the Session's audio lock
    {
        std::lock_guard<std::mutex> guard (audioLock);
        cts.configure (sink, 2, 48000.0, 48000.0, 0, 24, 512001);
    }
    cts.startThread();

    size_t packetsTaken = 0;
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        while (! stop.load())
        {
            {
                std::lock_guard<std::mutex> guard (audioLock);
                cts.pushAudio (block);
            }
            std::this_thread::yield();
        }
    });

    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    for (int i = 0; i < reconfigurations; ++i)
    {
        {
            std::lock_guard<std::mutex> guard (audioLock);
            const bool opus = i % 5 == 0;
            cts.configure (i % 7 == 0 ? nullptr : sink, 1 + i % 2, rates[i % 3], 48000.0, opus ? 1 : 0, 24,
                           opus ? 128000 : 512001);
        }
        if (i % 100 == 0)
            packetsTaken += sink->take().size();
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (cts.stopThread (10000));
    EXPECT_TRUE (failures.empty());
    EXPECT_GT (packetsTaken + sink->count(), 0u) << "the CTS thread encoded while the audio thread pushed";
}

// The Session thread decodes packets and writes markers, the audio thread plays, loops back and
// rebalances, the timer reads the fill, and resets rebuild the channels, all at once.
TEST (AudioPipeConcurrency, ReceiveWritersAndReaderTogether)
{
    Codec server (48000.0, 0, 24, 512001);
    PacketList packets;
    std::vector<float> tone (540 * 64 + 1);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.5 * std::sin ((double) i * 0.01));
    server.encoder->encode (tone.data(), (int) tone.size(), packets);

    ReceiveChannelList list;
    std::mutex receiveLock, audioLock;   // the Session's two locks, taken in that order
    list.configure (2, 48000.0, 48000.0, 0, 24, 512001);

    // Every value that can reach the reader: the tone (at most 0.5, a little more where the
    // resampler rings after a rebuild), silence, and the markers' fixed contents. The meter
    // value has bits in both of its halves.
    constexpr double meterValue = 0.123456789012345678;
    std::atomic<int> pushed { 0 }, samplesPlayed { 0 }, metersSeen { 0 }, linksSeen { 0 };
    std::atomic<int> badSamples { 0 }, badMeters { 0 }, badLinks { 0 };

    std::atomic<bool> stop { false };
    std::thread session ([&]
    {
        for (size_t n = 0; ! stop.load(); ++n)
        {
            {
                std::lock_guard<std::mutex> guard (receiveLock);
                list.pushAudio ((int) (n % 2), packets[n % packets.size()]->data(), (int) packets[n % packets.size()]->size());
            }
            list.pushMeterMarker ((int) (n % 10000), 1, meterValue);
            list.pushLinkIndicator ((int) (n % 10), 0.1f, 0.2f, false, true, false);
            ++pushed;
            std::this_thread::yield();
        }
    });

    std::thread timer ([&]
    {
        std::vector<double> ms;
        while (! stop.load())
        {
            ms.clear();
            list.getBufferedMs (ms);
            (void) list.getFirstChannelBufferedMsAverage();
            std::this_thread::yield();
        }
    });

    std::thread audio ([&]
    {
        RecordingMarkers markers;
        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        for (int n = 0; ! stop.load(); ++n)
        {
            std::lock_guard<std::mutex> guard (audioLock);
            for (int ch = 0; ch < list.getNumChannels(); ++ch)
            {
                const auto* out = block.getWritePointer (ch % 2);
                list.pull (ch, block.getWritePointer (ch % 2), 256, markers);

                for (int i = 0; i < 256; ++i)
                    badSamples += std::isfinite (out[i]) && std::abs (out[i]) <= 0.6f ? 0 : 1;

                samplesPlayed += 256;
            }
            if (n % 3 == 0)
                list.loopBack (block, 1, 2);
            if (n % 50 == 0)
                list.rebalance (n % 100 == 0 ? 64 : -64);
            if (n % 500 == 0)
                list.clear();

            for (const auto& m : markers.meters)
                badMeters += m.device >= 0 && m.device <= 9999 && m.index == 1 && m.value == meterValue ? 0 : 1;

            for (const auto& l : markers.links)
                badLinks += l.slot >= 0 && l.slot <= 9 && l.levels.left == 0.1f && l.levels.right == 0.2f
                                && ! l.levels.leftClip && l.levels.rightClip && ! l.levels.third
                              ? 0 : 1;

            metersSeen += (int) markers.meters.size();
            linksSeen += (int) markers.links.size();
            markers.meters.clear();
            markers.links.clear();
        }
    });

    for (int i = 0; i < reconfigurations / 10; ++i)
    {
        std::lock_guard<std::mutex> receive (receiveLock);
        std::lock_guard<std::mutex> audioGuard (audioLock);
        list.configure (1 + i % 2, i % 2 ? 44100.0 : 48000.0, 48000.0, 0, 24, 512001);
    }

    stop = true;
    session.join();
    timer.join();
    audio.join();

    EXPECT_GT (pushed.load(), 0);
    EXPECT_GT (samplesPlayed.load(), 0);
    EXPECT_GT (metersSeen.load(), 0);
    EXPECT_GT (linksSeen.load(), 0);
    EXPECT_EQ (badSamples.load(), 0) << "a marker's entry or a torn value played as audio";
    EXPECT_EQ (badMeters.load(), 0);
    EXPECT_EQ (badLinks.load(), 0);
}
