// The controller's three state machines on their own (no link: every send is dropped), as
// transition tables: from each state, each event's new state and the texts it broadcasts. Then
// cancels and losses from every state, with the threads waited for, and the audio thread's side
// of a capture.

#include "filestore/CFS.h"
#include "tests/session/RoadFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
using FE = msg_cfs_add_audio_from_file;
using PE = msg_cfs_add_audio_from_playback;
using OE = offline_process_event;

// Once it returns, every text the controller broadcast before the call has been delivered: a
// text of its own, sent after them, has come (texts are delivered in the order they were sent).
void deliverTextsSoFar (CFS& cfs, ActionRecorder& recorder)
{
    // The mark must differ from the texts the machines send, since its arrival is what proves that
    // the earlier ones have come.
    const juce::String mark ("-- delivered --");
    cfs.sendActionMessage (mark);
    // Waiting here also runs the message loop, which is what hands the queued texts to the
    // recorder; without it nothing would be recorded.
    EXPECT_TRUE (pumpUntil ([&] { return recorder.messages.contains (mark); }));
    // Left in place, the mark would satisfy the next call's wait at once, and that call would
    // return before its own texts had come. It would also show up in the lists the tables compare.
    recorder.messages.removeString (mark);
}

// The texts a machine broadcast while one event was handled (the playback-upload thread's own
// completion text, which comes when it likes, is left out).
juce::StringArray broadcastsOf (CFS& cfs, ActionRecorder& recorder, const std::function<void()>& act)
{
    // Texts still on their way from the events that led to the state have to land before the
    // clear. Otherwise they would arrive during the act and be counted as its own.
    deliverTextsSoFar (cfs, recorder);
    recorder.messages.clear();
    act();
    deliverTextsSoFar (cfs, recorder);

    // A copy is filtered and returned, so the recorder keeps what it really received.
    auto texts = recorder.messages;
    // Its arrival depends on the thread's timing, so a row that expected it would pass on one run
    // and fail on the next.
    texts.removeString ("cfs upload from playback complete");
    return texts;
}

// Lets a table row name its texts in one expression. The order counts, because the arrays are
// compared element by element: two texts in the other order are a failure.
juce::StringArray texts (std::initializer_list<const char*> list)
{
    juce::StringArray out;

    for (auto* t : list)
        out.add (t);

    return out;
}

// A new controller, log and recorder for each test; the rows within one test share them. That is
// why the loops below bring the machine back to DISCONNECTED themselves before a row.
struct MachineTest : ::testing::Test
{
    void SetUp() override
    {
        // The log capture is made before the controller and outlives it in TearDown, so that lines
        // logged while the controller is built or destroyed are captured as well.
        log = std::make_unique<LogCapture>();
        cfs = std::make_unique<CFS>();
        cfs->addActionListener (&recorder);
    }

    void TearDown() override
    {
        // The recorder is unhooked while the controller still exists, and the controller goes
        // before the log.
        cfs->removeActionListener (&recorder);
        cfs.reset();
        log.reset();
    }

    ActionRecorder recorder;
    std::unique_ptr<LogCapture> log;
    std::unique_ptr<CFS> cfs;
};
} // namespace

TEST_F (MachineTest, UploadFromFileTransitions)
{
    using S = CFS::FileUploadState;

    // The events that bring a machine from DISCONNECTED to the key state. Each path is the one
    // before it plus one event, so a broken step shows up first at the state that directly follows
    // it.
    const std::map<S, std::vector<FE::file_upload_event>> pathTo {
        { S::DISCONNECTED, {} },
        { S::IDLE, { FE::CONNECT } },
        { S::WAITING_TO_SEND, { FE::CONNECT, FE::START_UL } },
        { S::UPLOADING, { FE::CONNECT, FE::START_UL, FE::READY_TO_RECV } },
        { S::CAPTURING, { FE::CONNECT, FE::START_UL, FE::READY_TO_RECV, FE::STOP_UL } },
        { S::WRITING, { FE::CONNECT, FE::START_UL, FE::READY_TO_RECV, FE::STOP_UL, FE::ADD_FILE } },
        { S::UPLOADED, { FE::CONNECT, FE::START_UL, FE::READY_TO_RECV, FE::STOP_UL, FE::ADD_FILE, FE::SAVED_TO_DISK } },
    };

    struct Row { S from; FE::file_upload_event event; S to; juce::StringArray broadcasts; };

    // A row whose two states are equal pins an event that does not move the machine, though it may
    // still broadcast. In IDLE, for example, STOP_UL changes nothing but asks for a look at the
    // queue, while CANCEL is silent. Cancelling sends "upload stop" from UPLOADING and no text
    // from the other states listed.
    const Row rows[] = {
        { S::DISCONNECTED, FE::CONNECT, S::IDLE, {} },
        { S::DISCONNECTED, FE::START_UL, S::DISCONNECTED, {} },
        { S::IDLE, FE::START_UL, S::WAITING_TO_SEND, texts ({ "load start" }) },
        { S::IDLE, FE::CANCEL, S::IDLE, {} },
        { S::IDLE, FE::STOP_UL, S::IDLE, texts ({ "cfs check upload queue" }) },
        { S::IDLE, FE::READY_TO_RECV, S::IDLE, texts ({ "cfs check upload queue" }) },
        { S::IDLE, FE::CONNECT, S::IDLE, {} },
        // Nothing at the queue's head to send: the machine reports it, the directory cancels.
        { S::WAITING_TO_SEND, FE::READY_TO_RECV, S::UPLOADING, texts ({ "cfs upload failed", "load start" }) },
        { S::WAITING_TO_SEND, FE::CANCEL, S::IDLE, {} },
        { S::WAITING_TO_SEND, FE::ADD_FILE, S::WAITING_TO_SEND, texts ({ "cfs check upload queue" }) },
        { S::WAITING_TO_SEND, FE::CONNECT, S::WAITING_TO_SEND, {} },
        { S::UPLOADING, FE::STOP_UL, S::CAPTURING, texts ({ "upload stop" }) },
        { S::UPLOADING, FE::CANCEL, S::IDLE, texts ({ "upload stop" }) },
        { S::UPLOADING, FE::ADD_FILE, S::UPLOADING, texts ({ "upload stop" }) },
        { S::CAPTURING, FE::ADD_FILE, S::WRITING, {} },
        { S::CAPTURING, FE::CANCEL, S::IDLE, {} },
        { S::CAPTURING, FE::SAVED_TO_DISK, S::CAPTURING, {} },
        { S::WRITING, FE::SAVED_TO_DISK, S::UPLOADED, texts ({ "cfs disk write complete - upload" }) },
        { S::WRITING, FE::CANCEL, S::IDLE, {} },
        { S::WRITING, FE::STOP_UL, S::WRITING, {} },
        { S::UPLOADED, FE::CANCEL, S::IDLE, {} },
        { S::UPLOADED, FE::CONNECT, S::IDLE, {} },
    };

    for (const auto& row : rows)
    {
        // The rows share the same assertion lines, so a failure is told apart by this trace, such
        // as "IDLE + CANCEL".
        SCOPED_TRACE (juce::String (file_upload_state_Name (row.from)) + " + " + file_upload_event_Name (row.event));
        // The previous row may have ended in a different state, and the paths are written from
        // DISCONNECTED.
        cfs->handleUploadFileEvent (FE::DISCONNECT, 0);

        for (auto e : pathTo.at (row.from))
            cfs->handleUploadFileEvent (e, 1000);

        // A row means nothing when its starting state was not reached, so this stops the test
        // instead of reporting a wrong transition.
        ASSERT_EQ (cfs->getFileUploadState(), row.from);
        // Just the row's own event runs inside the recording. For WAITING_TO_SEND + READY_TO_RECV
        // the path has already sent a "load start" at START_UL; that one is flushed and cleared,
        // so the "load start" expected in the row is a second one, sent by the event itself.
        const auto sent = broadcastsOf (*cfs, recorder, [&] { cfs->handleUploadFileEvent (row.event, 1000); });
        EXPECT_EQ (cfs->getFileUploadState(), row.to);
        EXPECT_EQ (sent, row.broadcasts) << sent.joinIntoString (", ");
    }

    // DISCONNECT in any state: one log line, no "new state" line.
    for (const auto& [state, path] : pathTo)
    {
        // The table's last row leaves the machine in IDLE. The paths work from there too, as
        // CONNECT in IDLE keeps IDLE; later passes begin in DISCONNECTED, where the pass before
        // ended.
        for (auto e : path)
            cfs->handleUploadFileEvent (e, 1000);

        // The lines logged along the path must go first, since the count below has to cover the
        // DISCONNECT alone.
        log->clear();
        cfs->handleUploadFileEvent (FE::DISCONNECT, 0);
        EXPECT_EQ (cfs->getFileUploadState(), S::DISCONNECTED);
        EXPECT_EQ (log->getLines().size(), 1) << log->getLines().joinIntoString ("\n");
    }
}

TEST_F (MachineTest, UploadFromPlaybackTransitions)
{
    using S = CFS::PlaybackUploadState;

    // There is no separate path for an armed capture with its gate open: this table drives the
    // machine by events alone and leaves the audio side to the capture tests below.
    const std::map<S, std::vector<PE::playback_upload_event>> pathTo {
        { S::DISCONNECTED, {} },
        { S::IDLE, { PE::CONNECT } },
        { S::ARMED, { PE::CONNECT, PE::ARM } },
        { S::CAPTURING, { PE::CONNECT, PE::ARM, PE::START_PB } },
        { S::COMPLETING, { PE::CONNECT, PE::ARM, PE::START_PB, PE::STOP_PB } },
        { S::CAPTURED, { PE::CONNECT, PE::ARM, PE::START_PB, PE::STOP_PB, PE::CAPTURE } },
    };

    // The last field is a line the event must log. With nullptr the log is not examined, so such a
    // row does not claim that the event is silent there.
    struct Row { S from; PE::playback_upload_event event; S to; juce::StringArray broadcasts; const char* logged; };

    // In the invalid-event lines the number after # goes with the state and the last one with the
    // event: ARM is logged as 3 both in CAPTURING (#3) and in CAPTURED (#5). An invalid event
    // leaves the state alone except in CAPTURED, which falls back to IDLE. DISARM works like
    // CANCEL in ARMED and CAPTURING but is invalid in COMPLETING.
    const Row rows[] = {
        { S::DISCONNECTED, PE::CONNECT, S::IDLE, {}, nullptr },
        { S::DISCONNECTED, PE::ARM, S::DISCONNECTED, {}, nullptr },
        { S::IDLE, PE::ARM, S::ARMED, {}, nullptr },
        { S::IDLE, PE::CANCEL, S::IDLE, {}, nullptr },
        { S::IDLE, PE::DISARM, S::IDLE, {}, nullptr },
        { S::IDLE, PE::START_PB, S::IDLE, {}, " Offline, CFS invalid event #1: 5" },
        { S::ARMED, PE::CANCEL, S::IDLE, {}, nullptr },
        { S::ARMED, PE::DISARM, S::IDLE, {}, nullptr },
        { S::ARMED, PE::START_PB, S::CAPTURING, texts ({ "capture start" }), nullptr },
        { S::ARMED, PE::STOP_PB, S::ARMED, {}, " Offline, CFS invalid event #2: 6" },
        { S::CAPTURING, PE::CANCEL, S::IDLE, texts ({ "capture stop" }), nullptr },
        { S::CAPTURING, PE::DISARM, S::IDLE, texts ({ "capture stop" }), nullptr },
        { S::CAPTURING, PE::STOP_PB, S::COMPLETING, {}, nullptr },
        { S::CAPTURING, PE::ARM, S::CAPTURING, {}, " Offline, CFS invalid event #3: 3" },
        { S::COMPLETING, PE::CAPTURE, S::CAPTURED, {}, nullptr },
        { S::COMPLETING, PE::CANCEL, S::IDLE, {}, nullptr },
        { S::COMPLETING, PE::DISARM, S::COMPLETING, {}, " Offline, CFS invalid event #4: 4" },
        { S::CAPTURED, PE::WRITTEN, S::IDLE, texts ({ "capture stop", "cfs disk write complete - playback" }), nullptr },
        { S::CAPTURED, PE::CANCEL, S::IDLE, {}, nullptr },
        { S::CAPTURED, PE::ARM, S::IDLE, {}, " Offline, CFS invalid event #5: 3" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (playback_upload_state_Name (row.from)) + " + " + playback_upload_event_Name (row.event));
        // The order matters: the machine is brought to rest first, then the reset waits for a
        // thread that an earlier row's capture may have left and gives this row a clean
        // two-channel format to arm with.
        cfs->handleUploadPlaybackEvent (PE::DISCONNECT);
        cfs->offlineReset (2, 2, 48000.0, true);

        for (auto e : pathTo.at (row.from))
            cfs->handleUploadPlaybackEvent (e);

        ASSERT_EQ (cfs->getPlaybackUploadState(), row.from);
        // The path may log lines too; clearing them makes sure that the line looked for below
        // comes from the row's event.
        log->clear();
        const auto sent = broadcastsOf (*cfs, recorder, [&] { cfs->handleUploadPlaybackEvent (row.event); });
        EXPECT_EQ (cfs->getPlaybackUploadState(), row.to);
        EXPECT_EQ (sent, row.broadcasts) << sent.joinIntoString (", ");

        // Looks for the line anywhere in the log, as the event may log others beside it.
        if (row.logged != nullptr)
        {
            EXPECT_TRUE (log->contains (row.logged)) << log->getLines().joinIntoString ("\n");
        }
    }
}

TEST_F (MachineTest, OfflineProcessTransitions)
{
    using S = CFS::OfflineProcessState;

    // LOAD_STOP is what ends LOADING. DISK_LOAD_COMPLETE is not part of a path, because it acts on
    // a source that is already captured or processed.
    const std::map<S, std::vector<OE>> pathTo {
        { S::DISCONNECTED, {} },
        { S::IDLE, { OE::CONNECT } },
        { S::LOADING, { OE::CONNECT, OE::LOAD_START } },
        { S::CAPTURED, { OE::CONNECT, OE::LOAD_START, OE::LOAD_STOP } },
        { S::PROCESSING, { OE::CONNECT, OE::LOAD_START, OE::LOAD_STOP, OE::START_PROCESSING_EVENT } },
        { S::PROCESSED, { OE::CONNECT, OE::LOAD_START, OE::LOAD_STOP, OE::START_PROCESSING_EVENT, OE::PROCESS_COMPLETE_EVENT } },
    };

    struct Row { S from; OE event; S to; juce::StringArray broadcasts; };

    // PROCESSED is not a dead end: START_PROCESSING_EVENT runs the same source again, and
    // DISK_LOAD_COMPLETE takes the machine back to CAPTURED. CANCEL_EVENT differs by state:
    // LOADING answers with "capture stop", IDLE with nothing, and DISCONNECTED with "processing
    // stop" although it stays where it is.
    const Row rows[] = {
        { S::DISCONNECTED, OE::CONNECT, S::IDLE, texts ({ "offline connected" }) },
        { S::DISCONNECTED, OE::CANCEL_EVENT, S::DISCONNECTED, texts ({ "processing stop" }) },
        { S::DISCONNECTED, OE::LOAD_START, S::DISCONNECTED, {} },
        { S::IDLE, OE::LOAD_START, S::LOADING, texts ({ "load start" }) },
        { S::IDLE, OE::CANCEL_EVENT, S::IDLE, {} },
        { S::LOADING, OE::LOAD_STOP, S::CAPTURED, {} },
        { S::LOADING, OE::CANCEL_EVENT, S::IDLE, texts ({ "capture stop" }) },
        { S::LOADING, OE::START_PROCESSING_EVENT, S::LOADING, {} },
        { S::CAPTURED, OE::DISK_LOAD_COMPLETE, S::CAPTURED, texts ({ "capture stop" }) },
        { S::CAPTURED, OE::START_PROCESSING_EVENT, S::PROCESSING, texts ({ "processing start" }) },
        { S::CAPTURED, OE::CANCEL_EVENT, S::IDLE, texts ({ "processing stop" }) },
        { S::PROCESSING, OE::PROCESS_COMPLETE_EVENT, S::PROCESSED, texts ({ "processing stop" }) },
        { S::PROCESSING, OE::CANCEL_EVENT, S::IDLE, texts ({ "processing stop" }) },
        { S::PROCESSING, OE::LOAD_START, S::PROCESSING, {} },
        { S::PROCESSED, OE::DISK_LOAD_COMPLETE, S::CAPTURED, texts ({ "capture stop" }) },
        { S::PROCESSED, OE::START_PROCESSING_EVENT, S::PROCESSING, texts ({ "processing start" }) },
        { S::PROCESSED, OE::CANCEL_EVENT, S::IDLE, texts ({ "processing stop" }) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (offline_process_state_Name (row.from)) + " + " + offline_process_event_Name (row.event));
        // Also ends a process that the row before left in PROCESSING or PROCESSED, so that no half
        // of a completion is carried into this row.
        cfs->handleOfflineProcessEvent (OE::DISCONNECT);

        for (auto e : pathTo.at (row.from))
            cfs->handleOfflineProcessEvent (e);

        ASSERT_EQ (cfs->getOfflineProcessState(), row.from);
        const auto sent = broadcastsOf (*cfs, recorder, [&] { cfs->handleOfflineProcessEvent (row.event); });
        EXPECT_EQ (cfs->getOfflineProcessState(), row.to);
        EXPECT_EQ (sent, row.broadcasts) << sent.joinIntoString (", ");
    }

    // A 100 % report completes a process only together with the server's end, in either order,
    // and only once.
    for (bool reportFirst : { true, false })
    {
        // Starts both orders from the same point, with neither the report nor the server's end
        // noted.
        cfs->handleOfflineProcessEvent (OE::DISCONNECT);

        for (auto e : pathTo.at (S::PROCESSING))
            cfs->handleOfflineProcessEvent (e);

        if (reportFirst)
        {
            // False means that this call did not complete the process: the server's end is still
            // to come.
            EXPECT_FALSE (cfs->noteProcessReportedComplete());
            const auto sent = broadcastsOf (*cfs, recorder, [&] { cfs->handleOfflineProcessEvent (OE::PROCESS_COMPLETE_EVENT); });
            // The table's row for the same event expects "processing stop" alone. The second text
            // is there because the report was noted before, so here the event is the half that
            // completes the process.
            EXPECT_EQ (sent, texts ({ "processing stop", "cfs processing complete" }));
        }
        else
        {
            // In this order the event finds no report and the process stays incomplete. The report
            // then supplies the missing half, and its caller learns so from the return value of
            // true.
            cfs->handleOfflineProcessEvent (OE::PROCESS_COMPLETE_EVENT);
            EXPECT_TRUE (cfs->noteProcessReportedComplete());
        }

        // The first completion uses up both halves, whichever came last.
        EXPECT_FALSE (cfs->noteProcessReportedComplete()) << "a repeated report completes nothing";
    }

    // The loss puts the machine at rest, so a report that comes late from the old link must not
    // count for anything.
    cfs->handleOfflineProcessEvent (OE::DISCONNECT);
    EXPECT_FALSE (cfs->noteProcessReportedComplete()) << "a report with no process completes nothing";
}

TEST_F (MachineTest, CancelOrLossInAnyStateEndsAtRestWithTheThreadsJoined)
{
    TempFolder folder;
    const auto file = folder / "long.wav";

    {
        // Ten seconds: the upload thread is still sending when the cancel comes.
        auto stream = file.createOutputStream();
        // The writer takes over the stream when it is created. Until the null check has passed the
        // stream still belongs to the unique_ptr, hence the release after the check and not before
        // it.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        // 480000 samples at 48000 Hz make the ten seconds, and the queue entry below states the
        // same count. The end of this block destroys the writer, which finishes the WAV header
        // before the file is read.
        juce::AudioBuffer<float> silence (2, 480000);
        silence.clear();
        writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
    }

    for (bool loss : { false, true })
    {
        SCOPED_TRACE (loss ? "loss" : "cancel");

        // A file upload under way.
        cfs->handleUploadFileEvent (FE::DISCONNECT, 0);
        cfs->handleUploadFileEvent (FE::CONNECT, 0);
        // The entry has to describe the file as it is on disk (2 channels, 48000 Hz, 480000
        // samples).
        filestore::UploadEntry entry;
        entry.file = std::make_shared<juce::File> (file);
        entry.channels = 2;
        entry.sampleRate = 48000;
        entry.samples = 480000;
        {
            // The queues are shared between threads, so they are changed under their lock. The
            // clear removes the entry that the first pass left; the new one must be at the head,
            // because READY_TO_RECV with nothing there to send reports a failed upload instead of
            // sending.
            const juce::ScopedLock sl (cfs->queues.lock);
            cfs->queues.upload.clear();
            cfs->queues.upload.push_back (entry);
        }
        // Takes the place of the table's START_UL: it readies the given entry's file and leaves
        // the machine waiting for READY_TO_RECV.
        ASSERT_EQ (cfs->beginFileUpload (entry), CFS::UploadStart::started);
        cfs->handleUploadFileEvent (FE::READY_TO_RECV, 0);
        ASSERT_EQ (cfs->getFileUploadState(), CFS::FileUploadState::UPLOADING);
        // Without this check the test could pass with no thread to stop.
        ASSERT_TRUE (cfs->isUploadThreadRunning());

        // Both events must stop the thread; they differ in where the machine comes to rest and in
        // the line logged.
        cfs->handleUploadFileEvent (loss ? FE::DISCONNECT : FE::CANCEL, 0);
        EXPECT_EQ (cfs->getFileUploadState(), loss ? CFS::FileUploadState::DISCONNECTED : CFS::FileUploadState::IDLE);
        // The state changes within the call, but the thread ends in its own time, hence a wait
        // here and a plain check for the state above.
        EXPECT_TRUE (pumpUntil ([&] { return ! cfs->isUploadThreadRunning(); }, 2000));
        EXPECT_TRUE (log->contains (loss ? " CFS server disconnect" : " CFS upload cancelled"));

        // A capture under way.
        cfs->handleUploadPlaybackEvent (PE::DISCONNECT);
        cfs->handleUploadPlaybackEvent (PE::CONNECT);
        cfs->handleUploadPlaybackEvent (PE::ARM);
        // The gate opens after ARM and before START_PB, the order the burst test below uses too.
        ASSERT_TRUE (cfs->openCaptureGate());
        cfs->handleUploadPlaybackEvent (PE::START_PB);
        ASSERT_TRUE (cfs->isUploadThreadRunning());

        cfs->handleUploadPlaybackEvent (loss ? PE::DISCONNECT : PE::CANCEL);
        EXPECT_EQ (cfs->getPlaybackUploadState(),
                   loss ? CFS::PlaybackUploadState::DISCONNECTED : CFS::PlaybackUploadState::IDLE);
        // Checked at once, without waiting for the thread: after the event the audio side must
        // find nothing armed.
        EXPECT_FALSE (cfs->isCaptureArmed());
        EXPECT_TRUE (pumpUntil ([&] { return ! cfs->isUploadThreadRunning(); }, 2000));

        // The next reset waits for both and empties their slots.
        cfs->offlineReset (2, 2, 48000.0, true);
        // No wait is needed here, unlike above, because the reset returns after it has joined the
        // threads.
        EXPECT_FALSE (cfs->isUploadThreadRunning());
    }
}

// The session resets the controller whenever an upload stops (with the host's format, and only
// while the machine is at rest), on its own thread: however such resets fall beside the start of
// the next upload, that upload keeps its own file's format and its thread.
TEST_F (MachineTest, SessionResetsBesideAnUploadsStartLeaveItItsFilesFormatAndThread)
{
    // The file is mono at 44100 Hz while the resets use two channels at 48000 Hz. The two differ
    // in both respects, so a reset that overwrote the upload's format could not go unnoticed.
    TempFolder folder;
    const auto file = folder / "mono.wav";

    {
        auto stream = file.createOutputStream();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> silence (1, 1000);
        silence.clear();
        writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
    }

    // One entry serves all rounds: a cancel ends the upload under way, and the same entry is
    // started again.
    filestore::UploadEntry entry;
    entry.file = std::make_shared<juce::File> (file);
    entry.channels = 1;
    entry.sampleRate = 44100;
    entry.samples = 1000;
    entry.key = "7";
    entry.fileName = "mono.wav";
    {
        const juce::ScopedLock sl (cfs->queues.lock);
        cfs->queues.upload.push_back (entry);
    }

    cfs->handleUploadFileEvent (FE::CONNECT, 0);
    // Written by this thread and read by the other, hence atomic.
    std::atomic<bool> stop { false };
    // Resets without a pause, so that over the rounds they fall before, during and after an
    // upload's start. The last argument is false here, as opposed to the true of the other tests'
    // resets.
    std::thread sessionResets ([&]
    {
        while (! stop)
            cfs->offlineReset (2, 2, 48000.0, false);
    });

    // The race is not hit on a given round, hence the 200 tries; a failure ends them early, as
    // more rounds would repeat it.
    for (int i = 0; i < 200 && ! HasFailure(); ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_EQ (cfs->beginFileUpload (entry), CFS::UploadStart::started);
        cfs->handleUploadFileEvent (FE::READY_TO_RECV, 0);
        EXPECT_EQ (cfs->getFileUploadState(), CFS::FileUploadState::UPLOADING);
        // A reset that took the starting upload for a machine at rest would have stopped this
        // thread.
        EXPECT_TRUE (cfs->isUploadThreadRunning());
        // The line that would come if the upload were checked against the host's format in place
        // of the file's. It has to be looked for before the log is cleared at the end of the
        // round.
        EXPECT_FALSE (log->contains (" Offline, CFS upload file can no longer be read as queued: mono.wav"));
        // Back to IDLE, where the resets take effect again and the next round can start its
        // upload.
        cfs->handleUploadFileEvent (FE::CANCEL, 0);
        log->clear();   // the resets log a line each
    }

    // The resetting loop ends on this flag alone, so it must be set before the join, and the join
    // must come before the controller is destroyed.
    stop = true;
    sessionResets.join();
}

TEST_F (MachineTest, TheAudioThreadsCaptureDropsThePreRollAndEndsOnAMismatchOrALoss)
{
    cfs->handleUploadPlaybackEvent (PE::CONNECT);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();

    // Not armed: nothing is taken.
    EXPECT_EQ (cfs->captureBlock (block, 2), CFS::CaptureResult::none);
    // The gate cannot be opened before the capture is armed.
    EXPECT_FALSE (cfs->openCaptureGate());

    // Arming follows the reset because it uses the format set there: two channels, against which
    // the blocks are checked below.
    cfs->offlineReset (2, 2, 48000.0, true);
    cfs->handleUploadPlaybackEvent (PE::ARM);
    ASSERT_TRUE (cfs->isCaptureArmed());
    ASSERT_TRUE (cfs->openCaptureGate());
    // 700 samples of pre-roll reach over one block of 512 into the next, which covers both a block
    // dropped whole and one dropped in part.
    cfs->setCaptureSkip (700);

    EXPECT_EQ (cfs->captureBlock (block, 2), CFS::CaptureResult::none);
    // The first block is dropped whole: 700 - 512 = 188 samples are still to be skipped.
    EXPECT_EQ (cfs->getCaptureSkip(), 188);
    EXPECT_EQ (cfs->captureBlock (block, 2), CFS::CaptureResult::none);
    EXPECT_EQ (cfs->getCaptureSkip(), 0);
    // The second block loses its first 188 samples and the remaining 324 are taken. They are the
    // first to enter the rings, so the mark is exactly 324.
    EXPECT_EQ (cfs->getCaptureHighWaterMark(), 512 - 188);

    // One input where two were armed: the capture is over at once, and reported once.
    EXPECT_EQ (cfs->captureBlock (block, 1), CFS::CaptureResult::channelMismatch);
    // The mismatch has ended the capture, so the same block is now ignored as if nothing were
    // armed.
    EXPECT_EQ (cfs->captureBlock (block, 1), CFS::CaptureResult::none);

    // A block the audio thread missed is a loss: the capture is over, the samples counted.
    cfs->handleUploadPlaybackEvent (PE::CANCEL);
    // The ended capture cannot be continued: it takes a cancel, a reset and a new ARM before the
    // gate opens again.
    cfs->offlineReset (2, 2, 48000.0, true);
    cfs->handleUploadPlaybackEvent (PE::ARM);
    ASSERT_TRUE (cfs->openCaptureGate());
    // Stands for a block of 512 samples that was never handed over. One gap is enough to end the
    // capture, since the samples after it would no longer be in their right place.
    EXPECT_EQ (cfs->captureMissed (512), CFS::CaptureResult::dropped);
    EXPECT_EQ (cfs->getCaptureSamplesDropped(), 512);
    EXPECT_EQ (cfs->captureBlock (block, 2), CFS::CaptureResult::none);
    // False because the loss has closed the gate already; a close that ends a running capture
    // returns true, as in the next test.
    EXPECT_FALSE (cfs->closeCaptureGate());
}

// A host that renders faster than real time hands over its blocks in a burst, and may stop right
// after one: the capture still sends every sample it took, also when its thread had just found
// the rings empty.
TEST_F (MachineTest, ABurstOfBlocksRightBeforeTheStopIsSentWhole)
{
    // A sine rather than silence, with the second channel one sample ahead, so that the channels
    // are not alike.
    juce::AudioBuffer<float> block (2, 512);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            block.setSample (c, i, 0.25f * std::sin (0.05f * (float) (i + c)));

    cfs->handleUploadPlaybackEvent (PE::CONNECT);

    // Three rounds on one controller also show that a finished capture leaves nothing behind for
    // the next: the counts below start from zero each time.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        cfs->offlineReset (2, 2, 48000.0, true);
        cfs->handleUploadPlaybackEvent (PE::ARM);
        ASSERT_TRUE (cfs->openCaptureGate());
        cfs->handleUploadPlaybackEvent (PE::START_PB);

        // One block, which the thread takes (it then finds the rings empty), then the rest at once
        // and the stop.
        cfs->captureBlock (block, 2);
        // An encoded count of 512 shows that the thread has taken the first block and has nothing
        // left, which is the moment the burst is meant to hit.
        ASSERT_TRUE (pumpUntil ([&] { return cfs->getUploadProgress().encoded == 512; }));

        // No messages are pumped between the blocks, so they arrive as fast as this thread can
        // copy them.
        for (int b = 0; b < 100; ++b)
            cfs->captureBlock (block, 2);

        // The gate closes before STOP_PB, so no block can be added once the thread is told that
        // the capture is complete.
        ASSERT_TRUE (cfs->closeCaptureGate());
        cfs->handleUploadPlaybackEvent (PE::STOP_PB);
        // The thread ends by itself after sending what is left; a cancel here would hide samples
        // that were not sent.
        ASSERT_TRUE (pumpUntil ([&] { return ! cfs->isUploadThreadRunning(); }));

        const auto progress = cfs->getUploadProgress();
        ASSERT_TRUE (progress.hasChannel);
        // One block and then 100 make 101 * 512 = 51712 samples. The count also includes one more
        // FLAC frame, which is pushed after the capture's own samples.
        EXPECT_EQ (progress.pushed, 101 * 512 + CFS::flacFrameSamples);
        // Equal counts mean that nothing was left in the rings when the thread ended.
        EXPECT_EQ (progress.encoded, progress.pushed);

        // The machine may be in COMPLETING or already in CAPTURED; a cancel leads to IDLE from
        // both, without a broadcast.
        cfs->handleUploadPlaybackEvent (PE::CANCEL);
    }
}
} // namespace tessivox::test
