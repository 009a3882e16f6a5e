// Loads, peaks, server file commands and server-file playback against the stand-in: one request
// outstanding at a time, the messages as the server sees them, and queue heads that can no longer
// go.

#include "tests/filestore/FileStoreFixture.h"
#include "tests/realtime/HostClock.h"

#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// The keys of the load requests with this command, in the order the server received them. A key
// asked for twice appears twice, so comparing the whole list also rules out repeated requests.
std::vector<std::string> loadKeys (StudioStandin& studio, int cmd)
{
    std::vector<std::string> keys;

    for (const auto& frame : studio.getFrames (CFS_LOAD_START))
        if (frame.message->cfs_load_start().cmd() == cmd)
            keys.push_back (frame.message->cfs_load_start().item_key_to_load());

    return keys;
}
} // namespace

TEST_F (FileStoreTest, LoadsAndPeakRequestsGoOneAtATime)
{
    start();

    // Three files, the first mono and the others stereo, are uploaded one by one. Waiting for idle
    // queues after each keeps the uploads from mixing with the loads tested below.
    std::vector<juce::String> keys;

    for (int i = 0; i < 3; ++i)
    {
        const auto file = files / ("Part" + juce::String (i) + ".wav");
        writeAudioFile (file, AudioFileType::wav, 24, i == 0 ? 1 : 2, 4000, 48000.0, i + 3);
        keys.push_back (dir().addFiles (file.getFullPathName(), i, false));
        ASSERT_TRUE (waitForServerFile (keys.back().toStdString()));
        ASSERT_TRUE (waitForIdleQueues());
    }

    // Three loads: the server hears of the next only once the previous is loaded.
    store->withhold (FileStore::Reply::loadComplete);
    // Forgets the requests that the uploads caused, so that the lists below begin with the first
    // load.
    studio.clearFrames();

    for (int i = 0; i < 3; ++i)
        dir().loadItemByKey (keys[(size_t) i], 4 + 2 * i, true);

    // That no second request comes cannot be waited for as an event, so the test allows a fixed
    // time in which a wrong one would have arrived.
    pumpMessages (200);
    EXPECT_EQ (loadKeys (studio, msg_cfs_load_start::LOAD), std::vector<std::string> { keys[0].toStdString() });
    EXPECT_EQ (stateOf (keys[0]), "loading");
    EXPECT_EQ ((double) item (keys[0])["percentage"], 0.5);
    EXPECT_EQ ((int) item (keys[0])["right"], -1) << "mono";
    // The loads go to channels 4, 6 and 8. The second file is stereo, so it takes 6 and 7, and it
    // has them while its load is still waiting.
    EXPECT_EQ ((int) item (keys[1])["right"], 7);

    // Cancelling the waiting one sends nothing; cancelling the active one lets it finish.
    EXPECT_TRUE (dir().cancelLoad (keys[1], true));
    // The server was never told of this load, so there is nothing to take back there.
    EXPECT_EQ (loadKeys (studio, msg_cfs_load_start::CANCEL).size(), 0u);
    EXPECT_TRUE (dir().cancelLoad (keys[0], true));
    EXPECT_TRUE (pumpUntil ([&] { return loadKeys (studio, msg_cfs_load_start::CANCEL).size() == 1; }));
    // The exact list also rules out a late cancel for the waiting load, which would have come
    // before this one.
    EXPECT_EQ (loadKeys (studio, msg_cfs_load_start::CANCEL), std::vector<std::string> { keys[0].toStdString() });
    // Three loads less the waiting one, which left at once. The active one keeps its place until
    // its report comes, so the first and the third remain.
    EXPECT_EQ (dir().getQueueSizes().load, 2);

    store->withhold (FileStore::Reply::loadComplete, false);
    studio.send (*makeMessage<CFS_DISK_LOAD_COMPLETE> ([&] (auto& m) { m.set_item_key (keys[0].toStdString()); }));
    ASSERT_TRUE (waitForIdleQueues());
    // The second key is missing: a cancelled load is passed over when the queue moves on.
    EXPECT_EQ (loadKeys (studio, msg_cfs_load_start::LOAD),
               (std::vector<std::string> { keys[0].toStdString(), keys[2].toStdString() }));
    EXPECT_EQ (dir().getSourceDir()["loaded"].toString(), "yes");

    // Peaks: one request at a time, kept on the Item; a mono file gets no right channel.
    ASSERT_TRUE (pumpUntil ([&] { return dir().getQueueSizes().waveform == 0; }));
    // Peak requests from earlier steps are finished by now, so the count of 3 below belongs to
    // this test's calls.
    studio.clearFrames();

    for (const auto& key : keys)
        dir().loadWaveform (key);

    // Read before any messages are pumped, so the request already sent is counted together with
    // the two waiting.
    EXPECT_EQ (dir().getQueueSizes().waveform, 3);
    ASSERT_TRUE (pumpUntil ([&] { return dir().getQueueSizes().waveform == 0; }));
    EXPECT_EQ (studio.getFrames (CFS_REQUEST_PEAK_INFO).size(), 3u);
    ASSERT_TRUE (item (keys[0])["left_max"].isArray());
    EXPECT_EQ (item (keys[0])["left_max"].getArray()->size(), 64);
    // The property is absent for a mono file, not an empty array.
    EXPECT_FALSE (item (keys[0]).hasProperty ("right_max"));
    ASSERT_TRUE (item (keys[1])["right_min"].isArray());
    EXPECT_EQ (item (keys[1])["right_min"].getArray()->size(), 64);

    const auto server = *store->getFile (keys[1].toStdString());
    // 4000 / 64 is 62 in whole numbers, so the first of the 64 columns covers samples 0 to 61 of
    // the right channel.
    const auto column = std::minmax_element (server.audio[1].begin(), server.audio[1].begin() + 4000 / 64);
    // Compared without a tolerance: the peaks are sample values picked from the audio, and going
    // from float to double does not change them.
    EXPECT_EQ ((double) item (keys[1])["right_min"][0], (double) *column.first);
    EXPECT_EQ ((double) item (keys[1])["right_max"][0], (double) *column.second);

    // Taking a loaded file out of its channels clears them at the server.
    studio.clearFrames();
    dir().removeFileByKey (keys[1], true);
    // One message for each channel. These are 6 and 7 from the load above (4 + 2 * 1 and the
    // next), which the file kept although that load was cancelled.
    ASSERT_TRUE (pumpUntil ([&] { return studio.getFrames (CFS_CLEAR_CTS).size() == 2; }));
    std::vector<int> cleared;

    for (const auto& frame : studio.getFrames (CFS_CLEAR_CTS))
        cleared.push_back (frame.message->cfs_clear_cts().channel());

    EXPECT_EQ (cleared, (std::vector<int> { 6, 7 }));
    EXPECT_EQ ((int) item (keys[1])["left"], -1);
}

TEST_F (FileStoreTest, ServerFileCommandsReachTheServer)
{
    start();
    writeAudioFile (files / "Kick.wav", AudioFileType::wav, 16, 1, 1000, 48000.0);
    const auto key = uploadAndLoad (files / "Kick.wav");
    studio.clearFrames();

    dir().renameEntity (key, "Kick 2");
    // The new name is shown once the server has sent its directory, so the test has to wait for
    // it.
    ASSERT_TRUE (pumpUntil ([&] { return item (key)["name"].toString() == "Kick 2"; })) << "the server's directory says so";
    dir().sendCfsCmd (RETAIN_ALL_SOURCE_FILES_ON_EXIT);
    // Switching the source sends ENABLE_DL_ONLY or DISABLE_DL_ONLY to the server, while the local
    // flag changes within the call and can be checked at once.
    dir().setServerFilesAsSource (true);
    EXPECT_TRUE (cfs().isDLModeActive());
    dir().setServerFilesAsSource (false);
    dir().deleteFile (key);
    // No such file exists; the count of one delete below shows that an unknown key is not sent to
    // the server.
    dir().deleteFile ("404");

    ASSERT_TRUE (pumpUntil ([&] { return ! item (key).isValid(); }));
    // The line uses the name after the rename, and has no space between "key" and the number.
    EXPECT_TRUE (log->contains (" Offline, CFS Delete File: Kick 2 key" + key));
    EXPECT_EQ (studio.getFrames (CFS_DELETE_ENTITY).size(), 1u);
    EXPECT_EQ (studio.getFrames (CFS_RENAME_ENTITY).front().message->cfs_rename_entity().new_entity_name(), "Kick 2");

    std::vector<int> commands;

    for (const auto& frame : studio.getFrames (CFS_CMD))
        commands.push_back (frame.message->cfs_cmd().cmd());

    // Both the order and the number are checked: one command per call, with the rename and the
    // deletes going out as messages of their own.
    EXPECT_EQ (commands, (std::vector<int> { RETAIN_ALL_SOURCE_FILES_ON_EXIT, ENABLE_DL_ONLY, DISABLE_DL_ONLY }));

    // Every grant opens the file store again.
    const auto opens = studio.getFrames (CFS_OPEN).size();
    // The count of opens is taken before the link is cut, so the one added after the reconnect
    // stands out whatever the number was before.
    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    EXPECT_FALSE (cfs().isDLModeActive());
    ASSERT_TRUE (reconnect());
    EXPECT_EQ (studio.getFrames (CFS_OPEN).size(), opens + 1);
}

TEST_F (FileStoreTest, ServerFilesPlayWithTheHostsTransport)
{
    start();
    writeAudioFile (files / "Song.wav", AudioFileType::wav, 24, 2, 96000, 48000.0);
    const auto key = uploadAndLoad (files / "Song.wav");
    dir().loadItemByKey (key, 0, false);
    dir().setServerFilesAsSource (true);
    // A quarter of the file's 96000 samples puts the start at 24000.
    dir().setPlayheadFraction (0.25f);
    EXPECT_EQ (dir().getPlaybackStartPosition(), 24000);

    SimulatedHost host (*processor, 2, 2, 512, 48000.0);

    // Runs the host stopped, playing and stopped again, and returns the playback commands this
    // caused. It is called twice, so it clears the earlier frames first.
    const auto playAndStop = [&]
    {
        studio.clearFrames();
        std::atomic<bool> done { false };
        // The host's blocks run on a thread of their own because this one has to keep pumping
        // messages, or the commands could not go out.
        std::thread audio ([&]
        {
            host.run (4, false);
            host.playing = true;
            host.run (8, false);
            host.playing = false;
            host.run (4, false);
            done = true;
        });

        // Join comes after the pumped wait: joining at once would block the message loop for the
        // whole run.
        pumpUntil ([&] { return done.load(); });
        audio.join();
        // One command is expected for the transport's start and one for its stop; the eight
        // playing blocks between them add none.
        EXPECT_TRUE (pumpUntil ([&] { return studio.getFrames (CFS_DL_PLAYBACK).size() == 2; }));
        return studio.getFrames (CFS_DL_PLAYBACK);
    };

    // Not following the host: from the clicked point; the host's own input is not played.
    auto commands = playAndStop();
    ASSERT_EQ (commands.size(), 2u);
    EXPECT_EQ (commands[0].message->cfs_dl_playback().cmd(), msg_cfs_dl_playback::START);
    EXPECT_EQ (commands[0].message->cfs_dl_playback().position(), 24000);
    EXPECT_EQ (commands[1].message->cfs_dl_playback().cmd(), msg_cfs_dl_playback::STOP);
    // A stop carries no place in the file, so its position is 0 even though playback began at
    // 24000.
    EXPECT_EQ (commands[1].message->cfs_dl_playback().position(), 0);

    // Following the host: the host's position in the file, plus the client's pre-buffer.
    dir().setServerPlaybackSync (true);
    // Where the host will be when its transport starts: playAndStop runs four stopped blocks of
    // 512 first, which is 2048 samples. It has to be worked out before the run, as the audio
    // thread moves the position.
    const auto startAt = host.position + 4 * 512;
    commands = playAndStop();
    ASSERT_EQ (commands.size(), 2u);
    const auto position = commands[0].message->cfs_dl_playback().position();
    // The exact lead depends on how much the client buffers, so the test gives bounds: more than
    // nothing, at most the session's delay, and a whole number of blocks.
    EXPECT_GT (position, startAt);
    EXPECT_LE (position, startAt + session().getDelaySamples());
    EXPECT_EQ ((position - startAt) % 512, 0) << "the pre-buffer is whole blocks";
}

TEST_F (FileStoreTest, AQueueHeadThatCanNoLongerGoIsDroppedAndTheNextRuns)
{
    start();

    // 200000 samples take long enough to upload that the other two files are still waiting when
    // the second one is deleted.
    writeAudioFile (files / "First.wav", AudioFileType::wav, 24, 2, 200000, 48000.0);
    writeAudioFile (files / "Gone.wav", AudioFileType::wav, 24, 2, 1000, 48000.0);
    writeAudioFile (files / "Third.wav", AudioFileType::wav, 24, 2, 1000, 48000.0);

    const auto first = dir().addFiles ((files / "First.wav").getFullPathName(), 0, false);
    const auto gone = dir().addFiles ((files / "Gone.wav").getFullPathName(), 2, false);
    const auto third = dir().addFiles ((files / "Third.wav").getFullPathName(), 4, false);
    // Confirms that the file is waiting and has not been opened yet; otherwise the delete would
    // test something else.
    EXPECT_EQ (stateOf (gone), "upload queued");

    // The second file vanishes while it waits.
    ASSERT_TRUE ((files / "Gone.wav").deleteFile());

    // Idle queues show that the missing head did not block the third file. The limit is longer
    // than usual because of the large first file.
    ASSERT_TRUE (waitForIdleQueues (30000));
    EXPECT_TRUE (store->getFile (first.toStdString()).has_value());
    EXPECT_FALSE (store->getFile (gone.toStdString()).has_value());
    EXPECT_TRUE (store->getFile (third.toStdString()).has_value());
    // Exactly one text: the file is dropped on the first try and not tried again.
    EXPECT_EQ (actions.count ("file load fail - missing"), 1) << "the file is missing, not of the wrong format";
    // The entry disappears from the client's directory too, instead of staying there as queued.
    EXPECT_FALSE (item (gone).isValid());
}
} // namespace tessivox::test

namespace tessivox::test
{
// The server's load reports: while a bounce runs they are the bounce's, and a load under way
// waits for its own; a report of another file than the one asked for fails that load visibly and
// the next one goes.
TEST_F (FileStoreTest, LoadReportsGoToTheBounceWhileOneRunsAndAWrongOneFailsItsLoad)
{
    // First comes a bounce that runs while a load is waiting, then a report that names a file
    // nobody asked for.
    start();

    writeAudioFile (files / "Song.wav", AudioFileType::wav, 24, 2, 9000, 48000.0, 1);
    writeAudioFile (files / "Other.wav", AudioFileType::wav, 24, 1, 2000, 48000.0, 2);
    const auto song = uploadAndLoad (files / "Song.wav");
    const auto other = dir().addFiles ((files / "Other.wav").getFullPathName(), 2, false);
    ASSERT_TRUE (waitForServerFile (other.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());

    store->withhold (FileStore::Reply::loadComplete);
    // This load stays open through the whole bounce, since its reply is withheld.
    dir().loadItemByKey (other, 4, true);
    ASSERT_EQ (stateOf (other), "loading");

    // The stand-in reports the bounce's source loaded after the bounce's preamble.
    const auto target = dir().makeResultFile (files.getFolder(), false);
    // Song is the loaded file, so it is the bounce's source, and the report that comes during the
    // bounce names its key, not Other's.
    const auto result = dir().startSingleOfflineProcess (48000, false, false, 0, 24, std::make_shared<juce::File> (target));
    ASSERT_TRUE (result.isNotEmpty());
    ASSERT_TRUE (pumpUntil ([&] { return dir().getQueueSizes().process == 0; }, 20000));
    EXPECT_TRUE (log->contains (" Offline, CFS file load complete for key " + song));
    // As many frames as Song has, so the bounce ran to its end although a load was open.
    EXPECT_EQ (readWav (target).frames(), 9000u);
    EXPECT_EQ (stateOf (other), "loading") << "its own report has not come";
    // Had the bounce's report been credited to the load, the queue would be empty here.
    EXPECT_EQ (dir().getQueueSizes().load, 1);

    store->withhold (FileStore::Reply::loadComplete, false);
    // The load's own report, sent by hand as its reply was withheld. With no bounce running, it
    // now goes to the load.
    studio.send (*makeMessage<CFS_DISK_LOAD_COMPLETE> ([&] (auto& m) { m.set_item_key (other.toStdString()); }));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_EQ (stateOf (other), "");

    // A report of a file not asked for.
    store->withhold (FileStore::Reply::loadComplete);
    // Other is asked for and Song waits behind it, which makes it visible whether the queue moves
    // on after the failure.
    dir().loadItemByKey (other, 4, true);
    dir().loadItemByKey (song, 0, true);
    // Texts from earlier steps may already be recorded, so the check below is for one more than
    // now.
    const auto told = actions.count ("file load fail - server");
    studio.send (*makeMessage<CFS_DISK_LOAD_COMPLETE> ([&] (auto& m) { m.set_item_key ("404"); }));
    // Song leaving the queue's waiting part shows that the failed load has been removed from the
    // head.
    ASSERT_TRUE (pumpUntil ([&] { return stateOf (song) == "loading"; }));
    EXPECT_EQ (stateOf (other), "");
    // The text is delivered as a message of its own and may come after the state has changed,
    // hence the wait.
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - server") == told + 1; }));

    store->withhold (FileStore::Reply::loadComplete, false);
    // Now the right key for the load under way, which ends it normally: one wrong report does no
    // harm to the loads after it.
    studio.send (*makeMessage<CFS_DISK_LOAD_COMPLETE> ([&] (auto& m) { m.set_item_key (song.toStdString()); }));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_EQ (stateOf (song), "");
    EXPECT_EQ (dir().getSourceDir()["loaded"].toString(), "yes");
}
} // namespace tessivox::test

namespace tessivox::test
{
// Only the answer to the peak request outstanding moves the waveform queue on; an answer for
// another file is kept on that file and the request keeps waiting.
TEST_F (FileStoreTest, APeakAnswerForAnotherFileLeavesTheRequestWaiting)
{
    start();
    const auto source = [&] (const char* name)
    {
        FileStore::StoredFile file;
        file.name = name;
        file.channels = 1;
        file.audio = { std::vector<float> (4000, 0.25f) };
        return store->addFile (file);
    };

    const auto a = source ("A");
    const auto b = source ("B");
    // The client knows a file from the server's directory, so it has to receive one that lists
    // both before it can ask for peaks.
    ASSERT_TRUE (sendDirectoryHolding ({ a, b }));

    store->withhold (FileStore::Reply::peaks);
    dir().loadWaveform (a);
    ASSERT_EQ (dir().getQueueSizes().waveform, 1);

    // An answer nobody is waiting for: B exists but its peaks were not requested.
    studio.send (*makeMessage<CFS_CURR_PEAK_INFO> ([&] (auto& m)
    {
        m.set_item_key (b);
        m.add_left_peaks (-0.5f);
        m.add_left_peaks (0.5f);
    }));

    ASSERT_TRUE (pumpUntil ([&] { return item (b)["left_max"].isArray(); }));
    // Checked after B's peaks have been stored, so the stray answer is known to have been handled
    // by then.
    EXPECT_EQ (dir().getQueueSizes().waveform, 1) << "A's request still waits";

    store->withhold (FileStore::Reply::peaks, false);
    // Ending the withholding does not answer the request already made, so A's answer is sent by
    // hand. It carries the key waited for and empties the queue.
    studio.send (*makeMessage<CFS_CURR_PEAK_INFO> ([&] (auto& m)
    {
        m.set_item_key (a);
        m.add_left_peaks (-0.25f);
        m.add_left_peaks (0.25f);
    }));

    ASSERT_TRUE (pumpUntil ([&] { return dir().getQueueSizes().waveform == 0; }));
    EXPECT_TRUE (item (a)["left_max"].isArray());
}

// Messages that belong to nothing under way are dropped with one log line per kind and link.
TEST_F (FileStoreTest, StrayMessagesAreLoggedOncePerKindAndLink)
{
    start();

    // Three kinds of message, three times over: a download, offline audio and progress, none of
    // which has anything under way to belong to.
    const auto sendStrays = [&]
    {
        for (int i = 0; i < 3; ++i)
        {
            studio.send (*makeMessage<CFS_DOWNLOAD_AUDIO> ([] (auto& m) { m.set_item_key ("404"); }));
            studio.send (*makeMessage<OFFLINE_AUDIO> ([] (auto& m) { m.set_channel (5); }));
            studio.send (*makeMessage<CFS_PROCESS_COMPLETE> ([] (auto& m) { m.set_percent (40); }));
        }
    };

    // How often each kind's line is in the log, in a fixed order. The texts carry the values sent
    // above: channel 5 with no channels expected (of 0), and 40 percent.
    const auto counts = [&]
    {
        std::vector<int> lines;

        for (const auto* text : { "download audio for no download under way, itemKey 404",
                                  "offline audio for channel 5 of 0", "process progress 40 with no bounce queued" })
            lines.push_back (countLogLines (" Offline, CFS " + juce::String (text) + " (further ones are not logged)"));

        return lines;
    };

    sendStrays();
    ASSERT_TRUE (pumpUntil ([&] { return counts() == std::vector<int> { 1, 1, 1 }; }));
    // The lines come with the first message of each kind, so the wait above may end before the
    // repeats are handled; this gives them time to show up as a second line.
    pumpMessages (100);
    EXPECT_EQ (counts(), (std::vector<int> { 1, 1, 1 }));

    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (reconnect());
    // The log is not cleared, so the counts go on from 1. A total of 2 means that the new link
    // allowed one more line per kind, and no more than that.
    sendStrays();
    EXPECT_TRUE (pumpUntil ([&] { return counts() == std::vector<int> { 2, 2, 2 }; }));
}
} // namespace tessivox::test
