// The SOURCE page against the stand-in: a dropped WAV uploads with its row's progress and becomes
// the server's Item; server files play and stop with the host; the standalone variant; the upload
// prompt of a capture; the options' commands; the rows' rules for drops, renames and recents.

#include "core/Session.h"
#include "offline/SourceComp.h"
#include "tests/offline/OfflineFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

class SourcePageTest : public OfflineTest
{
protected:
    void destroyPages() override { page.reset(); }

    void openPage (OfflineHost host)
    {
        page = std::make_unique<SourceComp> (session(), host);
        page->setSize (1280, 820);
        pumpMessages (30);
    }

    // The editor's 250 ms update, until the condition holds.
    bool updateUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        return pumpUntil ([&]
        {
            page->updateUpload();
            return condition();
        }, timeoutMs);
    }

    FileDragAndDropBox& row (int i) { return page->getActiveFiles().getRow (i); }

    std::vector<int> cfsCommands()
    {
        std::vector<int> commands;

        for (const auto& m : sent (CFS_CMD))
            commands.push_back (m->cfs_cmd().cmd());

        return commands;
    }

    std::unique_ptr<SourceComp> page;
};

TEST_F (SourcePageTest, ADroppedWavUploadsWithItsRowsProgressThenBecomesTheServersItem)
{
    start();
    openPage (plugin());
    studio.clearFrames();

    writeAudioFile (files / "Song.wav", AudioFileType::wav, 24, 2, 96000, 48000.0);
    store->withhold (FileStore::Reply::savedToDisk);

    EXPECT_FALSE (row (0).isInterestedInFileDrag ({ (files / "notes.txt").getFullPathName() }));
    EXPECT_TRUE (row (0).isInterestedInFileDrag ({ (files / "notes.txt").getFullPathName(),
                                                   (files / "Song.wav").getFullPathName() }));
    row (0).filesDropped ({ (files / "Song.wav").getFullPathName() }, 10, 10);

    // Sent, and the server stores it: the row waits at 0.99.
    ASSERT_TRUE (updateUntil ([&] { return row (0).getItem()["state"].toString() == "upload calculating"; }));
    EXPECT_DOUBLE_EQ (row (0).getProgress(), 0.99);
    EXPECT_EQ (row (0).getStateLabel().getText(), "buffering");
    EXPECT_EQ (row (0).getFileLabel().getText(), "Song.wav");
    EXPECT_FALSE (row (0).getBrowseButton().isEnabled());
    EXPECT_FALSE (page->getUploadButton().isEnabled()) << "no upload or import while a source file is busy";
    EXPECT_TRUE (page->getAudioSourceBox().isEnabled());
    EXPECT_EQ (page->getAudioSourceBox().getSelectedId(), SourceComp::serverFiles);
    EXPECT_EQ (cfsCommands(), std::vector<int> ({ ENABLE_DL_ONLY }));

    // The server's directory lists the file before it is written (only the server gives a file
    // its bit depth): it still shows as being written.
    ASSERT_TRUE (pumpUntil ([&] { return dir().findItem ("name", "Song").hasProperty ("bps"); }));
    EXPECT_EQ (dir().findItem ("name", "Song")["state"].toString(), "upload calculating");
    EXPECT_DOUBLE_EQ ((double) dir().findItem ("name", "Song")["percentage"], 0.99);

    const auto key = row (0).getItem()["key"].toString();
    store->withhold (FileStore::Reply::savedToDisk, false);
    studio.send (*makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (msg_cfs_add_audio_from_file& m)
    {
        m.set_event (msg_cfs_add_audio_from_file::SAVED_TO_DISK);
    }));

    // The server's Item: idle, selected as the source, stored by the server.
    ASSERT_TRUE (updateUntil ([&] { return row (0).getItem().isValid() && row (0).getItem()["state"].toString().isEmpty()
                                           && (int) dir().getSourceDir()["selected_source"] == key.getIntValue(); }));
    EXPECT_TRUE (store->findByName ("Song").has_value());
    EXPECT_FALSE (row (0).getProgressBar().isVisible());
    EXPECT_TRUE (page->getUploadButton().isEnabled());
    EXPECT_TRUE (row (0).isSelected());
}

TEST_F (SourcePageTest, ServerFilesPlayAndStopWithTheHostAndThePlayheadFollows)
{
    start();
    openPage (plugin());

    writeAudioFile (files / "Song.wav", AudioFileType::wav, 24, 2, 480000, 48000.0);
    const auto key = uploadAndLoad (files / "Song.wav");
    page->getAudioSourceBox().setSelectedId (SourceComp::serverFiles, juce::sendNotificationSync);
    ASSERT_TRUE (updateUntil ([&] { return page->getPlayhead().isVisible(); }));
    EXPECT_EQ (page->getPlayhead().getFileLength(), 10000);

    // The start point at the middle of the file: the server starts there.
    auto& playhead = page->getPlayhead();
    const int middle = playhead.getTrack().getCentreX();
    playhead.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) middle, 40.0f }, {},
                                          1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &playhead, &playhead, juce::Time::getCurrentTime(),
                                          { (float) middle, 40.0f }, juce::Time::getCurrentTime(), 1, false));
    const auto start = playhead.getStartFraction();
    ASSERT_NEAR (start, 0.5f, 0.002f);

    studio.clearFrames();
    hostBlock (true);
    const auto started = studio.waitForMessage (CFS_DL_PLAYBACK, 5000);
    ASSERT_NE (started.message, nullptr);
    EXPECT_EQ (started.message->cfs_dl_playback().cmd(), msg_cfs_dl_playback::START);
    EXPECT_NEAR ((double) started.message->cfs_dl_playback().position(), 240000.0, 600.0);

    for (int i = 0; i < 300; ++i)
        hostBlock (true);

    playhead.tick();
    EXPECT_GT (playhead.getCurrentFraction(), start) << "the marker moves on while the host plays";
    EXPECT_LE (playhead.getCurrentFraction(), 1.0f);

    hostBlock (false);
    const auto stopped = studio.waitForMessage (CFS_DL_PLAYBACK, 5000, 2);
    ASSERT_NE (stopped.message, nullptr);
    EXPECT_EQ (stopped.message->cfs_dl_playback().cmd(), msg_cfs_dl_playback::STOP);

    playhead.tick();
    EXPECT_EQ (playhead.getCurrentFraction(), start) << "back at the start point once stopped";
    EXPECT_TRUE (item (key).isValid());
}

TEST_F (SourcePageTest, TheStandaloneProgramAlwaysPlaysServerFiles)
{
    start();
    openPage (standalone());

    EXPECT_FALSE (page->getAudioSourceBox().isVisible());
    EXPECT_FALSE (page->getUploadButton().isVisible());
    EXPECT_FALSE (page->getSyncOption().isVisible());
    EXPECT_EQ (page->getAudioSourceBox().getSelectedId(), SourceComp::serverFiles);

    // Nothing chosen yet: play refuses.
    EXPECT_FALSE (page->hasSelectedSource());
    EXPECT_FALSE (session().isStandalonePlaying());

    writeAudioFile (files / "Take.wav", AudioFileType::wav, 24, 1, 48000, 48000.0);
    uploadAndLoad (files / "Take.wav");
    ASSERT_TRUE (updateUntil ([&] { return (int) dir().getSourceDir()["selected_source"] > 0; }));
    ASSERT_TRUE (page->hasSelectedSource());
    EXPECT_TRUE (session().isStandalonePlaying());
    EXPECT_EQ (page->getPlayhead().getFileLength(), 1000);
    EXPECT_FALSE (page->toggleServerPlayback());

    // A new link and Clear keep the server files as the source.
    session().sendActionMessage ("server connected");
    pumpMessages (50);
    page->getClearButton().triggerClick();
    pumpMessages (50);
    EXPECT_EQ (page->getAudioSourceBox().getSelectedId(), SourceComp::serverFiles);
    EXPECT_EQ ((int) dir().getSourceDir()["selected_source"], 0);
}

TEST_F (SourcePageTest, TheUploadPromptFollowsTheCaptureAndItsCancelRemovesIt)
{
    start();
    openPage (plugin());

    // The prompt is made when an upload first needs it, as a child of the page.
    EXPECT_EQ (page->getUploadPrompt(), nullptr);

    // Armed: the prompt asks for playback; Cancel takes the capture away.
    page->getUploadButton().triggerClick();
    ASSERT_TRUE (updateUntil ([&] { return page->getUploadPrompt() != nullptr && page->getUploadPrompt()->isCurrentlyModal(); }));
    auto& prompt = *page->getUploadPrompt();
    EXPECT_EQ (prompt.getParentComponent(), page.get());
    EXPECT_FALSE (prompt.isOnDesktop());
    EXPECT_EQ (page->getUploadPromptMessage(), "Start DAW playback to begin upload...");
    EXPECT_EQ (row (0).getFileLabel().getText(), FileDragAndDropBox::waitingText);

    ASSERT_TRUE (press ("Cancel"));
    EXPECT_FALSE (prompt.isVisible());
    ASSERT_TRUE (updateUntil ([&] { return dir().getSourceDir().getNumChildren() == 0; }));
    EXPECT_EQ (dir().getQueueSizes().capture, 0);

    // Armed again, then the host plays and stops: the capture becomes the source.
    page->getUploadButton().triggerClick();
    ASSERT_TRUE (updateUntil ([&] { return prompt.isCurrentlyModal(); }));

    for (int i = 0; i < 60; ++i)
        hostBlock (true);

    ASSERT_TRUE (updateUntil ([&] { return page->getUploadPromptMessage() == "Stop DAW playback to complete upload..."; }));
    hostBlock (false);

    ASSERT_TRUE (updateUntil ([&] { return ! prompt.isCurrentlyModal(); }));
    EXPECT_FALSE (prompt.isVisible());
    ASSERT_TRUE (updateUntil ([&] { return page->getAudioSourceBox().getSelectedId() == SourceComp::serverFiles; }));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_TRUE (pumpUntil ([&] { return store->getFiles ("1001").size() == 1u; }, 20000));
}

// A capture that lost samples has failed: the prompt goes, the source stays as it was, and the
// user is told.
TEST_F (SourcePageTest, ACaptureThatDropsSamplesClosesThePromptAndKeepsTheSource)
{
    start();
    openPage (plugin());
    page->getUploadButton().triggerClick();
    ASSERT_TRUE (updateUntil ([&] { return page->getUploadPrompt() != nullptr && page->getUploadPrompt()->isCurrentlyModal(); }));
    auto& prompt = *page->getUploadPrompt();

    for (int i = 0; i < 60; ++i)
        hostBlock (true);

    ASSERT_TRUE (updateUntil ([&] { return page->getUploadPromptMessage() == "Stop DAW playback to complete upload..."; }));

    // A block the host never delivered: the session hands the loss on as it does from its audio path.
    ASSERT_EQ (cfs().captureMissed (512), CFS::CaptureResult::dropped);
    session().post ([this] { dir().handleHostCommand ({ filestore::HostCommand::captureDropped }); });

    ASSERT_TRUE (updateUntil ([&] { return ! prompt.isCurrentlyModal(); }));
    EXPECT_FALSE (prompt.isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("capture samples dropped") == 1; }));
    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 0);
    EXPECT_EQ (dir().getQueueSizes().capture, 0);

    hostBlock (false);
    pumpMessages (100);
    page->updateUpload();
    pumpMessages (100);
    EXPECT_EQ (page->getAudioSourceBox().getSelectedId(), SourceComp::daw) << "no capture became the source";
    EXPECT_TRUE (page->getUploadButton().isEnabled());
}

TEST_F (SourcePageTest, TheOptionsTellTheServerAndAreStored)
{
    start();
    settings().setValue ("cacheSourcesOnServer", "no");
    openPage (plugin());
    studio.clearFrames();

    page->getCacheOption().triggerClick();
    page->getCacheOption().triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return cfsCommands().size() == 2; }));
    EXPECT_EQ (cfsCommands(), std::vector<int> ({ RETAIN_ALL_SOURCE_FILES_ON_EXIT, DELETE_ALL_SOURCE_FILES_ON_EXIT }));
    EXPECT_EQ (settings().getValue ("cacheSourcesOnServer"), "no");

    page->getSyncOption().triggerClick();
    pumpMessages (50);
    EXPECT_EQ (settings().getValue ("syncPlaybackToDaw"), "yes");
    EXPECT_TRUE (dir().isServerPlaybackSynced());

    // A granted link hears the cache choice again; "DAW" is the source again.
    page->getAudioSourceBox().setSelectedId (SourceComp::serverFiles, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return cfsCommands().size() == 3; }));
    studio.clearFrames();
    session().sendActionMessage ("server connected");
    ASSERT_TRUE (pumpUntil ([&] { return page->getAudioSourceBox().getSelectedId() == SourceComp::daw; }));
    EXPECT_TRUE (pumpUntil ([&] { return cfsCommands().size() == 3; }));
    EXPECT_EQ (cfsCommands(), std::vector<int> ({ DISABLE_DL_ONLY, DELETE_ALL_SOURCE_FILES_ON_EXIT, DISABLE_DL_ONLY }));

    // Choosing the source already held resets nothing.
    const auto resets = actions.count ("session reset");
    page->getAudioSourceBox().setSelectedId (SourceComp::serverFiles, juce::sendNotificationSync);
    page->getAudioSourceBox().setSelectedId (SourceComp::serverFiles, juce::sendNotificationSync);
    pumpMessages (100);
    EXPECT_EQ (actions.count ("session reset"), resets + 1);
}

TEST_F (SourcePageTest, RowsTakeFilesByTheirChannelsAndRenameAndOfferIdleRecents)
{
    start();
    openPage (plugin());
    page->updateUpload();
    ASSERT_EQ (page->getActiveFiles().getActiveChannels(), 2);

    for (auto name : { "A.wav", "B.wav", "C.wav" })
        writeAudioFile (files / name, AudioFileType::wav, 24, 1, 4800, 48000.0);

    writeAudioFile (files / "Wide.wav", AudioFileType::wav, 24, 2, 4800, 48000.0);

    // Three mono files on row 14: rows 14 and 15 take two, the third has no row.
    row (14).filesDropped ({ (files / "A.wav").getFullPathName(), (files / "B.wav").getFullPathName(),
                             (files / "C.wav").getFullPathName() }, 0, 0);
    ASSERT_TRUE (pumpUntil ([&] { return dir().findItem ("name", "B").isValid(); }));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_EQ ((int) dir().findItem ("name", "A")["left"], 14);
    EXPECT_EQ ((int) dir().findItem ("name", "B")["left"], 15);
    EXPECT_FALSE (dir().findItem ("name", "C").isValid());

    // A stereo file: skipped on the last row; on the second of two channels it takes both.
    row (15).filesDropped ({ (files / "Wide.wav").getFullPathName() }, 0, 0);
    pumpMessages (100);
    EXPECT_FALSE (dir().findItem ("name", "Wide").isValid());
    row (1).filesDropped ({ (files / "Wide.wav").getFullPathName() }, 0, 0);
    ASSERT_TRUE (pumpUntil ([&] { return dir().findItem ("name", "Wide").isValid(); }));
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_EQ ((int) dir().findItem ("name", "Wide")["left"], 0);
    EXPECT_EQ ((int) dir().findItem ("name", "Wide")["right"], 1);

    ASSERT_TRUE (updateUntil ([&] { return row (0).getFileLabel().getText() == "Wide.wav"; }));
    EXPECT_EQ (row (1).getFileLabel().getText(), "Wide.wav") << "a stereo file shows in two rows";

    // The server's directory that lists the stored file has come (only the server gives a file
    // its bit depth): a directory sent before the server heard of the rename would name it as
    // before.
    ASSERT_TRUE (pumpUntil ([&] { return dir().findItem ("name", "Wide").hasProperty ("bps"); }));
    ASSERT_TRUE (updateUntil ([&] { return row (0).getItem() == dir().findItem ("name", "Wide"); }));

    // Renaming: the text before the first dot is the name, the rest the extension.
    studio.clearFrames();
    row (0).getFileLabel().setText ("take.two.wav", juce::sendNotificationSync);
    EXPECT_EQ (row (0).getItem()["name"].toString(), "take");
    EXPECT_EQ (row (0).getItem()["extension"].toString(), "two.wav");
    const auto renames = waitForSentType (CFS_RENAME_ENTITY);
    ASSERT_EQ (renames.size(), 1u);
    EXPECT_EQ (renames[0]->cfs_rename_entity().new_entity_name(), "take");

    // The recent menu: newest first, busy Items not offered but keeping their place.
    auto source = dir().getSourceDir();
    source.getChild (0).setProperty ("time", "2024-03-01T10:00:00", nullptr);
    source.getChild (1).setProperty ("time", "2024-03-03T10:00:00", nullptr);
    source.getChild (2).setProperty ("time", "2024-03-02T10:00:00", nullptr);
    source.getChild (2).setProperty ("state", "loading", nullptr);
    const auto newest = source.getChild (1)["name"].toString();

    auto menu = page->getActiveFiles().buildRecentMenu (3);
    juce::PopupMenu::MenuItemIterator it (menu);
    std::vector<int> ids;

    while (it.next())
        ids.push_back (it.getItem().itemID);

    EXPECT_EQ (ids, std::vector<int> ({ 1, 3 }));
    EXPECT_EQ (dir().getSourceDir().getChild (0)["name"].toString(), newest);

    // Remove: the row's file leaves its channels, nothing is selected.
    page->getActiveFiles().handleRowMessage ("remove 0");
    EXPECT_EQ ((int) dir().getSourceDir()["selected_source"], 0);
    EXPECT_EQ ((int) dir().findItem ("name", "take")["left"], -1);
}

TEST_F (SourcePageTest, ImportOffersTheFirstTenBouncesAndLoadsTheChosenOneIntoTheFirstRows)
{
    start();
    openPage (plugin());

    for (int i = 0; i < 11; ++i)
        addServerFile ("Bounce" + std::to_string (i), "1002", 4800, 2);

    auto menu = page->buildImportMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    int offered = 0;

    while (it.next())
        ++offered;

    EXPECT_EQ (offered, SourceComp::importMenuSize);

    // The first bounce in tree order, stereo: rows 0 and 1 are freed and it loads into channel 0.
    const auto first = dir().getRecorderDir().getChild (0)["key"].toString();
    studio.clearFrames();
    page->importChosen (1);
    ASSERT_TRUE (pumpUntil ([&] { return page->getAudioSourceBox().getSelectedId() == SourceComp::serverFiles; }));
    const auto loads = waitForSentType (CFS_LOAD_START);
    ASSERT_FALSE (loads.empty());
    EXPECT_EQ (loads[0]->cfs_load_start().item_key_to_load(), first.toStdString());
    EXPECT_EQ (loads[0]->cfs_load_start().channel(), 0);
    EXPECT_EQ ((int) dir().getSourceDir()["selected_source"], first.getIntValue());
    EXPECT_EQ ((int) item (first)["right"], 1);

    // A choice whose bounce went meanwhile does nothing.
    page->buildImportMenu();
    dir().getRecorderDir().removeAllChildren (nullptr);
    studio.clearFrames();
    page->importChosen (2);
    pumpMessages (100);
    EXPECT_TRUE (sent (CFS_LOAD_START).empty());
}
