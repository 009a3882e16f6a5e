// Connected through the echoing studio stand-in, driven at the real-time pace.

#include "tests/realtime/EchoFixture.h"

namespace tessivox::test
{
using namespace ClientAudio;

TEST_F (EchoTest, Flac24ComesBackSampleExactAfterTheHandOver)
{
    start (2, 3);   // FLAC, 24 bits, 48 kHz; 600 ms
    const int latency = session().getDelaySamples();
    ASSERT_EQ (latency, 28800);
    ASSERT_EQ (processor->getLatencySamples(), latency);

    host->run (260, true);

    EXPECT_EQ (session().getBufferState(), Session::STREAMING);
    EXPECT_GT (echo->getPacketsReturned(), 0) << studio.getFrames (AUDIO).size() << " audio packets sent, samples " << echo->getSamplesReturned (0) << " go " << echo->hasGo() << " cmds "
                                           << testing::PrintToString (types ({ AUDIO_CMD, CLIENT_INFO, SET_CODEC }));

    for (size_t c = 0; c < 2; ++c)
    {
        const auto& in = host->input[c];
        const auto& out = host->output[c];
        size_t handOver = 0;

        for (size_t t = 0; t < out.size(); ++t)
        {
            if ((int) t < latency)
            {
                ASSERT_EQ (out[t], 0.0f) << t;
                continue;
            }

            const float dry = in[t - (size_t) latency];
            const float processed = quantise24 (0.5f * quantise24 (dry));

            if (handOver == 0 && out[t] == dry)
                continue;   // still the looped-back input of client buffering

            if (handOver == 0)
                handOver = t;

            ASSERT_EQ (out[t], processed) << "channel " << c << " sample " << t << " hand-over at " << handOver;
        }

        EXPECT_GT (handOver, (size_t) latency) << "the server's audio took over";
        EXPECT_LT (handOver, (size_t) (2 * latency));
    }

    // The wire after the grant: the reflow's ARM, CLIENT_INFO and SET_CODEC, then the audio, then GO.
    const auto order = types ({ AUDIO_CMD, CLIENT_INFO, SET_CODEC, AUDIO });
    const auto arm = std::find (order.begin(), order.end(), 1000 + msg_audio_cmd::ARM);
    ASSERT_NE (arm, order.end());
    EXPECT_EQ (std::find (order.begin(), arm, (int) AUDIO), arm) << "no audio before ARM";
    ASSERT_GE (order.end() - arm, 4);
    EXPECT_EQ (arm[1], (int) CLIENT_INFO);
    EXPECT_EQ (arm[2], (int) SET_CODEC);
    EXPECT_EQ (arm[3], (int) AUDIO);
    const auto go = std::find (arm, order.end(), 1000 + msg_audio_cmd::GO);
    ASSERT_NE (go, order.end());
    EXPECT_EQ (std::count (arm, order.end(), 1000 + msg_audio_cmd::ARM), 1);
    EXPECT_FALSE (session().isClientUnderflow());
}

TEST_F (EchoTest, TheWatchdogPausesAStalledHostAndTheNextBlockResumes)
{
    start (2, 3);
    host->playing = true;
    host->run (150, true);
    ASSERT_EQ (session().getBufferState(), Session::STREAMING);
    ASSERT_TRUE (session().isCodecConfirmed());
    ASSERT_TRUE (pumpUntil ([&] { return ! session().isTimerRunning (Session::resetHoldTimer); }, 2000));

    studio.clearFrames();

    // No block for well over three periods (33 ms at 512 samples and 48 kHz).
    ASSERT_TRUE (studio.waitForMessage (AUDIO_CMD, 2000).message != nullptr);
    EXPECT_TRUE (session().isPaused());
    EXPECT_GE (session().getStallMs(), 33);

    ASSERT_TRUE (pumpUntil ([&] { return ! studio.getFrames (PLAYBACK_STATUS).empty(); }, 2000));
    const auto order = types ({ AUDIO_CMD, PLAYBACK_STATUS });
    ASSERT_GE (order.size(), 2u);
    EXPECT_EQ (order[0], 1000 + msg_audio_cmd::PAUSE);
    EXPECT_EQ (order[1], (int) PLAYBACK_STATUS) << "the stopped host's status follows the pause";
    EXPECT_FALSE (session().isHostPlaying());

    // Exactly one pause per stall.
    juce::Thread::sleep (150);
    EXPECT_EQ (studio.getFrames (AUDIO_CMD).size(), 1u);

    host->run (1, false);
    const auto resumed = studio.waitForMessage (AUDIO_CMD, 2000, 2);
    ASSERT_NE (resumed.message, nullptr);
    EXPECT_EQ (resumed.message->audio_cmd().cmd(), msg_audio_cmd::RESUME);
    EXPECT_FALSE (session().isPaused());
}
} // namespace tessivox::test
