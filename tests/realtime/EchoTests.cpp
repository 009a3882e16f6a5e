// Connected through the echoing studio stand-in, driven at the real-time pace.

#include "tests/realtime/EchoFixture.h"

#include <algorithm>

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
// A playback stop that rebalances sends its MODIFY_QUEUE_SIZE messages before PLAYBACK_STATUS
// false; the watchdog's pause of a playing host sends them before the PAUSE, and PLAYBACK_STATUS
// false after it.
TEST_F (EchoTest, AStopAndAPauseSendTheirMessagesInOrder)
{
    start (2, 3);
    enum { modify, pause, resume, playing, stopped };

    // What went out since the last PLAYBACK_STATUS true (a busy machine may pause and restart the
    // playback on the way: only the last start counts).
    const auto sinceLastStart = [&]
    {
        std::vector<int> order;

        for (const auto& frame : studio.getFrames())
        {
            const auto& m = *frame.message;

            if (m.type() == MODIFY_QUEUE_SIZE)
                order.push_back (modify);
            else if (m.type() == AUDIO_CMD && m.audio_cmd().cmd() == msg_audio_cmd::PAUSE)
                order.push_back (pause);
            else if (m.type() == AUDIO_CMD && m.audio_cmd().cmd() == msg_audio_cmd::RESUME)
                order.push_back (resume);
            else if (m.type() == PLAYBACK_STATUS && m.playback_status().playing())
                order.clear();
            else if (m.type() == PLAYBACK_STATUS)
                order.push_back (stopped);
        }

        return order;
    };

    const auto stopSequence = [&]
    {
        EXPECT_TRUE (pumpUntil ([&]
        {
            const auto order = sinceLastStart();
            return std::find (order.begin(), order.end(), (int) stopped) != order.end();
        }, 3000));

        return sinceLastStart();
    };

    // Streams playback until the queue reports make the next stop rebalance.
    const auto playUntilRebalanceDue = [&]
    {
        host->playing = true;
        play (3000, [&]
        {
            return ! (session().getBufferState() == Session::STREAMING && session().getQueueSampleCount() > 10);
        });
        ASSERT_GT (session().getQueueSampleCount(), 10);
    };

    playUntilRebalanceDue();
    host->playing = false;
    play (4);
    EXPECT_EQ (stopSequence(), (std::vector<int> { modify, modify, stopped })) << "at a stop";

    // The host stops calling while it plays.
    playUntilRebalanceDue();
    EXPECT_EQ (stopSequence(), (std::vector<int> { modify, modify, pause, stopped })) << "at the watchdog's pause";
    EXPECT_FALSE (session().isHostPlaying());
}

// The state report gives the rates of both the host's blocks and the audio played out of the
// receive rings, refreshed when it is made: both near real time while streaming at the real-time
// pace (blocks of 1024 samples, so that the trackers' 20 entries hold more than a quarter second).
TEST_F (EchoTest, TheStateReportShowsTheHostAndServerRates)
{
    start (2, 3, {}, {}, 1024);
    host->run (120, true);
    ASSERT_EQ (session().getBufferState(), Session::STREAMING);

    studio.clearFrames();
    ASSERT_TRUE (studio.send (*makeMessage<SEND_STATE> ([] (msg_send_state& m) { m.set_log_queues (true); })));
    ASSERT_NE (studio.waitForMessage (ERROR_MESSAGE, 3000, 4).message, nullptr);

    const auto line = juce::String (studio.getFrames (ERROR_MESSAGE)[0].message->error_message().error_message());
    ASSERT_TRUE (line.startsWith ("MODIFY - serverQ ")) << line;
    const auto daw = line.fromFirstOccurrenceOf ("DAW->plug rate is ", false, false).getDoubleValue();
    const auto server = line.fromFirstOccurrenceOf ("server->Plug rate is ", false, false).getDoubleValue();
    EXPECT_GT (daw, 50.0) << line;
    EXPECT_LT (daw, 200.0) << line;
    EXPECT_GT (server, 50.0) << line;
    EXPECT_LT (server, 200.0) << line;
}
} // namespace tessivox::test
