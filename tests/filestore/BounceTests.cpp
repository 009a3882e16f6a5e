// Bounces and downloads against the stand-in: the result WAV files, the message sequences, the
// result Items, the queue of bounces, completion in either order, and refusals.

#include "tests/filestore/FileStoreFixture.h"

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// The server's result as a local WAV of this depth must hold it: exactly for 24 and 32 bits,
// to the nearest 16-bit code for 16 bits.
void expectSameAudio (const std::vector<std::vector<float>>& server, const WavContent& local, int bits)
{
    // The loops below index both sides by channel, so a different count has to stop here. An
    // ASSERT ends only this helper; the calling test carries on with the failure recorded.
    ASSERT_EQ (server.size(), (size_t) local.channels);

    for (size_t c = 0; c < server.size(); ++c)
    {
        ASSERT_EQ (server[c].size(), local.channel (c).size()) << "channel " << c;
        // Counted and reported once per channel, so a wrong file gives one failure instead of one
        // for each sample.
        size_t differences = 0;

        for (size_t i = 0; i < server[c].size(); ++i)
        {
            // For 16 bits the server's sample is first moved to its nearest code: 0.1 * 32768 =
            // 3276.8 becomes 3277, which reads back as about 0.100006. The tolerance is far below
            // one such step, so a neighbouring code counts as a difference.
            const auto expected = bits == 16 ? std::round (server[c][i] * 32768.0f) / 32768.0f : server[c][i];
            differences += std::abs (local.channel (c)[i] - expected) > 1.0e-9f ? 1u : 0u;
        }

        EXPECT_EQ (differences, 0u) << "channel " << c;
    }
}

// The accessor is passed as a pointer to member, so one helper serves every message type. The
// payloads are copied out and keep the order of the recorded frames.
template <typename Message>
std::vector<Message> payloads (StudioStandin& studio, msg_type type, const Message& (msg_base::*member)() const)
{
    std::vector<Message> out;

    for (const auto& frame : studio.getFrames (type))
        out.push_back (((*frame.message).*member)());

    return out;
}
} // namespace

TEST_F (FileStoreTest, ABounceWritesExactlyTheFramesAtTheChosenRateAndDepth)
{
    start();

    const auto stereo = files / "Song.wav";
    // 44100 frames at 44100 Hz, one second of sound, which makes the expected result lengths below
    // easy to work out.
    writeAudioFile (stereo, AudioFileType::wav, 24, 2, 44100, 44100.0);
    const auto songKey = uploadAndLoad (stereo);

    struct Case
    {
        int rate;
        bool mono;
        int tailMs, bits;
        int channelsOut;
        const char* name;
    };

    // The order matters: the number in the name rises with each bounce of the same song, so
    // Song_B2 is right only after Song_B1 has been made.
    const Case cases[] = {
        { 48000, false, 2000, 24, 2, "Song_B1" },
        { 44100, true, 0, 16, 1, "Song_B2" },
        { 96000, false, 0, 32, 2, "Song_B3" },
    };

    const auto out = files / "bounces";
    ASSERT_TRUE (out.createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Forgets the upload's and the earlier bounces' messages, so that the sequence checked
        // below belongs to this bounce alone.
        studio.clearFrames();

        const auto target = dir().makeResultFile (out, false);
        EXPECT_EQ (target.getFileName(), juce::String (c.name) + ".wav");

        const auto key = dir().startSingleOfflineProcess (c.rate, c.mono, false, c.tailMs, c.bits,
                                                          std::make_shared<juce::File> (target));
        ASSERT_TRUE (key.isNotEmpty());
        EXPECT_EQ (dir().getRecorderDir().getChild (0)["key"].toString(), key) << "the newest result comes first";
        EXPECT_EQ (dir().getSourceDir()["processing_active"].toString(), "yes");

        // The three waits cover different things: the server holds the result, the client's queues
        // are empty, and the processing flag has gone back. The local WAV is read only after all
        // of them.
        ASSERT_TRUE (waitForServerFile (key.toStdString()));
        ASSERT_TRUE (waitForIdleQueues());
        ASSERT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["processing_active"].toString() == "no"; }));

        const auto result = *store->getFile (key.toStdString());
        // The song's length at the new rate plus the tail: the first case gives 48000 + 2000 *
        // 48000 / 1000 = 144000 frames. The 64-bit cast is needed, because 44100 * 96000 is more
        // than 32 bits can hold.
        EXPECT_EQ (result.getLength(), (juce::int64) 44100 * c.rate / 44100 + (juce::int64) c.tailMs * c.rate / 1000);
        EXPECT_EQ (result.name, c.name);

        const auto local = readWav (target);
        EXPECT_EQ (local.sampleRate, (double) c.rate);
        EXPECT_EQ (local.channels, c.channelsOut);
        EXPECT_EQ (local.bits, c.bits);
        expectSameAudio (result.audio, local, c.bits);

        // The messages of one bounce, in order.
        const auto placeholders = payloads (studio, CFS_PLACEHOLDER_FILE, &msg_base::cfs_placeholder_file);
        ASSERT_EQ (placeholders.size(), 1u);
        EXPECT_EQ (placeholders[0].filename(), c.name);
        EXPECT_EQ (placeholders[0].channels(), c.channelsOut);
        EXPECT_EQ (placeholders[0].sample_rate(), c.rate);
        EXPECT_EQ (placeholders[0].item_key(), key.toStdString());
        // The format field carries the tail in milliseconds: 2000 in the first case, 0 in the
        // others.
        EXPECT_EQ (placeholders[0].format(), c.tailMs);
        EXPECT_EQ (placeholders[0].bits(), c.bits);

        std::vector<int> commands;
        msg_offline start;

        for (const auto& o : payloads (studio, OFFLINE, &msg_base::offline))
        {
            commands.push_back (o.cmd());

            if (o.cmd() == msg_offline::START_PROCESSING)
                start = o;
        }

        // The preamble's cancel tells the server only when an earlier process is still there.
        std::vector<int> expected { msg_offline::START_CAPTURING, msg_offline::STOP_CAPTURING,
                                    msg_offline::START_PROCESSING };

        // c is a reference into the array, so comparing addresses picks out the first pass, the
        // only one with no earlier process to cancel.
        if (&c != &cases[0])
            expected.insert (expected.begin(), msg_offline::CANCEL);

        EXPECT_EQ (commands, expected);
        EXPECT_EQ (start.process_rate(), c.rate);
        EXPECT_EQ (start.mode(), c.mono ? MONO : STEREO);
        EXPECT_TRUE (start.to_file());
        EXPECT_TRUE (studio.getFrames (CFS_LOAD_START).empty()) << "the loaded file is bounced as it is";

        // The server's directory lists the result; the client keeps its bits.
        EXPECT_TRUE (pumpUntil ([&] { return item (key)["state"].toString().isEmpty(); }));
        // The local item must still have the depth after the server's listing has replaced the
        // placeholder's state.
        EXPECT_EQ ((int) item (key)["bps"], c.bits);
    }

    // Exactly one file for each case: a temporary or partial file left in the folder would raise
    // the count.
    EXPECT_EQ (filesIn (out).size(), (int) std::size (cases)) << filesIn (out).joinIntoString (", ");
    EXPECT_TRUE (item (songKey).isValid());
}

TEST_F (FileStoreTest, ResultsCompleteWhicheverReportComesFirstAndACancelAfterTheLastKeepsThem)
{
    FileStore::Settings settings;
    // Has to be set before start, which takes the settings. The first bounce then covers the order
    // in which the 100 % report does not come ahead of the completion.
    settings.percentBeforeComplete = false;
    start (settings);

    writeAudioFile (files / "Take.wav", AudioFileType::wav, 24, 1, 9000, 48000.0);
    uploadAndLoad (files / "Take.wav");

    const auto first = dir().makeResultFile (files.getFolder(), false);
    ASSERT_TRUE (dir().startSingleOfflineProcess (48000, false, false, 0, 24, std::make_shared<juce::File> (first)).isNotEmpty());
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_EQ (readWav (first).frames(), 9000u);

    // The 100 % report alone does not complete a bounce: the queue waits for the server's end.
    store->withhold (FileStore::Reply::processComplete);
    const auto second = dir().makeResultFile (files.getFolder(), false);
    // The first result is already on disk, so a repeated name would have the second bounce write
    // over it.
    EXPECT_NE (second, first);
    const auto key = dir().startSingleOfflineProcess (48000, false, false, 0, 24, std::make_shared<juce::File> (second));
    ASSERT_TRUE (pumpUntil ([&] { return (double) item (key)["percentage"] >= 1.0; }));
    // Time for a completion that comes too early to show itself; without it the checks below could
    // pass just by being quick.
    pumpMessages (200);
    EXPECT_EQ (dir().getQueueSizes().process, 1);
    // Nothing may stand at the target until the bounce has completed, even with every frame
    // reported.
    EXPECT_FALSE (second.exists());
    EXPECT_TRUE (dir().startSingleOfflineProcess (48000, false, false, 0, 24, {}).isEmpty()) << "one bounce at a time";
    EXPECT_TRUE (log->contains (" Offline, CFS bounce refused - a bounce is queued or running"));

    // A cancel after the 100 % report keeps the whole result.
    dir().cancelCurrentProcess();
    EXPECT_TRUE (waitForIdleQueues());
    EXPECT_EQ (readWav (second).frames(), 9000u);
    // The local file stays, but the cancelled bounce's item leaves the directory.
    EXPECT_FALSE (item (key).isValid());
}

TEST_F (FileStoreTest, ThreeQueuedBouncesCompleteInOrder)
{
    start();

    const auto sources = uploadSources ("Source", 3, 2, 5000, 1000, 1);

    const auto out = files / "out";
    ASSERT_TRUE (out.createDirectory());
    std::vector<juce::String> results;

    for (int i = 0; i < 3; ++i)
    {
        // Takes the folder, not a file, and returns the result's key at once, long before the
        // bounce has its turn.
        results.push_back (dir().queueOfflineProcess (sources[(size_t) i], 48000, false, false, 0, 24, out));
        ASSERT_TRUE (results.back().isNotEmpty());
    }

    EXPECT_EQ (stateOf (results[1]), "process queue");
    ASSERT_TRUE (waitForIdleQueues (30000));
    EXPECT_EQ (store->getProcessesStarted(), 3);

    // Numbers are counted for each source, so all three are B1, unlike repeated bounces of one
    // song.
    const std::vector<std::string> names { "Source0_B1", "Source1_B1", "Source2_B1" };
    EXPECT_EQ (store->getPlaceholderNames(), names);

    for (int i = 0; i < 3; ++i)
    {
        const auto result = store->getFile (results[(size_t) i].toStdString());
        ASSERT_TRUE (result.has_value());
        // The sources are 5000, 6000 and 7000 frames long, so a result made from the wrong one
        // already fails on its length.
        EXPECT_EQ (result->getLength(), 5000 + 1000 * i);

        const auto local = readWav (out.getChildFile (juce::String (names[(size_t) i]) + ".wav"));
        expectSameAudio (result->audio, local, 24);
    }

    // Each ran on its own source, loaded into channel 0 when its turn came.
    std::vector<std::string> loaded;

    for (const auto& load : payloads (studio, CFS_LOAD_START, &msg_base::cfs_load_start))
        if (load.channel() == 0 && load.cmd() == msg_cfs_load_start::LOAD)
            loaded.push_back (load.item_key_to_load());

    // The frames were not cleared after the uploads, so only the last three loads are compared;
    // earlier ones do not belong to the queue.
    EXPECT_EQ (std::vector<std::string> (loaded.end() - 3, loaded.end()),
               (std::vector<std::string> { sources[0].toStdString(), sources[1].toStdString(), sources[2].toStdString() }));
}

TEST_F (FileStoreTest, DownloadsWriteTheServersFileTrimmedToItsLength)
{
    start();

    struct Case { int channels, rate, bits, length; };
    // The 20-bit case is there for the fallback: the local file is written with 24 bits and the
    // log says so.
    const Case cases[] = { { 2, 48000, 24, 12345 }, { 1, 44100, 16, 541 }, { 2, 96000, 32, 1080 }, { 1, 48000, 20, 700 } };

    std::vector<std::string> keys;

    for (const auto& c : cases)
    {
        FileStore::StoredFile file;
        file.parentKey = "1002";
        file.name = "Mix " + std::to_string (c.length);
        file.channels = c.channels;
        file.sampleRate = c.rate;
        file.bits = c.bits;
        file.audio.assign ((size_t) c.channels, std::vector<float> ((size_t) c.length));

        // Each channel gets its own frequency, 0.006 radians a frame for the first and 0.009 for
        // the second, so swapped channels would be noticed. The 0.9 keeps the peaks below full
        // scale.
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.length; ++i)
                file.audio[(size_t) ch][(size_t) i] = 0.9f * std::sin (0.003f * (float) i * (float) (ch + 2));

        keys.push_back (store->addFile (file));
    }

    // The files were put straight into the server's store, so the client must be sent a directory
    // that lists them before it can name or download them.
    ASSERT_TRUE (sendDirectoryHolding (keys));

    const auto out = files / "downloads";
    ASSERT_TRUE (out.createDirectory());

    // Two at once: the second waits for the first.
    for (const auto& key : keys)
        dir().downloadToLocalDisk (std::make_shared<juce::File> (dir().getLocalFileFor (out, key)), key);

    // Read before the wait below pumps any messages, while the first download is still under way.
    EXPECT_EQ (stateOf (keys[0]), "download");
    EXPECT_EQ (stateOf (keys[1]), "download queued");
    ASSERT_TRUE (waitForIdleQueues());

    for (size_t i = 0; i < keys.size(); ++i)
    {
        SCOPED_TRACE (keys[i]);
        const auto server = *store->getFile (keys[i]);
        const auto local = readWav (out.getChildFile (server.name + ".wav"));
        EXPECT_EQ (local.sampleRate, (double) cases[i].rate);
        EXPECT_EQ (local.bits, cases[i].bits == 20 ? 24 : cases[i].bits) << "a depth the file cannot have gives 24";
        // Compared at the depth of the local file, not of the server's: the 20-bit file is held in
        // 24 bits and must match exactly, while the 16-bit one is compared after rounding.
        expectSameAudio (server.audio, local, local.bits);
        EXPECT_EQ (stateOf (juce::String (keys[i])), "");
    }

    EXPECT_TRUE (log->contains (" CFS No wav bps set so using default 24"));
    EXPECT_EQ (filesIn (out).size(), (int) keys.size()) << filesIn (out).joinIntoString (", ");
}
} // namespace tessivox::test

namespace tessivox::test
{
// A result that never came is reported by the test that reads it, not by a crash.
TEST (WavContentTest, AMissingResultReadsAsNoFrames)
{
    TempFolder folder;
    const auto content = readWav (folder / "never-written.wav");
    // The flag tells a missing file from one that holds no frames. Asking for channels the content
    // does not have gives empty ones, so a comparison fails on sizes instead of reading out of
    // range.
    EXPECT_FALSE (content.read);
    EXPECT_EQ (content.frames(), 0u);
    EXPECT_TRUE (content.channel (0).empty());
    EXPECT_TRUE (content.channel (1).empty());
}
} // namespace tessivox::test

namespace tessivox::test
{
// The user's cancel of a running bounce keeps the file that was at its target and leaves nothing
// of its own; cancelling a queued bounce behind the running one leaves the others whole, each
// with its own source's audio.
TEST_F (FileStoreTest, CancelledBouncesLeaveTheOtherFilesWholeAndTheirOwn)
{
    // Paced, so that the two-second song is still being bounced when the cancel arrives.
    start (FileStore::Settings::paced (2));

    const auto out = files / "out";
    ASSERT_TRUE (out.createDirectory());
    writeAudioFile (files / "Song.wav", AudioFileType::wav, 24, 2, 96000, 48000.0);
    uploadAndLoad (files / "Song.wav");

    const auto target = dir().makeResultFile (out, false);
    // Something recognisable at the target: it survives only if the bounce writes elsewhere until
    // it completes.
    ASSERT_TRUE (target.replaceWithText ("the older take"));
    const auto key = dir().startSingleOfflineProcess (48000, false, false, 0, 24, std::make_shared<juce::File> (target));
    ASSERT_TRUE (key.isNotEmpty());
    // Waits for the first written frames, so that the cancel has partial output to clear away and
    // not just a request to drop.
    ASSERT_TRUE (pumpUntil ([&] { return cfs().getProcessFramesWritten() > 0; }));
    dir().cancelCurrentProcess();
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["processing_active"].toString() == "no"; }));
    EXPECT_EQ (target.loadFileAsString(), "the older take");
    // The older file is the only one left, so the partial output is gone too.
    EXPECT_EQ (filesIn (out), juce::StringArray ({ target.getFileName() }));
    EXPECT_FALSE (item (key).isValid());

    // Three queued; the second goes before its turn.
    const auto sources = uploadSources ("Part", 3, 1, 3000, 500, 4);
    std::vector<juce::String> results;

    const auto queued = files / "queued";
    ASSERT_TRUE (queued.createDirectory());

    for (const auto& source : sources)
        results.push_back (dir().queueOfflineProcess (source, 48000, false, false, 0, 24, queued));

    dir().cancelProcess (results[1]);
    // Checked with no messages pumped in between: a queued bounce's item has to go at once,
    // without an answer from the server.
    EXPECT_FALSE (item (results[1]).isValid());
    ASSERT_TRUE (waitForIdleQueues (30000));

    // The server never got as far as storing a result for it.
    EXPECT_FALSE (store->getFile (results[1].toStdString()).has_value());
    // The third bounce keeps the name of its own source and does not move up into the place of the
    // cancelled one.
    EXPECT_EQ (filesIn (queued), juce::StringArray ({ "Part0_B1.wav", "Part2_B1.wav" }));

    for (int i : { 0, 2 })
    {
        const auto server = store->getFile (results[(size_t) i].toStdString());
        ASSERT_TRUE (server.has_value());
        // 3000 frames for the first and 4000 for the third. The cancelled source had 3500, so a
        // queue that slipped by one would show here.
        EXPECT_EQ (server->getLength(), 3000 + 500 * i);
        expectSameAudio (server->audio, readWav (queued.getChildFile ("Part" + juce::String (i) + "_B1.wav")), 24);
    }
}
} // namespace tessivox::test
