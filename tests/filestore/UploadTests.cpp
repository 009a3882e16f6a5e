// Uploads of local files against the stand-in: what reaches the server, the handshake, the
// Items on the way, the queue, and files that cannot go.

#include "tests/filestore/FileStoreFixture.h"

#include <unistd.h>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
std::vector<msg_cfs_add_audio_from_file> fileEvents (StudioStandin& studio)
{
    std::vector<msg_cfs_add_audio_from_file> events;

    for (const auto& frame : studio.getFrames (CFS_ADD_AUDIO_FROM_FILE))
        events.push_back (frame.message->cfs_add_audio_from_file());

    return events;
}
} // namespace

TEST_F (FileStoreTest, UploadsDecodeBitExactAtTheServer)
{
    start();

    struct Case
    {
        const char* name;
        AudioFileType type;
        int bits, channels, length;
        double rate;
        const char* extensionSent;
    };

    const Case cases[] = {
        { "mono16.wav", AudioFileType::wav, 16, 1, 48000, 48000.0, "wav" },
        { "stereo24.wav", AudioFileType::wav, 24, 2, 30000, 44100.0, "wav" },
        { "stereo16.aiff", AudioFileType::aiff, 16, 2, 20000, 48000.0, "iff" },
        { "Mono24.AIF", AudioFileType::aiff, 24, 1, 17281, 96000.0, "AIF" },
        { "empty.wav", AudioFileType::wav, 24, 2, 0, 48000.0, "wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        studio.clearFrames();

        const auto file = files / c.name;
        const auto audio = writeAudioFile (file, c.type, c.bits, c.channels, c.length, c.rate);

        const auto key = dir().addFiles (file.getFullPathName(), 2, false);
        ASSERT_TRUE (key.isNotEmpty());
        EXPECT_EQ (stateOf (key), "upload");
        EXPECT_EQ ((int) item (key)["left"], 2);
        EXPECT_EQ ((int) item (key)["right"], c.channels == 1 ? -1 : 3);

        ASSERT_TRUE (waitForServerFile (key.toStdString()));
        ASSERT_TRUE (waitForIdleQueues());

        const auto stored = *store->getFile (key.toStdString());
        ASSERT_EQ ((int) stored.audio.size(), c.channels);

        for (int ch = 0; ch < c.channels; ++ch)
        {
            ASSERT_EQ (stored.audio[(size_t) ch].size(), (size_t) c.length);
            EXPECT_TRUE (stored.audio[(size_t) ch] == audio.samples[(size_t) ch]) << "channel " << ch;
        }

        // The handshake as the server saw it: START_UL with the length, STOP_UL, the announcement.
        const auto events = fileEvents (studio);
        std::vector<int> sequence;

        for (const auto& e : events)
            sequence.push_back (e.event());

        const std::vector<int> expected { msg_cfs_add_audio_from_file::CANCEL, msg_cfs_add_audio_from_file::START_UL,
                                          msg_cfs_add_audio_from_file::STOP_UL, msg_cfs_add_audio_from_file::ADD_FILE };
        EXPECT_EQ (sequence, expected);
        EXPECT_EQ (events[1].total_samples(), c.length);
        EXPECT_EQ (events[1].filename(), "filename");

        const auto& announce = events.back();
        EXPECT_EQ (announce.item_key(), key.toStdString());
        EXPECT_EQ (announce.parent_dir(), "1001");
        EXPECT_EQ (announce.filename(), c.name);
        EXPECT_EQ (announce.extention(), c.extensionSent);
        EXPECT_EQ (announce.total_samples(), c.length);
        EXPECT_EQ (announce.sample_rate(), (int) c.rate);
        EXPECT_EQ (announce.channels(), c.channels);
        EXPECT_EQ (announce.hash(), file.getFullPathName().hashCode());
        EXPECT_EQ (announce.assigned_channel(), -1);

        // Every channel sent a whole number of frames: the file padded with silence.
        const auto sent = ((c.length + 96) / 540) * 540 + 541;
        int packets = 0;

        for (const auto& frame : studio.getFrames (CFS_UPLOAD_AUDIO))
            packets += frame.message->cfs_upload_audio().channel() == 0 ? 1 : 0;

        EXPECT_EQ (packets, sent / 540);

        // The server's directory now describes it; the client's own marks are kept.
        EXPECT_TRUE (pumpUntil ([&] { return item (key)["sample_rate"].toString() == juce::String ((int) c.rate); }));
        EXPECT_EQ (stateOf (key), "");
        EXPECT_EQ ((int) item (key)["left"], 2);

        // The queue's end and the server's directory update come in either order.
        EXPECT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["upload_active"].toString() == "no"; }));
    }
}
} // namespace tessivox::test

namespace tessivox::test
{
TEST_F (FileStoreTest, FilesThatCannotGoAreRefusedAndTheUserTold)
{
    start();

    writeAudioFile (files / "three.wav", AudioFileType::wav, 16, 3, 100, 48000.0);
    ASSERT_TRUE ((files / "notes.aif").replaceWithText ("not audio"));

    for (const auto* name : { "three.wav", "notes.aif" })
    {
        const auto told = actions.count ("file load fail - format");
        EXPECT_TRUE (dir().addFiles ((files / name).getFullPathName(), 0, false).isEmpty()) << name;
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == told + 1; })) << name;
    }

    // A folder, a missing file and a relative path make nothing and say nothing.
    for (const auto& path : { files.getFolder().getFullPathName(), (files / "missing.wav").getFullPathName(),
                              juce::String ("relative.wav") })
        EXPECT_TRUE (dir().addFiles (path, 0, false).isEmpty()) << path;

    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 0);
    EXPECT_EQ (dir().getQueueSizes().upload, 0);
}
} // namespace tessivox::test

namespace tessivox::test
{
// Whoever hears a machine's text acts on the machine's new state: with every text held back
// until it has been heard before its machine goes on, two queued uploads and a bounce still run
// to their end.
TEST_F (FileStoreTest, AMachineHasMovedOnBeforeItsTextIsHeard)
{
    start();
    holdEveryTextUntilHeard();

    writeAudioFile (files / "One.wav", AudioFileType::wav, 24, 2, 3000, 48000.0, 1);
    const auto two = writeAudioFile (files / "Two.wav", AudioFileType::wav, 24, 1, 2000, 48000.0, 2);

    const auto first = dir().addFiles ((files / "One.wav").getFullPathName(), 0, true);
    const auto second = dir().addFiles ((files / "Two.wav").getFullPathName(), 2, false);
    ASSERT_TRUE (waitForServerFile (second.toStdString(), 30000)) << "the second upload starts once the first is written";
    ASSERT_TRUE (waitForIdleQueues (30000));
    EXPECT_TRUE (store->getFile (second.toStdString())->audio == two.samples);
    EXPECT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["upload_active"].toString() == "no"; }));

    // The first was loaded into channel 0: it bounces.
    ASSERT_TRUE (pumpUntil ([&] { return stateOf (first).isEmpty(); }));
    const auto target = dir().makeResultFile (files.getFolder(), false);
    const auto result = dir().startSingleOfflineProcess (48000, false, false, 0, 24, std::make_shared<juce::File> (target));
    ASSERT_TRUE (result.isNotEmpty());
    ASSERT_TRUE (waitForIdleQueues (30000));
    EXPECT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["processing_active"].toString() == "no"; }));
    EXPECT_EQ (readWav (target).frames(), 3000u);
    EXPECT_EQ (cfs().getOfflineProcessState(), CFS::OfflineProcessState::PROCESSED);
    EXPECT_EQ (store->getProcessesStarted(), 1) << "a load report that comes late starts nothing again";

    cfs().setBroadcastHookForTests ({});
}
} // namespace tessivox::test

namespace tessivox::test
{
// The server's cancel ends that upload, whether the audio is under way or not yet asked for: its
// Item and its queue entry go, the user is told once, it is not sent again, the next file goes,
// and the user may add the file again.
TEST_F (FileStoreTest, AServersCancelEndsThatUploadAndTheQueueGoesOn)
{
    start();

    const auto startsOf = [&]
    {
        int starts = 0;

        for (const auto& e : fileEvents (studio))
            starts += e.event() == msg_cfs_add_audio_from_file::START_UL ? 1 : 0;

        return starts;
    };

    enum class When { uploading, waitingToSend };

    for (const auto when : { When::uploading, When::waitingToSend })
    {
        const auto suffix = juce::String (when == When::uploading ? "Uploading" : "Waiting");
        SCOPED_TRACE (suffix);
        studio.clearFrames();

        const auto cutFile = files / ("Cut" + suffix + ".wav");
        const auto cutAudio = writeAudioFile (cutFile, AudioFileType::wav, 24, 2, 48000, 48000.0, 5);
        const auto nextAudio = writeAudioFile (files / ("Next" + suffix + ".wav"), AudioFileType::wav, 16, 1, 2000, 48000.0, 6);
        const auto told = actions.count ("file load fail - server");

        if (when == When::uploading)
            store->setFault (FileStore::Fault::cancelMidUpload, 10);
        else
            store->withhold (FileStore::Reply::readyToReceive);

        const auto cut = dir().addFiles (cutFile.getFullPathName(), 0, false);
        const auto next = dir().addFiles ((files / ("Next" + suffix + ".wav")).getFullPathName(), 2, false);

        if (when == When::waitingToSend)
        {
            ASSERT_TRUE (pumpUntil ([&] { return startsOf() == 1; }));
            store->withhold (FileStore::Reply::readyToReceive, false);
            studio.send (*makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (msg_cfs_add_audio_from_file::CANCEL); }));
        }

        ASSERT_TRUE (waitForServerFile (next.toStdString()));
        ASSERT_TRUE (waitForIdleQueues());
        EXPECT_TRUE (store->getFile (next.toStdString())->audio == nextAudio.samples);
        EXPECT_FALSE (store->getFile (cut.toStdString()).has_value());
        EXPECT_FALSE (item (cut).isValid());
        EXPECT_EQ (startsOf(), 2) << "the cancelled file is not sent again";
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - server") == told + 1; }));
        const auto dropLine = " Offline, CFS upload cancelled by the server, file " + cutFile.getFileName() + " itemKey " + cut;
        EXPECT_EQ (countLogLines (dropLine), 1);
        EXPECT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["upload_active"].toString() == "no"; }));

        // Added again, it goes whole.
        const auto again = dir().addFiles (cutFile.getFullPathName(), 0, false);
        ASSERT_TRUE (again.isNotEmpty());
        ASSERT_TRUE (waitForServerFile (again.toStdString()));
        ASSERT_TRUE (waitForIdleQueues());
        EXPECT_TRUE (store->getFile (again.toStdString())->audio == cutAudio.samples);
    }
}
} // namespace tessivox::test

namespace tessivox::test
{
// An upload that fails once started (its file went before the server asked for the audio) is
// dropped with a word to the user, and the file queued behind it goes.
TEST_F (FileStoreTest, AStartedUploadThatFailsMakesWayForTheNext)
{
    start();

    writeAudioFile (files / "Gone.wav", AudioFileType::wav, 24, 2, 48000, 48000.0, 1);
    const auto next = writeAudioFile (files / "After.wav", AudioFileType::wav, 24, 1, 3000, 48000.0, 2);
    store->withhold (FileStore::Reply::readyToReceive);

    const auto gone = dir().addFiles ((files / "Gone.wav").getFullPathName(), 0, false);
    const auto after = dir().addFiles ((files / "After.wav").getFullPathName(), 2, false);
    ASSERT_TRUE (pumpUntil ([&] { return cfs().getFileUploadState() == CFS::FileUploadState::WAITING_TO_SEND; }));
    EXPECT_EQ (stateOf (gone), "upload");
    EXPECT_EQ (stateOf (after), "upload queued");

    ASSERT_TRUE ((files / "Gone.wav").deleteFile());
    const auto told = actions.count ("file load fail - missing");
    store->withhold (FileStore::Reply::readyToReceive, false);
    studio.send (*makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (msg_cfs_add_audio_from_file::READY_TO_RECV); }));

    ASSERT_TRUE (waitForServerFile (after.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_TRUE (store->getFile (after.toStdString())->audio == next.samples);
    EXPECT_FALSE (store->getFile (gone.toStdString()).has_value());
    EXPECT_FALSE (item (gone).isValid());
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - missing") == told + 1; }));
    EXPECT_TRUE (pumpUntil ([&] { return dir().getSourceDir()["upload_active"].toString() == "no"; }));
}
} // namespace tessivox::test

namespace tessivox::test
{
// The same file added again is only assigned to its channel, even before the server's directory
// has come back with it; once it has changed, the server's copy goes and the new one is uploaded
// under a key of its own.
TEST_F (FileStoreTest, TheSameFileAgainIsOnlyAssignedAndAChangedOneReplacesTheServersCopy)
{
    start();

    const auto file = files / "Take.wav";
    writeAudioFile (file, AudioFileType::wav, 24, 2, 4000, 48000.0, 1);
    store->withhold (FileStore::Reply::directoryAfterUpload);
    const auto first = dir().addFiles (file.getFullPathName(), 0, false);
    ASSERT_TRUE (waitForServerFile (first.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    store->withhold (FileStore::Reply::directoryAfterUpload, false);
    studio.clearFrames();

    EXPECT_TRUE (dir().addFiles (file.getFullPathName(), 2, false).isEmpty());
    pumpMessages (100);
    EXPECT_TRUE (fileEvents (studio).empty()) << "nothing is uploaded";
    EXPECT_EQ ((int) item (first)["left"], 2);

    // Changed since its upload (its modification time says so, to the minute).
    const auto changed = writeAudioFile (file, AudioFileType::wav, 24, 2, 5000, 48000.0, 9);
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (2)));

    const auto second = dir().addFiles (file.getFullPathName(), 0, false);
    ASSERT_TRUE (second.isNotEmpty());
    EXPECT_NE (second, first);
    ASSERT_TRUE (waitForServerFile (second.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_TRUE (store->getFile (second.toStdString())->audio == changed.samples);
    EXPECT_FALSE (store->getFile (first.toStdString()).has_value());

    const auto deletes = studio.getFrames (CFS_DELETE_ENTITY);
    ASSERT_EQ (deletes.size(), 1u);
    EXPECT_EQ (deletes[0].message->cfs_delete_entity().entity_key_to_delete(), first.toStdString());
    EXPECT_TRUE (pumpUntil ([&] { return ! item (first).isValid(); }));
}
} // namespace tessivox::test

namespace tessivox::test
{
// The user cancels an upload mid-way while the server cancels it too: the server's cancel, which
// carries no key, arrives once the next upload has asked to start. It is the cancelled upload's,
// and the next one goes whole.
TEST_F (FileStoreTest, AServersLateCancelOfAnUploadTheUserCancelledLeavesTheNextOneGoing)
{
    start();

    writeAudioFile (files / "Long.wav", AudioFileType::wav, 24, 2, 480000, 48000.0, 1);
    const auto nextAudio = writeAudioFile (files / "After.wav", AudioFileType::wav, 24, 1, 3000, 48000.0, 2);
    store->setFault (FileStore::Fault::lateCancel);

    const auto cancelled = dir().addFiles ((files / "Long.wav").getFullPathName(), 0, false);
    const auto next = dir().addFiles ((files / "After.wav").getFullPathName(), 2, false);
    ASSERT_TRUE (pumpUntil ([&] { return store->getSamplesReceived() > 0; }));

    const auto told = actions.count ("file load fail - server");
    ASSERT_TRUE (dir().cancelUpload (cancelled));

    ASSERT_TRUE (waitForServerFile (next.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_TRUE (store->getFile (next.toStdString())->audio == nextAudio.samples);
    EXPECT_FALSE (store->getFile (cancelled.toStdString()).has_value());
    EXPECT_EQ (countLogLines (" Offline, CFS server cancel of the upload before, itemKey " + next + " goes on"), 1);
    pumpMessages (50);
    EXPECT_EQ (actions.count ("file load fail - server"), told) << "nobody is told of a cancel the user made";
    EXPECT_EQ (stateOf (next), "");
}
} // namespace tessivox::test

namespace tessivox::test
{
// A file cut short while it uploads (the toolkit's reader would fill the missing frames with
// silence): the upload fails, the server stores nothing and assigns nothing, the user is told,
// and the file queued behind goes.
TEST_F (FileStoreTest, AFileCutWhileItUploadsFailsWithTheUserToldAndNothingAssigned)
{
    start();

    const auto file = files / "Cut.wav";
    writeAudioFile (file, AudioFileType::wav, 24, 2, 1440000, 48000.0, 3);
    const auto nextAudio = writeAudioFile (files / "After.wav", AudioFileType::wav, 16, 1, 2000, 48000.0, 4);
    const auto cutTo = file.getSize() / 3;

    // Cut in place by the upload thread's first progress text, one pass into the file.
    std::atomic<bool> wasCut { false };
    cfs().setBroadcastHookForTests ([&] (const juce::String& text)
    {
        if (text == "update upload progress" && ! wasCut.exchange (true))
            ::truncate (file.getFullPathName().toRawUTF8(), (off_t) cutTo);
    });

    const auto told = actions.count ("file load fail - changed");
    const auto cut = dir().addFiles (file.getFullPathName(), 0, true);
    const auto next = dir().addFiles ((files / "After.wav").getFullPathName(), 2, false);
    ASSERT_TRUE (cut.isNotEmpty());

    ASSERT_TRUE (waitForServerFile (next.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    cfs().setBroadcastHookForTests ({});
    EXPECT_TRUE (wasCut);
    EXPECT_EQ (file.getSize(), cutTo);
    EXPECT_TRUE (store->getFile (next.toStdString())->audio == nextAudio.samples);
    EXPECT_FALSE (store->getFile (cut.toStdString()).has_value());
    EXPECT_EQ (store->getChannelLoad (0), "") << "nothing assigned to the channel";
    EXPECT_FALSE (item (cut).isValid());
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - changed") == told + 1; }));

    for (const auto& e : fileEvents (studio))
        EXPECT_NE (e.item_key(), cut.toStdString()) << "no announcement of the cut file";
}
} // namespace tessivox::test

namespace tessivox::test
{
// A queued mono file replaced by another before its turn or after its START_UL: by a stereo one,
// or by a mono one of another length or rate. It no longer is what was queued (and would be
// announced), so it is refused with the user told, none of it is sent, and the queue goes on.
TEST_F (FileStoreTest, AQueuedFileReplacedByAnotherIsRefusedWithTheUserTold)
{
    start();

    enum class When { beforeItsTurn, afterItsStart };

    struct Replacement
    {
        const char* name;
        int channels, length;
        double rate;
    };

    // The file queued: mono, 48000 frames at 48 kHz.
    const Replacement replacements[] = {
        { "Stereo", 2, 96000, 48000.0 },
        { "Longer", 1, 96000, 48000.0 },
        { "Slower", 1, 48000, 44100.0 },
    };

    const auto startsOf = [&]
    {
        int starts = 0;

        for (const auto& e : fileEvents (studio))
            starts += e.event() == msg_cfs_add_audio_from_file::START_UL ? 1 : 0;

        return starts;
    };

    for (const auto& replacement : replacements)
    {
        for (const auto when : { When::beforeItsTurn, When::afterItsStart })
        {
            const auto suffix = juce::String (replacement.name) + (when == When::beforeItsTurn ? "Before" : "After");
            SCOPED_TRACE (suffix);
            studio.clearFrames();
            store->withhold (FileStore::Reply::readyToReceive);

            const auto firstAudio = writeAudioFile (files / ("First" + suffix + ".wav"), AudioFileType::wav, 24, 2, 3000, 48000.0, 5);
            const auto replaced = files / ("Mono" + suffix + ".wav");
            writeAudioFile (replaced, AudioFileType::wav, 24, 1, 48000, 48000.0, 6);

            const auto first = dir().addFiles ((files / ("First" + suffix + ".wav")).getFullPathName(), 0, false);
            const auto mono = dir().addFiles (replaced.getFullPathName(), 2, true);
            ASSERT_NE (studio.waitForMessage (CFS_ADD_AUDIO_FROM_FILE, 5000, 2).message, nullptr) << "the first START_UL";

            const auto told = actions.count ("file load fail - changed");
            const auto ready = [&]
            {
                studio.send (*makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (msg_cfs_add_audio_from_file& m)
                {
                    m.set_event (msg_cfs_add_audio_from_file::READY_TO_RECV);
                }));
            };
            const auto replace = [&]
            {
                writeAudioFile (replaced, AudioFileType::wav, 24, replacement.channels, replacement.length, replacement.rate, 7);
            };

            // The server is ready only when told to here, until the file has been replaced.
            if (when == When::beforeItsTurn)
            {
                replace();
                store->withhold (FileStore::Reply::readyToReceive, false);
                ready();
            }
            else
            {
                ready();
                ASSERT_TRUE (waitForServerFile (first.toStdString()));
                ASSERT_TRUE (pumpUntil ([&] { return startsOf() == 2; })) << "the second START_UL";
                ASSERT_TRUE (pumpUntil ([&] { return cfs().getFileUploadState() == CFS::FileUploadState::WAITING_TO_SEND; }));
                const auto packetsBefore = studio.getFrames (CFS_UPLOAD_AUDIO).size();

                replace();
                store->withhold (FileStore::Reply::readyToReceive, false);
                ready();
                ASSERT_TRUE (waitForIdleQueues());
                EXPECT_EQ (studio.getFrames (CFS_UPLOAD_AUDIO).size(), packetsBefore) << "none of it is sent";
            }

            ASSERT_TRUE (waitForServerFile (first.toStdString()));
            ASSERT_TRUE (waitForIdleQueues());
            EXPECT_TRUE (store->getFile (first.toStdString())->audio == firstAudio.samples);
            EXPECT_FALSE (store->getFile (mono.toStdString()).has_value());
            EXPECT_FALSE (item (mono).isValid());
            EXPECT_EQ (store->getChannelLoad (2), "");
            EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - changed") == told + 1; }));

            for (const auto& e : fileEvents (studio))
                EXPECT_FALSE (e.event() == msg_cfs_add_audio_from_file::ADD_FILE && e.item_key() == mono.toStdString());

            EXPECT_EQ (startsOf(), when == When::beforeItsTurn ? 1 : 2);
        }
    }
}
} // namespace tessivox::test
