// Captures of the host's playback through the real audio path: the processor runs blocks on an
// audio thread of its own with a simulated host's play head, while this (message) thread pumps.

#include "tests/filestore/FileStoreFixture.h"
#include "tests/realtime/EchoFixture.h"

#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// Runs the host on an audio thread while the message thread keeps pumping.
void runHost (const std::function<void()>& body)
{
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        body();
        done = true;
    });

    pumpUntil ([&] { return done.load(); }, 60000);
    audio.join();
}
} // namespace

TEST_F (FileStoreTest, ACaptureOfTheHostsPlaybackArrivesSampleExactAfterItsPreRoll)
{
    start();
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);

    const auto key = dir().addDawCaptureItem();
    ASSERT_TRUE (key.isNotEmpty());
    EXPECT_TRUE (item (key)["name"].toString().matchesWildcard ("DAW-?" "?-?" "?-?" "?-?" "?-?" "?-?" "?", false)) << item (key)["name"].toString();
    EXPECT_EQ (stateOf (key), "arm");
    EXPECT_EQ ((int) item (key)["left"], 0);
    EXPECT_EQ ((int) item (key)["right"], 1);
    EXPECT_EQ (cfs().getPlaybackUploadState(), CFS::PlaybackUploadState::ARMED);
    EXPECT_EQ (dir().getSourceDir()["loaded"].toString(), "no");

    size_t startIndex = 0, stopIndex = 0;
    juce::int64 lastShown = 0;

    runHost ([&]
    {
        host.run (20, false);

        // The host starts 9088 samples (189 ms) before the position it showed: its pre-roll.
        lastShown = host.position - 512;
        host.position -= 9600;
        host.playing = true;
        startIndex = host.input[0].size();
        host.run (300, false);

        host.playing = false;
        stopIndex = host.input[0].size();
        host.run (20, false);
    });

    const auto skip = (size_t) (lastShown - (juce::int64) (20 * 512 - 9600));
    EXPECT_EQ (skip, 9088u);

    ASSERT_TRUE (pumpUntil ([&] { return ! store->getLastCapture().empty(); }, 20000));
    ASSERT_TRUE (waitForIdleQueues());

    const auto captured = store->getLastCapture();
    ASSERT_EQ (captured.size(), 2u);

    for (size_t c = 0; c < 2; ++c)
    {
        const auto expected = stopIndex - startIndex - skip;
        ASSERT_GE (captured[c].size(), expected);

        size_t differences = 0;

        for (size_t i = 0; i < expected; ++i)
            differences += captured[c][i] != quantise24 (host.input[c][startIndex + skip + i]) ? 1u : 0u;

        EXPECT_EQ (differences, 0u) << "channel " << c;

        // What follows is the silence that closes the stream.
        for (size_t i = expected; i < captured[c].size(); ++i)
            ASSERT_EQ (captured[c][i], 0.0f) << "channel " << c << " sample " << i;
    }

    // The exchange with the server, in order.
    std::vector<int> events;
    msg_cfs_add_audio_from_playback announcement;

    for (const auto& frame : studio.getFrames (CFS_ADD_AUDIO_FROM_PLAYBACK))
    {
        events.push_back (frame.message->cfs_add_audio_from_playback().event());

        if (events.back() == msg_cfs_add_audio_from_playback::CAPTURE)
            announcement = frame.message->cfs_add_audio_from_playback();
    }

    using E = msg_cfs_add_audio_from_playback;
    EXPECT_EQ (events, (std::vector<int> { E::CANCEL, E::START_PB, E::STOP_PB, E::CAPTURE }));
    EXPECT_EQ (announcement.item_key(), key.toStdString());
    EXPECT_EQ (announcement.parent_dir(), "1001");
    EXPECT_EQ (announcement.sample_rate(), 48000);
    EXPECT_EQ (announcement.start_position(), lastShown);
    EXPECT_EQ (announcement.channels(), 2);

    // The server's WRITTEN ends it.
    EXPECT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["loaded"].toString() == "yes"; }));
    EXPECT_EQ (cfs().getPlaybackUploadState(), CFS::PlaybackUploadState::IDLE);
    EXPECT_EQ (cfs().getCaptureSamplesDropped(), 0);
    EXPECT_TRUE (log->contains (" Offline, CFS Arm Capture active and complete"));
}

TEST_F (FileStoreTest, ACaptureWhoseChannelsNoLongerFitIsCancelledAndTheUserTold)
{
    start();
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);

    const auto key = dir().addDawCaptureItem();

    // The host's inputs change while the capture waits: one input where two were armed.
    session().setNumChannels (1, 2);

    runHost ([&]
    {
        host.run (5, false);
        host.playing = true;
        host.run (20, false);
        host.playing = false;
        host.run (5, false);
    });

    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("invalid channel count") == 1; }));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_FALSE (item (key).isValid());
    EXPECT_EQ (cfs().getPlaybackUploadState(), CFS::PlaybackUploadState::IDLE);
    EXPECT_TRUE (pumpUntil ([&] { return ! cfs().isUploadThreadRunning(); }));

    // The server hears the cancel last (it may still be on its way when the user is told).
    const auto lastEvent = [&]
    {
        const auto events = studio.getFrames (CFS_ADD_AUDIO_FROM_PLAYBACK);
        return events.empty() ? -1 : (int) events.back().message->cfs_add_audio_from_playback().event();
    };

    EXPECT_TRUE (pumpUntil ([&] { return lastEvent() == msg_cfs_add_audio_from_playback::CANCEL; })) << lastEvent();
    EXPECT_TRUE (studio.getFrames (CFS_UPLOAD_AUDIO).empty());
}
} // namespace tessivox::test

namespace tessivox::test
{
// The server's cancel ends the capture, armed or running: its Item and its queue entry go and
// the user is told; the next capture is announced under its own key and becomes its own file.
TEST_F (FileStoreTest, AServersCancelEndsThatCaptureAndTheNextHasItsOwnKey)
{
    start();
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    const auto told = actions.count ("file load fail - server");
    const auto cancel = makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([] (auto& r)
    {
        r.set_event (msg_cfs_add_audio_from_playback::CANCEL);
    });
    const auto capturing = [&] { return cfs().getPlaybackUploadState() == CFS::PlaybackUploadState::CAPTURING; };

    const auto armed = dir().addDawCaptureItem();
    studio.send (*cancel);
    ASSERT_TRUE (pumpUntil ([&] { return ! item (armed).isValid(); }));
    EXPECT_EQ (dir().getQueueSizes().capture, 0);
    EXPECT_EQ (cfs().getPlaybackUploadState(), CFS::PlaybackUploadState::IDLE);

    // The host plays until the server, having heard some of the capture, has cancelled it.
    const auto cut = dir().addDawCaptureItem();
    const auto received = store->getSamplesReceived();

    runHost ([&]
    {
        host.run (5, false);
        host.playing = true;
        bool sent = false;

        for (int block = 0; block < 20000 && (! sent || capturing()); ++block)
        {
            host.run (1, false);

            if (! sent && capturing() && store->getSamplesReceived() > received)
            {
                studio.send (*cancel);
                sent = true;
            }
        }

        host.playing = false;
        host.run (5, false);
    });

    ASSERT_TRUE (pumpUntil ([&] { return ! item (cut).isValid(); }));
    EXPECT_EQ (dir().getQueueSizes().capture, 0);
    EXPECT_TRUE (pumpUntil ([&] { return ! cfs().isUploadThreadRunning(); }));
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - server") == told + 2; }));

    const auto next = dir().addDawCaptureItem();

    runHost ([&]
    {
        host.run (5, false);
        host.playing = true;
        host.run (100, false);
        host.playing = false;
        host.run (5, false);
    });

    ASSERT_TRUE (waitForServerFile (next.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_GT (store->getFile (next.toStdString())->getLength(), 0);
    EXPECT_FALSE (store->getFile (armed.toStdString()).has_value());
    EXPECT_FALSE (store->getFile (cut.toStdString()).has_value());
    EXPECT_TRUE (pumpUntil ([&] { return item (next).isValid() && stateOf (next).isEmpty(); }));
    EXPECT_EQ (cfs().getPlaybackUploadState(), CFS::PlaybackUploadState::IDLE);
}
} // namespace tessivox::test

namespace tessivox::test
{
// A session reset while the host's playback is captured leaves the capture alone: it arrives
// whole, sample-exact. (The host resets between two of its blocks, as hosts do.)
TEST_F (FileStoreTest, AResetWhileCapturingLeavesTheCaptureWhole)
{
    start();
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    const auto key = dir().addDawCaptureItem();

    size_t startIndex = 0, stopIndex = 0;
    bool reset = false;

    runHost ([&]
    {
        host.run (5, false);
        host.playing = true;
        startIndex = host.input[0].size();

        for (int block = 0; block < 20000 && ! reset; ++block)
        {
            host.run (1, false);

            if (cfs().getPlaybackUploadState() == CFS::PlaybackUploadState::CAPTURING)
            {
                session().reset (true);
                reset = true;
            }
        }

        host.run (100, false);
        host.playing = false;
        stopIndex = host.input[0].size();
        host.run (5, false);
    });

    ASSERT_TRUE (reset);
    ASSERT_TRUE (waitForServerFile (key.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    const auto captured = store->getFile (key.toStdString())->audio;
    ASSERT_EQ (captured.size(), 2u);

    for (size_t c = 0; c < 2; ++c)
    {
        const auto expected = stopIndex - startIndex;
        ASSERT_GE (captured[c].size(), expected);
        size_t differences = 0;

        for (size_t i = 0; i < expected; ++i)
            differences += captured[c][i] != quantise24 (host.input[c][startIndex + i]) ? 1u : 0u;

        EXPECT_EQ (differences, 0u) << "channel " << c;
    }

    EXPECT_EQ (cfs().getCaptureSamplesDropped(), 0);
}
} // namespace tessivox::test
