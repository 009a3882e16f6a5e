// The BOUNCE page against the stand-in: the stored choices, a bounce that writes the chosen WAV,
// the checks and questions before a bounce, the bounced files list (download, overwrite, delete,
// cancel, selection) and lost links mid-bounce and mid-download.

#include "core/Session.h"
#include "offline/RecorderComp.h"
#include "tests/offline/OfflineFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

class BouncePageTest : public OfflineTest
{
protected:
    // The page is built from session(), so its end goes through this hook of the base class, which
    // knows nothing of the member itself.
    void destroyPages() override { page.reset(); }

    // With this host the format box stays enabled; plugin() is the contrasting case, in which it
    // is locked.
    static OfflineHost liveHost() { return OfflineHost::make (false, true, false); }

    // Calling it again replaces the page. The new one is fully constructed before the assignment
    // destroys the old one, so both exist for a moment. The short pump lets messages posted during
    // construction and sizing arrive before a test looks at the page.
    void openPage (OfflineHost host)
    {
        page = std::make_unique<RecorderComp> (session(), host);
        page->setSize (1280, 820);
        pumpMessages (30);
    }

    // Calls update() before each look at the condition, so the condition sees what that update
    // changed. pumpMessages() alone does not call update(). A page must be open, and the result is
    // false when the condition has not held within timeoutMs.
    bool updateUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        return pumpUntil ([&]
        {
            page->update();
            return condition();
        }, timeoutMs);
    }

    // Needs both signs of idleness: an empty process queue and the explicit word "no". A property
    // that was never set reads as an empty string and so counts as not done. After a bounce this
    // stays true until the next one is queued, which is why callers pump after a click before they
    // wait on it.
    bool bounceDone()
    {
        return dir().getQueueSizes().process == 0 && dir().getSourceDir()["processing_active"].toString() == "no";
    }

    // A loaded stereo source of a second, the server files as the source, results into `out`.
    void prepareSource()
    {
        ASSERT_TRUE (out.createDirectory());
        settings().setValue ("recorderWavDir", out.getFullPathName());
        // 48000 frames at 48000 Hz make exactly one second, the figure behind the length checks
        // further down. The name matters too: a bounce of Song.wav is expected as Song_B1.wav.
        writeAudioFile (files / "Song.wav", AudioFileType::wav, 24, 2, 48000, 48000.0);
        uploadAndLoad (files / "Song.wav");
        session().getUiState().setAttribute ("audio_source", 2);
    }

    // A device of the rack with this status.
    void rackDevice (int id, const std::vector<Reservation>& reservations, double creditsPerSecond, int freeSeconds,
                     int availability = RESERVED)
    {
        // A ValueTree is a handle to shared data, so editing this copy edits the processor's own
        // state. Emptying the rack first means the device added below is the one that counts,
        // whatever an earlier call left there.
        auto rack = processor->getParameterState().state.getChildWithName ("rack");
        rack.removeAllChildren (nullptr);
        rack.appendChild (session().createSlot (id, id), nullptr);

        // Built anew in each call, so reservations from the previous case cannot pile up.
        equip_status status;
        status.set_availability ((equip_availability) availability);
        status.set_minutes_per_credit (1.0);
        status.set_free_seconds (freeSeconds);
        // The rate under test travels in value_9; minutes_per_credit keeps the same 1.0 in each
        // call and plays no part in telling the cases apart.
        status.set_value_9 (creditsPerSecond);

        for (const auto& r : reservations)
        {
            auto& res = *status.add_reservations();
            res.set_start (r.start);
            res.set_end (r.end);
            res.set_email (r.email.toStdString());
        }

        // The session must already know this device, as the result of getEquip() is used
        // unchecked. The test therefore grants the device before start().
        session().getEquip (id)->updateStatus (status);
    }

    // The list's row of this Item now, or null: rows are made again whenever the list rebuilds.
    BounceFileBox* rowOf (const juce::String& key)
    {
        // Compares keys as integers, since rows hold theirs as a number. The pointer is good until
        // the list next rebuilds, so call this again after each pump or update instead of keeping
        // it.
        auto& list = page->getBouncedFiles();

        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRow (i).getKey() == key.getIntValue())
                return &list.getRow (i);

        return nullptr;
    }

    // Initialised from the base class's `files`, which is constructed earlier. This names the
    // folder without creating it; tests that write there call createDirectory() first.
    juce::File out { files / "bounces" };
    std::unique_ptr<RecorderComp> page;
};

TEST_F (BouncePageTest, ChoicesAreStoredAsItemIdsAndAStoredValueThatMatchesNothingTakesTheDefault)
{
    makeProcessor();
    // Written before the page opens, because the constructor picks its choices from the settings.
    // 22050 and 7 match no item and must fall back to 48000 and 24, while 2 and 4001 match and
    // must survive.
    settings().setValue ("offlineSampleRate", 22050);
    settings().setValue ("bounceChannelFormat", 2);
    settings().setValue ("fileTailSize", 4001);
    settings().setValue ("wavBitsPerSample", 7);
    openPage (liveHost());

    EXPECT_EQ (page->getSampleRateBox().getSelectedId(), 48000);
    EXPECT_EQ (page->getBitDepthBox().getSelectedId(), 24);
    EXPECT_EQ (page->getFormatBox().getSelectedId(), 2);
    EXPECT_EQ (page->getTailBox().getSelectedId(), 4001);
    EXPECT_EQ (settings().getValue ("offlineSampleRate"), "48000") << "never rewritten as 0";
    EXPECT_EQ (settings().getValue ("wavBitsPerSample"), "24");

    // A synchronous notification runs the page's handler inside the call, so the settings can be
    // checked below without pumping.
    page->getSampleRateBox().setSelectedId (96000, juce::sendNotificationSync);
    page->getTailBox().setSelectedId (8001, juce::sendNotificationSync);
    page->getBitDepthBox().setSelectedId (32, juce::sendNotificationSync);
    page->getFormatBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (settings().getValue ("offlineSampleRate"), "96000");
    EXPECT_EQ (settings().getValue ("fileTailSize"), "8001");
    EXPECT_EQ (settings().getValue ("wavBitsPerSample"), "32");
    EXPECT_EQ (settings().getValue ("bounceChannelFormat"), "1");

    // A second page has nothing but the stored settings to go by, so this shows that the choices
    // really went through them.
    openPage (liveHost());
    EXPECT_EQ (page->getSampleRateBox().getSelectedId(), 96000);
    EXPECT_EQ (page->getTailBox().getSelectedId(), 8001);
    EXPECT_TRUE (page->getFormatBox().isEnabled());
    EXPECT_FALSE (page->getMultiFileButton().isShowing()) << "batches are the standalone program's";

    // A host that decides the format: the track's two outputs, stored, and the box locked.
    openPage (plugin());
    EXPECT_TRUE (page->isFormatLocked());
    EXPECT_FALSE (page->getFormatBox().isEnabled());
    EXPECT_EQ (page->getFormatBox().getSelectedId(), 2);
    // The 1 stored above has become 2 without anyone touching the box: opening under such a host
    // writes the forced format back.
    EXPECT_EQ (settings().getValue ("bounceChannelFormat"), "2");
}

TEST_F (BouncePageTest, ABounceWritesTheChosenWavAndEveryTailGoesOnTheWire)
{
    // Paced, so that the page sees the bounce running however busy the machine is.
    start (FileStore::Settings::paced (2));
    openPage (liveHost());
    prepareSource();

    page->getSampleRateBox().setSelectedId (44100, juce::sendNotificationSync);
    page->getBitDepthBox().setSelectedId (16, juce::sendNotificationSync);
    page->getFormatBox().setSelectedId (1, juce::sendNotificationSync);
    page->getTailBox().setSelectedId (2001, juce::sendNotificationSync);
    studio.clearFrames();

    page->getBounceButton().triggerClick();
    pumpMessages (50);
    bool sawCancel = false;
    ASSERT_TRUE (updateUntil ([&]
    {
        // Latched, because the caption returns to "Bounce" at the end and a single look could miss
        // the time in between.
        sawCancel = sawCancel || page->getBounceButton().getButtonText() == "Cancel";
        return bounceDone() && out.getChildFile ("Song_B1.wav").existsAsFile();
    }));
    EXPECT_TRUE (sawCancel) << "the button cancels while the bounce runs";
    ASSERT_TRUE (updateUntil ([&] { return page->getBounceButton().getButtonText() == "Bounce"; }));
    EXPECT_TRUE (page->getSampleRateBox().isEnabled());

    // Exactly the source at the new rate plus the tail, mono, 16 bits, with its broadcast chunk.
    auto stream = std::make_unique<juce::FileInputStream> (out.getChildFile ("Song_B1.wav"));
    // The reader takes ownership of the released stream, and `true` has the stream deleted even if
    // no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    // One second of source becomes 44100 frames at the new rate, and the 2 s tail adds 88200, so
    // 132300 in all.
    EXPECT_EQ (reader->lengthInSamples, 44100 + 2 * 44100);
    EXPECT_TRUE (reader->metadataValues.containsKey (juce::WavAudioFormat::bwavOriginationDate))
        << reader->metadataValues.getDescription();
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Song_B1.wav" }));

    // The tail choices: 0, 4 and 8 seconds (results kept on the server only).
    page->getAutoDownloadToggle().triggerClick();
    pumpMessages (50);
    std::vector<int> tails;

    // Bounces run one at a time: each is waited for before the next click, so the frames arrive in
    // the order of these ids.
    for (int id : { 1, 4001, 8001 })
    {
        page->getTailBox().setSelectedId (id, juce::sendNotificationSync);
        page->getBounceButton().triggerClick();
        pumpMessages (50);
        ASSERT_TRUE (updateUntil ([&] { return bounceDone(); }));
    }

    for (const auto& m : sent (CFS_PLACEHOLDER_FILE))
        tails.push_back (m->cfs_placeholder_file().format());

    // Item ids are the tail in milliseconds plus one, because a ComboBox reserves id 0 for
    // "nothing selected": 2001 gives 2000 and 1 gives 0. The leading 2000 is the first bounce,
    // since the frames were not cleared in between.
    EXPECT_EQ (tails, std::vector<int> ({ 2000, 0, 4000, 8000 }));
    EXPECT_EQ (filesIn (out).size(), 1);
}

TEST_F (BouncePageTest, TheChecksAskBeforeABounceAndOnlyYesStartsIt)
{
    studio.grantConnections ({ device (5, "API_2500P_1", "API_2500P", "Seven Comp") });
    start();
    openPage (liveHost());
    // The address that marks a reservation as our own; the third case below relies on it to raise
    // no conflict.
    settings().setValue ("email", email);
    const juce::int64 now = 1700000000000;
    // A fixed clock keeps "in 3 s" true however long the test takes to get there.
    session().setWallClock ([now] { return now; });

    // Without server files as the source nothing goes.
    page->getBounceButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    EXPECT_TRUE (alertText().startsWith ("Error|To prevent glitches due to connection issues"));
    ASSERT_TRUE (press ("OK"));

    prepareSource();
    studio.clearFrames();

    struct Case
    {
        const char* name;
        std::vector<Reservation> reservations;
        double rate;
        int freeSeconds, availability;
        float credits;
        bool conflict, exceeds;
    };

    // For a 5 s bounce at 1.0 credit a second the cost is 5, so 4 credits are too few and 6 are
    // enough. With 10 free seconds, or with NO_COST, even 0 credits will do. A booking that starts
    // 3 s from now falls inside those 5 s and conflicts unless it is ours.
    const Case cases[] = {
        { "nothing booked, free device", {}, 0.0, 0, RESERVED, 0.0f, false, false },
        { "another account in 3 s", { { 1, now + 3000, now + 60000, "other@example.com" } }, 0.0, 0, RESERVED, 0.0f, true, false },
        { "our own booking in 3 s", { { 1, now + 3000, now + 60000, email } }, 0.0, 0, RESERVED, 0.0f, false, false },
        { "5 s at a credit a second", {}, 1.0, 0, RESERVED, 4.0f, false, true },
        { "5 s within the allowance", {}, 1.0, 10, RESERVED, 0.0f, false, false },
        { "no cost", {}, 1.0, 0, NO_COST, 0.0f, false, false },
        { "enough credits", {}, 1.0, 0, RESERVED, 6.0f, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rackDevice (5, c.reservations, c.rate, c.freeSeconds, c.availability);
        // Hands the session a status message directly, so the balance is in place before the two
        // questions are put to the page on the next lines.
        ASSERT_TRUE (dispatch (session(), makeMessage<STATUS_RSP> ([&] (msg_status_rsp& s) { s.set_credits (c.credits); })));
        EXPECT_EQ (page->hasReservationConflict(), c.conflict);
        EXPECT_EQ (page->mayExceedCredits(), c.exceeds);
    }

    // A source whose numbers are the server's nonsense counts as very long, never as less.
    {
        juce::ValueTree hostile ("Item");
        hostile.setProperty ("type", "file", nullptr);
        hostile.setProperty ("key", "666", nullptr);
        hostile.setProperty ("left", 4, nullptr);
        hostile.setProperty ("samples", "999999999999", nullptr);
        hostile.setProperty ("sample_rate", "1", nullptr);
        // The tree stays shared after being appended, so the later setProperty calls on `hostile`
        // change the item the page reads.
        dir().getSourceDir().appendChild (hostile, nullptr);

        rackDevice (5, {}, 1.0, 0, RESERVED);
        ASSERT_TRUE (dispatch (session(), makeMessage<STATUS_RSP> ([&] (msg_status_rsp& s) { s.set_credits (100.0f); })));
        // 999999999999 samples at 1 Hz would be about 1e12 seconds, which is capped at the
        // constant. Even the 100 credits granted above cannot cover that.
        EXPECT_EQ (page->getLongestSourceSeconds(), RecorderComp::longestSourceSeconds);
        EXPECT_TRUE (page->mayExceedCredits());

        hostile.setProperty ("sample_rate", "1e-30", nullptr);
        // With the item skipped, the one-second Song.wav is the longest source left, hence the low
        // bound.
        EXPECT_LT (page->getLongestSourceSeconds(), 60.0) << "no rate: not counted";

        // 4294967296 is 2^32, which would turn into 0 if cut to 32 bits, and "nan" fails every
        // ordered comparison, so a plain range check can let it slip through.
        for (auto* rate : { "1e300", "4294967296", "99999999999999999999", "nan" })
        {
            hostile.setProperty ("sample_rate", rate, nullptr);
            EXPECT_LT (page->getLongestSourceSeconds(), 60.0) << rate << ": no rate, not counted";
        }

        // Lengths past any integer, however written, count as the longest (2^64 + 5 is no 5).
        hostile.setProperty ("sample_rate", "48000", nullptr);

        for (auto* samples : { "1e300", "18446744073709551621", "99999999999999999999.5" })
        {
            hostile.setProperty ("samples", samples, nullptr);
            EXPECT_EQ (page->getLongestSourceSeconds(), RecorderComp::longestSourceSeconds) << samples;
        }

        // Taken out again so that the bounces below work on Song.wav alone.
        dir().getSourceDir().removeChild (hostile, nullptr);
    }

    // A conflict asks; "No" leaves everything as it was, "Yes" bounces.
    rackDevice (5, { { 1, now + 3000, now + 60000, "other@example.com" } }, 0.0, 0);
    page->getBounceButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    EXPECT_TRUE (alertText().startsWith ("Alert|There is a reservation that will remove equipment"));
    ASSERT_TRUE (press ("No"));
    // Gives a bounce wrongly started by "No" time to reach the wire before the check that nothing
    // was sent.
    pumpMessages (100);
    EXPECT_TRUE (sent (CFS_PLACEHOLDER_FILE).empty());

    page->getBounceButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    ASSERT_TRUE (press ("Yes"));
    EXPECT_EQ (waitForSentType (CFS_PLACEHOLDER_FILE).size(), 1u);
    ASSERT_TRUE (updateUntil ([&] { return bounceDone(); }));
}

TEST_F (BouncePageTest, TheListDownloadsAsksBeforeItReplacesDeletesAndCancels)
{
    start (FileStore::Settings::paced (2));
    openPage (liveHost());
    ASSERT_TRUE (out.createDirectory());
    settings().setValue ("recorderWavDir", out.getFullPathName());

    const auto key = addServerFile ("Mix", "1002", 24000);
    ASSERT_TRUE (updateUntil ([&] { return page->getBouncedFiles().getNumRows() == 1; }));
    ASSERT_NE (rowOf (key), nullptr);
    EXPECT_EQ (rowOf (key)->getNameLabel().getText(), "Mix.wav");

    // Selecting asks for the peaks once; the waveform shows when they come.
    studio.clearFrames();
    // Goes in as the row's own message text instead of a mouse click; 0 is the row index, and the
    // list holds one row at this point.
    page->getBouncedFiles().handleRowMessage ("selected 0");
    ASSERT_TRUE (updateUntil ([&] { return ! page->getWaveform().isEmpty(); }));
    // update() ran many times while waiting, so a page that asked again on each update would fail
    // here.
    EXPECT_EQ (sent (CFS_REQUEST_PEAK_INFO).size(), 1u);

    // A download into the folder.
    rowOf (key)->getDownloadButton().triggerClick();
    pumpMessages (50);
    // Waits for the queue as well as the file, so that the next click does not meet a download
    // still in progress.
    ASSERT_TRUE (updateUntil ([&] { return out.getChildFile ("Mix.wav").existsAsFile() && dir().getQueueSizes().download == 0; }));
    EXPECT_EQ (readWav (out.getChildFile ("Mix.wav")).frames(), 24000u);

    // Again: the question first; "Cancel" keeps the file, "Yes" downloads again.
    const auto downloads = sent (CFS_DOWNLOAD_FILE).size();
    rowOf (key)->getDownloadButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    EXPECT_EQ (alertText(), "Alert|Are you sure you want to overwrite \n" + out.getChildFile ("Mix.wav").getFullPathName());
    ASSERT_TRUE (press ("Cancel"));
    EXPECT_EQ (sent (CFS_DOWNLOAD_FILE).size(), downloads);
    rowOf (key)->getDownloadButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    ASSERT_TRUE (press ("Yes"));
    EXPECT_EQ (waitForSentType (CFS_DOWNLOAD_FILE, (int) downloads + 1).size(), downloads + 1);
    ASSERT_TRUE (updateUntil ([&] { return dir().getQueueSizes().download == 0 && stateOf (key).isEmpty(); }));
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Mix.wav" }));

    // A download queued behind another cannot be asked for again; the delete button of the
    // downloading row cancels that download, and the queued one goes.
    const auto longKey = addServerFile ("Long", "1002", 480000);
    ASSERT_TRUE (updateUntil ([&] { return page->getBouncedFiles().getNumRows() == 2; }));
    // With the file gone, the download of Mix.wav raises no overwrite question and can be queued
    // straight away.
    ASSERT_TRUE (out.getChildFile ("Mix.wav").deleteFile());
    studio.clearFrames();
    rowOf (longKey)->getDownloadButton().triggerClick();
    pumpMessages (50);
    // The row may be missing for a moment while the list rebuilds, hence the null check on each
    // pass. At 480000 frames and a paced server, Long stays in progress long enough for Mix to
    // queue behind it.
    ASSERT_TRUE (updateUntil ([&] { return rowOf (longKey) != nullptr && rowOf (longKey)->getStateLabel().getText() == "downloading"; }));
    rowOf (key)->getDownloadButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (updateUntil ([&] { return rowOf (key) != nullptr && rowOf (key)->getStateLabel().getText() == "queued"; }));
    EXPECT_FALSE (rowOf (key)->getDownloadButton().isEnabled());

    rowOf (longKey)->getDeleteButton().triggerClick();
    pumpMessages (50);
    const auto commands = waitForSentType (CFS_DOWNLOAD_FILE, 3);
    // Three commands since the frames were cleared: the start of Long, its cancel, then the start
    // of Mix. The queued download is thus sent after the running one is cancelled, not when its
    // button is clicked. No question is answered here, unlike for the delete of a finished file
    // below.
    ASSERT_EQ (commands.size(), 3u);
    EXPECT_EQ (commands[1]->cfs_download_file().cmd(), CANCEL_DL);
    EXPECT_EQ (commands[1]->cfs_download_file().item_key(), longKey.toStdString());
    EXPECT_EQ (commands[2]->cfs_download_file().cmd(), START_DL);
    EXPECT_EQ (commands[2]->cfs_download_file().item_key(), key.toStdString());
    ASSERT_TRUE (updateUntil ([&] { return dir().getQueueSizes().download == 0 && stateOf (key).isEmpty(); }));
    EXPECT_FALSE (out.getChildFile ("Long.wav").exists()) << "a cancelled download leaves nothing";
    EXPECT_EQ (readWav (out.getChildFile ("Mix.wav")).frames(), 24000u);
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Mix.wav" }));

    // Delete: asked, and only "Yes" removes it on the server; the selection goes.
    studio.clearFrames();
    ASSERT_TRUE (updateUntil ([&] { return rowOf (key) != nullptr; }));
    rowOf (key)->getDeleteButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    EXPECT_EQ (alertText(), "Alert|Are you sure you want to permanently delete \"Mix.wav\" on the server?");
    ASSERT_TRUE (press ("Yes"));
    const auto deletes = waitForSentType (CFS_DELETE_ENTITY);
    ASSERT_EQ (deletes.size(), 1u);
    EXPECT_EQ (deletes[0]->cfs_delete_entity().entity_key_to_delete(), key.toStdString());
    // Mix was selected near the start of the test; 0 stands for no selection, and a removed
    // property reads as 0 too.
    EXPECT_EQ ((int) dir().getRecorderDir()["selected_bounce"], 0);
}

TEST_F (BouncePageTest, ALostLinkMidBounceOrMidDownloadKeepsTheOldFileAndSaysSo)
{
    start (FileStore::Settings::paced (3));
    openPage (liveHost());
    prepareSource();

    const juce::String oldContent ("the take from yesterday");
    // Plain text instead of audio, so an untouched file can be told from any bounce or download,
    // whole or partial.
    ASSERT_TRUE (out.getChildFile ("Song_B1.wav").replaceWithText (oldContent));

    // Mid-bounce.
    store->setFault (FileStore::Fault::closeMidProcess, 5);
    page->getBounceButton().triggerClick();
    pumpMessages (50);
    // The file already in the folder makes the page ask before it bounces.
    ASSERT_TRUE (waitForAlert());
    ASSERT_TRUE (press ("Yes"));
    ASSERT_TRUE (updateUntil ([&] { return actions.count ("server disconnected") == 1; }));
    pumpMessages (100);
    EXPECT_EQ (out.getChildFile ("Song_B1.wav").loadFileAsString(), oldContent);
    // The list must match exactly, so a temporary file left beside the old one would fail this.
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Song_B1.wav" })) << "no partial file";
    EXPECT_TRUE (page->getNoticeLabel().getText().startsWith ("The bounce of Song_B1.wav failed"));

    // After reconnecting the next bounce works, and replaces the old file once it is complete.
    store->setFault (FileStore::Fault::none);
    // The fault is cleared first, otherwise the next bounce would run into it again. Song.wav is
    // then uploaded anew, while the folder setting and audio_source from prepareSource() carry
    // over.
    ASSERT_TRUE (reconnect());
    uploadAndLoad (files / "Song.wav");
    page->getBounceButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    ASSERT_TRUE (press ("Yes"));
    // The old file already exists under this name, so waiting for existence would prove nothing.
    // One channel can only be read once real audio has replaced the text.
    ASSERT_TRUE (updateUntil ([&] { return bounceDone() && readWav (out.getChildFile ("Song_B1.wav")).channels == 1; }));
    // One second at 48000 Hz and no tail, as this test leaves the page's choices alone.
    EXPECT_EQ (readWav (out.getChildFile ("Song_B1.wav")).frames(), 48000u);
    // The failure notice from the lost link goes away once a bounce succeeds.
    EXPECT_TRUE (page->getNoticeLabel().getText().isEmpty());

    // Mid-download.
    const auto key = addServerFile ("Mix", "1002", 480000);
    // Puts an old file in the way again, so the download has to ask and there is something to
    // lose.
    ASSERT_TRUE (out.getChildFile ("Mix.wav").replaceWithText (oldContent));
    ASSERT_TRUE (updateUntil ([&] { return rowOf (key) != nullptr; }));

    store->setFault (FileStore::Fault::closeMidDownload, 5);
    rowOf (key)->getDownloadButton().triggerClick();
    pumpMessages (50);
    ASSERT_TRUE (waitForAlert());
    ASSERT_TRUE (press ("Yes"));
    // The count runs through the whole test, so the second loss makes it 2.
    ASSERT_TRUE (updateUntil ([&] { return actions.count ("server disconnected") == 2; }));
    pumpMessages (100);
    EXPECT_EQ (out.getChildFile ("Mix.wav").loadFileAsString(), oldContent);
    EXPECT_EQ (filesIn (out), juce::StringArray ({ "Mix.wav", "Song_B1.wav" }));
    EXPECT_TRUE (page->getNoticeLabel().getText().startsWith ("The download of Mix.wav failed"));
    store->setFault (FileStore::Fault::none);
    ASSERT_TRUE (reconnect());
}
