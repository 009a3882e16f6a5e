// Resets, host restarts and received audio at once, many times over: nothing may deadlock.
//
// One thread resets the session again and again (the receive lock, then the audio lock); the
// audio thread runs blocks as fast as it can with a host that restarts its audio at every playback
// start (the restart reflows on the audio thread and has the "Session" thread rebuild the send
// channels under the audio lock); the studio returns the audio it gets and a feeder streams more,
// so the "Session" thread decodes under the receive lock all the while. A watchdog ends the
// process if the threads stop making progress.

#include "core/audio/Codec.h"
#include "tests/session/RoadFixture.h"
#include "tests/support/TestPlayHead.h"
#include "tests/support/studio/AudioEcho.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#ifndef TESSIVOX_STRESS_ITERATIONS
 #define TESSIVOX_STRESS_ITERATIONS 10000
#endif

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
class ResetStressTest : public RoadTest
{
protected:
    void TearDown() override
    {
        if (processor != nullptr)
            processor->setPlayHead (nullptr);

        echo.reset();
        RoadTest::TearDown();
    }

    std::unique_ptr<AudioEcho> echo;
};
} // namespace

TEST_F (ResetStressTest, ResetsHostRestartsAndReceivedAudioNeverDeadlock)
{
    constexpr int iterations = TESSIVOX_STRESS_ITERATIONS;
    constexpr int blockSize = 64;

    makeProcessor();
    session().setFormat (2);
    session().setDelaySize (2);   // 340 ms: the stream reaches STREAMING between resets
    session().setHostRestartsOnPlayback (true);
    processor->prepareToPlay (48000.0, blockSize);
    AudioEcho::Settings echoSettings;
    echoSettings.queueReportMs = 0;   // no queue reports: nothing but the audio comes back
    echo = std::make_unique<AudioEcho> (studio, echoSettings);
    ASSERT_TRUE (connect());
    ASSERT_TRUE (drain (session()));

    TestPlayHead playHead;
    processor->setPlayHead (&playHead);

    // Packets of the transmit format for the feeder, coded once.
    std::vector<std::string> packets;
    {
        Codec codec (48000.0, Codec::flac, 24, 512001);
        std::vector<float> tone (4096);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * (float) std::sin ((double) i * 0.05);
        PacketList coded;
        codec.encoder->encode (tone.data(), (int) tone.size(), coded);
        for (const auto& p : coded)
            packets.emplace_back (p->begin(), p->end());
    }
    ASSERT_FALSE (packets.empty());

    std::atomic<int> resets { 0 }, restarts { 0 }, blocks { 0 }, fed { 0 };
    std::atomic<bool> resetsDone { false }, audioDone { false }, feederStop { false };

    std::thread resetter ([&]
    {
        std::mt19937 random (7);

        for (int i = 0; i < iterations; ++i)
        {
            session().reset (i % 2 == 0);
            ++resets;

            // Now and then a pause long enough for the stream to reach the server and come back.
            if (i % 4 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (std::uniform_int_distribution<int> (0, 3000) (random)));
        }

        resetsDone = true;
    });

    // Blocks at some twenty times the real-time pace (faster would overrun the send rings, which
    // closes the link); a playback start, and so a host restart, at most once per reset.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int sinceToggle = 0;

        while (! resetsDone || restarts < iterations)
        {
            if (++sinceToggle > 2)
            {
                if (! playHead.playing && restarts <= resets)
                {
                    playHead.playing = true;
                    ++restarts;
                    sinceToggle = 0;
                }
                else if (playHead.playing)
                {
                    playHead.playing = false;
                    sinceToggle = 0;
                }
            }

            const int b = blocks.load();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, 0.25f * (float) std::sin ((double) (b * blockSize + i) * 0.03));

            processor->processBlock (block, midi);
            playHead.position += blockSize;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (60));
        }

        audioDone = true;
    });

    std::thread feeder ([&]
    {
        for (size_t k = 0; ! feederStop; ++k)
        {
            const auto& data = packets[k % packets.size()];
            for (int chan = 0; chan < 2; ++chan)
                studio.send (*makeMessage<AUDIO> ([&] (msg_audio& m) { m.set_chan (chan); m.set_data (data); }));

            ++fed;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The watchdog: some progress every few seconds, or the threads are stuck for good.
    const auto started = std::chrono::steady_clock::now();
    int lastProgress = -1;
    auto lastChange = started;

    while (! (resetsDone && audioDone))
    {
        pumpMessages (20);
        const int progress = resets + blocks;

        if (progress != lastProgress)
        {
            lastProgress = progress;
            lastChange = std::chrono::steady_clock::now();
        }
        else if (std::chrono::steady_clock::now() - lastChange > std::chrono::seconds (30))
        {
            std::fprintf (stderr, "DEADLOCK: no progress for 30 s after %d resets, %d restarts, %d blocks\n",
                          resets.load(), restarts.load(), blocks.load());
            std::fflush (stderr);
            std::abort();
        }
    }

    feederStop = true;
    resetter.join();
    audio.join();
    feeder.join();

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::printf ("%d resets, %d host restarts, %d blocks, %d packet pairs fed in %.1f s\n", resets.load(),
                 restarts.load(), blocks.load(), fed.load(), seconds);

    EXPECT_EQ (resets.load(), iterations);
    EXPECT_GE (restarts.load(), iterations);

    // Still a working path: the link holds and every posted job runs. The "Session" thread may
    // still be decoding what the feeder sent (far behind it under a sanitizer); a deadlock never
    // drains.
    EXPECT_TRUE (drain (session(), 60000));
    EXPECT_NE (session().getLinkState(), Session::notConnected);
}
} // namespace tessivox::test
