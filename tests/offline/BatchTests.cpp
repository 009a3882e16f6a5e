// The batch dialog and its file browser against the stand-in: a three-file batch, the 60-minute
// limit, a lost link mid-batch, the browser's choices, and the dialog as the BOUNCE page opens it.

#include "core/Session.h"
#include "offline/BatchComp.h"
#include "offline/RecorderComp.h"
#include "tests/filestore/HostileAudio.h"
#include "tests/offline/OfflineFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

class BatchTest : public OfflineTest
{
protected:
    // Both components are built on the session. As members of the derived fixture they would
    // otherwise outlive TearDown(), so they are dropped here, while the session can still be
    // there.
    void destroyPages() override
    {
        batch.reset();
        page.reset();
    }

    // The bounces go to `out`.
    bool bounceIntoOut()
    {
        // Callers assert on the result, so a folder that could not be made ends the test here and
        // not in a puzzling bounce failure later.
        settings().setValue ("recorderWavDir", out.getFullPathName());
        return out.createDirectory().wasOk();
    }

    void openBatch()
    {
        // Needs the session, so start() or makeProcessor() comes first. No window lays the dialog
        // out here, which is why its size is set by hand.
        batch = std::make_unique<BatchComp> (session(), false, false, 48000, 0, 24);
        batch->setSize (BatchComp::dialogWidth, BatchComp::dialogHeight);
    }

    // The statuses in row order, so that one comparison covers the whole batch and a failed wait
    // can print them.
    juce::StringArray statuses() const
    {
        juce::StringArray list;

        for (int i = 0; i < batch->getNumJobs(); ++i)
            list.add (batch->getJob (i).status);

        return list;
    }

    // Only the path is formed here; the folder comes into being in bounceIntoOut(). `files`
    // belongs to the base fixture and is therefore constructed before this initialiser runs.
    juce::File out { files / "bounces" };
    std::unique_ptr<BatchComp> batch;
    std::unique_ptr<RecorderComp> page;
};

TEST_F (BatchTest, ThreeFilesBecomeThreeWavsOneAfterAnother)
{
    start();
    ASSERT_TRUE (bounceIntoOut());

    // Half a second of mono, then 36000 and 12000 stereo frames: the lengths all differ, so a
    // result written under the wrong job's name would show.
    writeAudioFile (files / "Kick.wav", AudioFileType::wav, 24, 1, 24000, 48000.0, 1);
    writeAudioFile (files / "Snare.wav", AudioFileType::wav, 24, 2, 36000, 48000.0, 2);
    writeAudioFile (files / "Hats.aif", AudioFileType::aiff, 24, 2, 12000, 48000.0, 3);

    openBatch();
    batch->addFiles ({ files / "Kick.wav", files / "Snare.wav", files / "Hats.aif" });
    ASSERT_EQ (batch->getNumJobs(), 3);
    EXPECT_TRUE (batch->getBounceButton().isEnabled());

    batch->getBounceButton().triggerClick();
    // Long enough for the click to arrive, short enough that the three jobs are still running when
    // the buttons are checked.
    pumpMessages (50);
    EXPECT_FALSE (batch->isIdle());
    EXPECT_TRUE (batch->getStopButton().isEnabled());
    EXPECT_FALSE (batch->getDoneButton().isEnabled());

    ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle(); }, 60000))
        << statuses().joinIntoString (",") << "\n" << log->getLines().joinIntoString ("\n").getLastCharacters (5000);
    EXPECT_EQ (statuses(), juce::StringArray ({ "done", "done", "done" }));
    // After a complete run the index is back at the first row, unlike after a failure, where it
    // stays on the failed job.
    EXPECT_EQ (batch->getCurrentIndex(), 0);
    EXPECT_TRUE (batch->getDoneButton().isEnabled());

    const std::pair<int, int> expected[] = { { 1, 24000 }, { 2, 36000 }, { 2, 12000 } };

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        const auto result = out.getChildFile (batch->getJob (i).bounceFile);
        const auto content = readWav (result);
        EXPECT_EQ (content.channels, expected[i].first);
        // The header's channel count must match the sample data actually read before the frames
        // are counted.
        ASSERT_EQ (content.channels, (int) content.samples.size());
        EXPECT_EQ ((int) content.frames(), expected[i].second);
        EXPECT_EQ (content.sampleRate, 48000.0);
    }

    // Exactly one file and one process per job: nothing temporary is left behind and no job ran
    // twice.
    EXPECT_EQ (filesIn (out).size(), 3);
    EXPECT_EQ (store->getProcessesStarted(), 3);
}

TEST_F (BatchTest, MoreThanAnHourOfFilesIsCutWithAWarningAndExactlyAnHourFits)
{
    makeProcessor();
    openBatch();

    // Short files at a low rate stand for long ones.
    const auto longFile = [&] (const juce::String& name, int seconds)
    {
        const auto file = files / name;
        // At 100 frames a second, 2000 seconds take only 200000 frames, while the dialog still
        // sees the full duration.
        writeAudioFile (file, AudioFileType::wav, 16, 1, seconds * 100, 100.0);
        return file;
    };

    // 2000 + 1000 = 3000 seconds fit into the 3600 allowed; another 700 would make 3700, so the
    // third file is left out and the warning appears.
    batch->addFiles ({ longFile ("a.wav", 2000), longFile ("b.wav", 1000), longFile ("c.wav", 700) });
    EXPECT_EQ (batch->getNumJobs(), 2);
    ASSERT_TRUE (waitForAlert());
    EXPECT_EQ (alertText(), "Warning|The duration of the processing cannot exceed 60 minutes.  Some files were not included.");
    ASSERT_TRUE (press ("OK"));

    batch->getClearButton().triggerClick();
    pumpMessages (50);
    EXPECT_EQ (batch->getNumJobs(), 0);
    EXPECT_FALSE (batch->getBounceButton().isEnabled());

    // 1800 + 1800 is exactly 3600, which does not exceed the limit.
    batch->addFiles ({ longFile ("d.wav", 1800), longFile ("e.wav", 1800) });
    EXPECT_EQ (batch->getNumJobs(), 2);

    // Exactly an hour fits; a folder and a missing path add nothing; an upper-case ending counts
    // nothing towards the limit but is a job.
    longFile ("f.WAV", 10);
    batch->addFiles ({ files.getFolder(), files / "missing.wav", files / "f.WAV" });
    EXPECT_EQ (batch->getNumJobs(), 3);
    // Gives a warning time to appear, so that finding none means something.
    pumpMessages (100);
    EXPECT_TRUE (currentAlert() == nullptr);
    // The remaining time does include the upper-case file: 1800 + 1800 + 10.
    EXPECT_FLOAT_EQ (batch->getRemainingSeconds(), 3610.0f);

    // Rows go only through the row menu while idle.
    batch->removeJob (0);
    EXPECT_EQ (batch->getNumJobs(), 2);
    // The rows below a removed one move up.
    EXPECT_EQ (batch->getJob (0).file.getFileName(), "e.wav");
}

TEST_F (BatchTest, ALostLinkFailsTheRunningJobVisiblyAndKeepsTheOldFile)
{
    start (FileStore::Settings::paced (3));
    ASSERT_TRUE (bounceIntoOut());

    writeAudioFile (files / "Kick.wav", AudioFileType::wav, 24, 2, 48000, 48000.0, 1);
    writeAudioFile (files / "Snare.wav", AudioFileType::wav, 24, 2, 24000, 48000.0, 2);
    // Recognisable text in place of a WAV, so that any write to the existing result would be
    // noticed.
    const juce::String oldContent ("an older mix");
    ASSERT_TRUE (out.getChildFile ("Kick_B1.wav").replaceWithText (oldContent));

    openBatch();
    batch->addFiles ({ files / "Kick.wav", files / "Snare.wav" });
    // Armed before the click, so that it is in force when the first job's process runs.
    store->setFault (FileStore::Fault::closeMidProcess, 5);
    batch->getBounceButton().triggerClick();
    pumpMessages (50);

    // The result's file exists: asked first.
    ASSERT_TRUE (waitForAlert (20000));
    EXPECT_EQ (alertText(), "Alert|Are you sure you want to overwrite \n" + out.getChildFile ("Kick_B1.wav").getFullPathName());
    ASSERT_TRUE (press ("Yes"));

    ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle(); }, 20000));
    // The second job was never started, so it stays queued, and the index stays on the failed one.
    EXPECT_EQ (statuses(), juce::StringArray ({ "failed", "queued" }));
    EXPECT_EQ (batch->getCurrentIndex(), 0);
    EXPECT_TRUE (batch->getBounceButton().isEnabled());
    EXPECT_FALSE (batch->getStopButton().isEnabled());
    // The user agreed to overwrite, yet the old file must survive: it may be replaced only once a
    // whole result is there.
    EXPECT_EQ (out.getChildFile ("Kick_B1.wav").loadFileAsString(), oldContent);
    // No partly written file remains beside the old one either.
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Kick_B1.wav" }));

    // Connected again, "Bounce" runs the failed job and the next.
    store->setFault (FileStore::Fault::none);
    ASSERT_TRUE (reconnect());
    batch->getBounceButton().triggerClick();
    pumpMessages (50);
    // The old file is still in place, so the question is asked again on the second run.
    ASSERT_TRUE (waitForAlert (20000));
    ASSERT_TRUE (press ("Yes"));
    ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle(); }, 60000));
    EXPECT_EQ (statuses(), juce::StringArray ({ "done", "done" }));
    // Now the text has given way to a WAV of the source's full length.
    EXPECT_EQ (readWav (out.getChildFile ("Kick_B1.wav")).frames(), 48000u);
    EXPECT_EQ (filesIn (out).size(), 2);
}

TEST_F (BatchTest, AFileThatCanNoLongerBeUploadedFailsItsJobAndStopsTheBatch)
{
    start();
    ASSERT_TRUE (bounceIntoOut());

    writeAudioFile (files / "Kick.wav", AudioFileType::wav, 24, 2, 24000, 48000.0, 1);
    writeAudioFile (files / "Snare.wav", AudioFileType::wav, 24, 2, 24000, 48000.0, 2);
    writeAudioFile (files / "Hats.wav", AudioFileType::wav, 24, 2, 24000, 48000.0, 3);

    openBatch();
    batch->addFiles ({ files / "Kick.wav", files / "Snare.wav", files / "Hats.wav" });
    ASSERT_EQ (batch->getNumJobs(), 3);

    // Changed into something that is no audio after it was added.
    ASSERT_TRUE ((files / "Snare.wav").replaceWithText ("no longer a recording"));

    batch->getBounceButton().triggerClick();
    pumpMessages (50);
    // The dialog is idle before the click too; without this check the wait below could end at
    // once, before anything ran.
    ASSERT_FALSE (batch->isIdle());
    ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle(); }, 60000))
        << statuses().joinIntoString (",") << "\n" << log->getLines().joinIntoString ("\n").getLastCharacters (5000);
    // The job before the bad file keeps its result, and the one after it is not attempted.
    EXPECT_EQ (statuses(), juce::StringArray ({ "done", "failed", "queued" }));
    EXPECT_EQ (batch->getCurrentIndex(), 1);
    EXPECT_TRUE (batch->getBounceButton().isEnabled());
    EXPECT_FALSE (batch->getStopButton().isEnabled());
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Kick_B1.wav" }));
}

// A FIFO named like a WAV file in the batch: nothing waits on it, and its job fails with the
// user told, as that of any file the store cannot take.
TEST_F (BatchTest, AFifoInTheBatchFailsItsJobWithoutWaitingOnIt)
{
    start();
    ASSERT_TRUE (bounceIntoOut());

    const auto fifo = files / "x.wav";
    ASSERT_TRUE (audiobytes::makeFifo (fifo));
    // Opening a FIFO blocks until its other end is opened, which would hang the test. The rescue
    // lets such an open go on and records that it had to, so the fault shows as a failed
    // expectation.
    const audiobytes::FifoRescue rescue (fifo, 5000);

    openBatch();
    batch->addFiles ({ fifo });
    // The FIFO is accepted into the list; it is refused only when its job runs.
    ASSERT_EQ (batch->getNumJobs(), 1);

    batch->getBounceButton().triggerClick();
    // Idle alone would already be true before the click is handled, so the status is waited for as
    // well.
    ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle() && batch->getJob (0).status == "failed"; }, 30000))
        << statuses().joinIntoString (",");
    // Pumped for separately, since the notice to the user may come after the job's status has
    // changed.
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == 1; }));
    EXPECT_FALSE (rescue.wasNeeded()) << "something waited in the FIFO's open";
    EXPECT_TRUE (filesIn (out).isEmpty());
    // The file was turned down on this side: no request to add it went to the server.
    EXPECT_TRUE (sent (CFS_ADD_AUDIO_FROM_FILE).empty());
}

// The server cancels the upload of the running job: the job fails and the batch stops there;
// "Bounce" runs it again.
TEST_F (BatchTest, AServersCancelOfAJobsUploadFailsItAndStopsTheBatch)
{
    start();
    ASSERT_TRUE (bounceIntoOut());
    writeAudioFile (files / "Kick.wav", AudioFileType::wav, 24, 2, 48000, 48000.0, 1);

    openBatch();
    batch->addFiles ({ files / "Kick.wav" });
    // Not cleared before the second run, which must nevertheless succeed: the test relies on the
    // fault striking once.
    store->setFault (FileStore::Fault::cancelMidUpload, 10);

    const auto runTo = [&] (const juce::String& status)
    {
        batch->getBounceButton().triggerClick();
        // Waiting for a given status keeps the second call from being satisfied by the "failed"
        // that the first one left.
        return pumpUntil ([&] { return batch->isIdle() && batch->getJob (0).status == status; }, 30000);
    };

    ASSERT_TRUE (runTo ("failed")) << statuses().joinIntoString (",");
    EXPECT_TRUE (filesIn (out).isEmpty());

    ASSERT_TRUE (runTo ("done")) << statuses().joinIntoString (",");
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Kick_B1.wav" })) << filesIn (out).joinIntoString (",");
}

// "Stop" mid-bounce leaves nothing of that job's result and the job waiting; "Bounce" runs it
// again, whole.
TEST_F (BatchTest, StopMidBounceLeavesNoFileAndTheJobRunsAgainWhole)
{
    start (FileStore::Settings::paced (3));
    ASSERT_TRUE (bounceIntoOut());
    writeAudioFile (files / "Kick.wav", AudioFileType::wav, 24, 2, 96000, 48000.0, 1);

    openBatch();
    batch->addFiles ({ files / "Kick.wav" });
    batch->getBounceButton().triggerClick();
    // Waits until frames of the result have been written, so that "Stop" meets a file that is
    // really under way.
    ASSERT_TRUE (pumpUntil ([&] { return batch->getJob (0).status == "bouncing" && cfs().getProcessFramesWritten() > 0; }, 20000))
        << statuses().joinIntoString (",");

    batch->getStopButton().triggerClick();
    // The process queue has to be empty as well, as the dialog's own state does not show whether
    // the transfer has ended.
    ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle() && dir().getQueueSizes().process == 0; }));
    // A stopped job goes back to waiting; it does not count as failed.
    EXPECT_EQ (statuses(), juce::StringArray ({ "queued" }));
    EXPECT_EQ (batch->getCurrentIndex(), 0);
    // Time for late data to arrive, which must not bring the file back.
    pumpMessages (200);
    EXPECT_TRUE (filesIn (out).isEmpty()) << filesIn (out).joinIntoString (",");

    batch->getBounceButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle() && batch->getJob (0).status == "done"; }, 30000))
        << statuses().joinIntoString (",");
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Kick_B1.wav" }));
    // The full 96000 frames: the second run starts from the beginning and does not continue the
    // stopped one.
    EXPECT_EQ (readWav (out.getChildFile ("Kick_B1.wav")).frames(), 96000u);
}

TEST_F (BatchTest, TheBrowserHandsTheChosenFilesAndRemembersTheirFolder)
{
    makeProcessor();
    const auto folder = files / "takes";
    ASSERT_TRUE (folder.createDirectory());

    for (auto name : { "one.wav", "two.wav", "three.aif" })
        writeAudioFile (folder.getChildFile (name), name[0] == 't' && name[1] == 'h' ? AudioFileType::aiff : AudioFileType::wav,
                        16, 1, 100, 48000.0);

    // A fourth file that is no audio: the list must leave it out and show three rows.
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("-"));
    // Set before the browser is made, so that it opens in this folder.
    settings().setValue ("batchWavDir", folder.getFullPathName());

    LoadFileBrowser panel (session(), "batchWavDir");
    panel.setSize (570, LoadFileBrowser::panelHeight);
    // Each call is kept, so the count tells an empty choice, which does call back, from a cancel,
    // which does not.
    std::vector<juce::Array<juce::File>> calls;
    panel.chosenFilesCallback = [&] (const juce::Array<juce::File>& chosen) { calls.push_back (chosen); };

    auto* list = &panel.getBrowser().getList();
    // The folder is read in the background, so the rows count only once loading has ended.
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.getBrowser().isLoading(); }));
    ASSERT_EQ (list->getModel()->getNumRows(), 3);

    // "Open" with nothing chosen: an empty list, the folder setting untouched.
    settings().setValue ("batchWavDir", "elsewhere");
    panel.setVisible (true);
    panel.getOpenButton().triggerClick();
    pumpMessages (50);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_TRUE (calls[0].isEmpty());
    EXPECT_FALSE (panel.isVisible());
    // The made-up value would be gone if the empty choice had stored a folder.
    EXPECT_EQ (settings().getValue ("batchWavDir"), "elsewhere");

    // Cancel after a choice changes nothing.
    list->selectRangeOfRows (0, 2);
    panel.getCancelButton().triggerClick();
    pumpMessages (50);
    EXPECT_EQ (calls.size(), 1u);
    EXPECT_EQ (settings().getValue ("batchWavDir"), "elsewhere");

    // Three chosen: all three, in the browser's order, and their folder stored.
    list->selectRangeOfRows (0, 2);
    panel.getOpenButton().triggerClick();
    pumpMessages (50);
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[1].size(), 3);
    EXPECT_EQ (settings().getValue ("batchWavDir"), folder.getFullPathName());

    // A double-click hands exactly that file.
    list->selectRangeOfRows (0, 2);
    // The row's component is looked up by position, and the two checks below make sure it is the
    // intended one. Sorted by name, "three.aif" comes before "two.wav", so row 2 is "two.wav".
    auto* row = list->getComponentAt (list->getRowPosition (2, true).getCentre());
    ASSERT_EQ (list->getRowNumberOfComponent (row), 2);
    ASSERT_EQ (panel.getBrowser().getEntryFile (2), folder.getChildFile ("two.wav"));
    const auto now = juce::Time::getCurrentTime();
    row->mouseDoubleClick ({ juce::Desktop::getInstance().getMainMouseSource(), { 40.0f, 5.0f },
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                             0.0f, 0.0f, row, row, now, { 40.0f, 5.0f }, now, 2, false });
    ASSERT_EQ (calls.size(), 3u);
    // All three rows are selected at this point, but only the clicked one is handed over.
    EXPECT_EQ (calls[2], juce::Array<juce::File> ({ folder.getChildFile ("two.wav") }));
}

TEST_F (BatchTest, TheStandaloneBouncePageOpensTheDialogAndDoneClosesIt)
{
    makeProcessor();
    page = std::make_unique<RecorderComp> (session(), standalone());
    page->setSize (1280, 820);
    // On the desktop and visible, because isShowing() is true only for components inside a window
    // that is shown.
    page->addToDesktop (0);
    page->setVisible (true);
    ASSERT_TRUE (page->getMultiFileButton().isShowing());

    page->getMultiFileButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (pumpUntil ([&] { return page->getBatchWindow() != nullptr && page->getBatchWindow()->isShowing(); }));
    auto* window = page->getBatchWindow();
    EXPECT_EQ (window->getName(), "Batch Processing");
    // With no close button, "Done" is the way out that the dialog offers.
    EXPECT_FALSE (window->getCloseButton()->isVisible());

    auto* dialog = dynamic_cast<BatchComp*> (window->getContentComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getWidth(), BatchComp::dialogWidth);
    dialog->getDoneButton().triggerClick();
    pumpMessages (50);
    // The page lets go of the window after "Done", so `window` and `dialog` must not be used from
    // here on.
    EXPECT_TRUE (pumpUntil ([&] { return page->getBatchWindow() == nullptr; }));
    page->removeFromDesktop();
}
