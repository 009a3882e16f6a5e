/*
 * Opens the real plug-in editor on a processor and session made by the fixture, and checks what
 * its tabs, labels, buttons and pages show. The fixture makes the processor, while each test opens
 * the editor itself, so that settings, the saved tab or the account can be prepared first. Server
 * events are fed in as messages or by changing the session's own tree; updateStatus or a timer
 * callback is then called directly, and the result is read from the components. What reaches the
 * editor through the message loop is awaited with pumpUntil, since reading it at once would see
 * the old state.
 */
#include "core/MainProcessor.h"
#include "editor/MainEditor.h"
#include "editor/ScheduleComp.h"
#include "panels/framework/EquipPanelComp.h"
#include "tests/editor/EditorSession.h"
#include "tests/support/TestPlayHead.h"

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <memory>

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
// Every file of a folder by name, with its inode and modification time: a file the program
// writes is a new inode, written beside and renamed over.
std::map<juce::String, std::pair<ino_t, std::int64_t>> fileStamps (const juce::File& folder)
{
    // Keyed by full path, so two maps compare equal only if no file was added, removed or
    // rewritten between them.
    std::map<juce::String, std::pair<ino_t, std::int64_t>> stamps;

    // The search goes into subfolders, and folders themselves get no stamp.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
    {
        struct stat info {};

        // The cast comes before the multiplication so that the sum is made in 64 bits: 2 s and 5
        // ns become 2000000005. The time is kept beside the inode because a file system may give a
        // freed inode number to a new file. A file that cannot be read here is left out of the
        // map.
        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
            stamps[file.getFullPathName()] = { info.st_ino, (std::int64_t) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec };
    }

    return stamps;
}
} // namespace

// Holds one editor at a time on top of the session fixture. Tests may reset and reopen it, but it
// must be gone before the processor is, as JUCE requires.
class MainEditorTest : public EditorSessionTest
{
protected:
    void SetUp() override
    {
        EditorSessionTest::SetUp();
        makeProcessor();
    }

    void TearDown() override
    {
        // Cancelling a modal component only marks it and leaves the rest to a later message. The
        // pumping below lets that message, and those the editor left behind, run before the base
        // class takes the session down.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        editor.reset();
        pumpMessages (20);
        EditorSessionTest::TearDown();
    }

    void openEditor()
    {
        // createEditor hands over ownership through a base class pointer. The cast gives null if
        // the processor made another kind of editor, which the next line reports.
        editor.reset (dynamic_cast<MainEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        // No host window holds the editor here, so it gets a native window of its own.
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    // Names come in the order of the bar, so comparing with a list checks the order of the tabs as
    // well as which are enabled.
    juce::StringArray enabledTabs()
    {
        juce::StringArray names;
        auto& bar = editor->getTabs().getTabbedButtonBar();

        for (int i = 0; i < bar.getNumTabs(); ++i)
            if (bar.getTabButton (i)->isEnabled())
                names.add (bar.getTabButton (i)->getName());

        return names;
    }

    // Waits until the link's first ten pings are answered: the session then stores the delay it
    // measured in user.xml. Asked on the session's own thread, after the reply's handler.
    bool waitForPingSequence()
    {
        // Each round of the outer wait asks the session afresh, until a round finds enough replies
        // or the time is up.
        return pumpUntil ([this]
        {
            // -1 means that the session's thread has not answered yet, which differs from an
            // answer of 0 replies. The counter is shared with the posted function because that may
            // run after the inner wait has given up and this frame has gone.
            auto replies = std::make_shared<std::atomic<int>> (-1);
            session().post ([this, replies]
            {
                // Without a ping object the answer is 0: the inner wait ends, and the outer one
                // tries again.
                const auto ping = session().getPing();
                *replies = ping != nullptr ? ping->getReplyCount() : 0;
            });

            // The first part waits for any answer, the second judges it. An answer of 3, say, ends
            // this round as false and leads to a new question.
            return pumpUntil ([&] { return replies->load() >= 0; }) && replies->load() >= Ping::sequenceLength;
        });
    }

    std::unique_ptr<MainEditor> editor;
    TestPlayHead playHead;   // outlives the processor
};

TEST_F (MainEditorTest, TabsAndTheirEnablingFollowTheConnection)
{
    // The tour, while shown, starts on CONNECTION: these tabs are the editor's own.
    settings().setValue ("showWizard", "no");
    session().getUiState().setAttribute ("tab", 3);
    openEditor();

    EXPECT_EQ (editor->getTabs().getTabNames(),
               juce::StringArray ({ "CONNECTION", "SOURCE", "EQUIPMENT", "BOUNCE", "SCHEDULE", "PREFERENCES" }));
    // The saved tab 3 is BOUNCE, which is disabled without a connection, so the editor opens on
    // the first tab instead.
    EXPECT_EQ (editor->getTabs().getCurrentTabIndex(), 0);
    EXPECT_EQ (enabledTabs(), juce::StringArray ({ "CONNECTION", "PREFERENCES" }));
    EXPECT_EQ (editor->getVersionLabel().getText(), "v8.1.12");
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (1330, 900));

    // Offline, both labels show a bare number. The units, cr and cr/hr, are seen in the next test,
    // which is connected.
    editor->updateStatus();
    EXPECT_EQ (editor->getCreditsLabel().getText(), "Credits:  0.00");
    EXPECT_EQ (editor->getCostLabel().getText(), "Cost:  0.00");

    // A plug-in shows EQUIPMENT once the server grants the link.
    ASSERT_TRUE (connect());
    ASSERT_TRUE (pumpUntil ([&] { return editor->getTabs().getCurrentTabIndex() == 2; }));
    EXPECT_EQ (enabledTabs().size(), 6);

    // Reopened while connected, the editor comes back to the tab it showed.
    editor->getTabs().setCurrentTabIndex (4);
    // The index has to be kept outside the editor, since this destroys the object that showed it.
    editor.reset();
    openEditor();
    EXPECT_EQ (editor->getTabs().getCurrentTabIndex(), 4);

    // The standalone program shows SOURCE instead.
    editor->setStandaloneForTests (true);
    // The session is connected already, so the message is sent by hand to make the editor choose
    // its tab again, this time as the standalone program.
    session().sendActionMessage ("server connected");
    ASSERT_TRUE (pumpUntil ([&] { return editor->getTabs().getCurrentTabIndex() == 1; }));

    studio.closeClient();
    // Two waits are needed: that the session is down does not mean that the editor has dealt with
    // it yet.
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (pumpUntil ([&] { return editor->getTabs().getCurrentTabIndex() == 0; }));
    EXPECT_EQ (enabledTabs(), juce::StringArray ({ "CONNECTION", "PREFERENCES" }));
}

TEST_F (MainEditorTest, CreditsTakeTheirColourAtTheBoundaries)
{
    ASSERT_TRUE (connect());
    openEditor();

    struct Case
    {
        float credits;
        juce::uint32 colour;
        const char* text;
    };

    // Both boundaries belong to the lower band. 20.01 has the first colour and 20.00 already the
    // second; 5.01 still has the second and 5.00 the third.
    for (const auto& c : { Case { 20.01f, 0xffffffff, "Credits:  20.01 cr" }, Case { 20.0f, 0xfffdc714, "Credits:  20.00 cr" },
                           Case { 5.01f, 0xfffdc714, "Credits:  5.01 cr" }, Case { 5.0f, 0xffff7c7c, "Credits:  5.00 cr" } })
    {
        giveCredits (c.credits);
        editor->updateStatus();
        EXPECT_EQ (editor->getCreditsLabel().getText(), c.text);
        EXPECT_EQ (editor->getCreditsLabel().findColour (juce::Label::textColourId).getARGB(), c.colour) << c.text;
    }

    EXPECT_EQ (editor->getCostLabel().getText(), "Cost:  0.00 cr/hr");
}

TEST_F (MainEditorTest, AnnouncementsAndTheOfflineCountdown)
{
    ASSERT_TRUE (connect());
    openEditor();

    // The announcement's window exists only while it is shown.
    EXPECT_EQ (editor->getAlertWindow(), nullptr);

    ASSERT_TRUE (dispatch (session(), makeMessage<SPLASH_SCREEN> ([] (msg_splash_screen& splash)
    {
        splash.set_show (true);
        splash.set_msg ("Maintenance at noon");
    })));
    // Called directly, so that the test does not depend on when the editor would next refresh
    // itself.
    editor->updateStatus();
    ASSERT_NE (editor->getAlertWindow(), nullptr);
    EXPECT_TRUE (editor->getAlertWindow()->isCurrentlyModal());
    EXPECT_TRUE (editor->getAlertWindow()->isVisible());
    EXPECT_TRUE (editor->getAlertWindow()->isOnDesktop());

    ASSERT_TRUE (dispatch (session(), makeMessage<SPLASH_SCREEN> ([] (msg_splash_screen& splash) { splash.set_show (false); })));
    editor->updateStatus();
    EXPECT_EQ (editor->getAlertWindow(), nullptr);
    // A window that was gone from the screen but still modal would go on blocking input to the
    // editor, so the modal count is checked too.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // The reset time is sent in whole seconds since the epoch, hence the division by 1000. The
    // check inside is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    const auto offlineIn = [&] (juce::int64 seconds)
    {
        EXPECT_TRUE (dispatch (session(), makeMessage<SERVER_RESET> ([&] (msg_server_reset& reset)
        {
            reset.set_reset_time (juce::Time::currentTimeMillis() / 1000 + seconds);
        })));
        editor->updateStatus();
        return editor->getStatusLabel().getText();
    };

    // More than an hour ahead nothing is shown; the five seconds above 3600 keep it so if the test
    // runs slowly. 3599 s reads 59:59 at first, and matching only up to 59:5 allows nine seconds
    // of delay. A time already past is shown as 00:00, not as a negative one.
    EXPECT_EQ (offlineIn (3605), "");
    EXPECT_TRUE (offlineIn (3599).startsWith ("Server briefly offline: 59:5"));
    EXPECT_EQ (offlineIn (-30), "Server briefly offline: 00:00");
}

TEST_F (MainEditorTest, ABounceInProcessLocksTheOtherTabs)
{
    ASSERT_TRUE (connect());
    openEditor();
    // A ValueTree is a handle to shared data, so children added through this copy appear in the
    // session's own tree.
    auto recorder = session().getCFSDir().getRecorderDir();
    ASSERT_TRUE (recorder.isValid());

    juce::ValueTree item ("Item");
    item.setProperty ("key", "2001", nullptr);
    item.setProperty ("state", "processing", nullptr);

    // On SCHEDULE the editor moves to BOUNCE; on EQUIPMENT it stays.
    for (auto [from, to] : { std::pair<int, int> { 4, 3 }, std::pair<int, int> { 2, 2 } })
    {
        // The tab is chosen before the item is added, because the lock disables SCHEDULE and would
        // leave no way to start from it.
        editor->getTabs().setCurrentTabIndex (from);
        recorder.appendChild (item, nullptr);
        editor->updateStatus();

        EXPECT_TRUE (editor->isProcessingLocked());
        EXPECT_EQ (editor->getTabs().getCurrentTabIndex(), to);
        // SCHEDULE is not among the tabs left enabled, which is why the editor cannot stay there,
        // while EQUIPMENT is.
        EXPECT_EQ (enabledTabs(), juce::StringArray ({ "EQUIPMENT", "BOUNCE" }));
        EXPECT_FALSE (editor->getTourButton().isEnabled());

        // Ends the lock, and also frees the item for the next round: a ValueTree can have only one
        // parent at a time.
        recorder.removeChild (item, nullptr);
        editor->updateStatus();
        EXPECT_FALSE (editor->isProcessingLocked());
        EXPECT_EQ (enabledTabs().size(), 6);
        EXPECT_TRUE (editor->getTourButton().isEnabled());
    }
}

TEST_F (MainEditorTest, TheStandaloneSpaceKeyTogglesPlayAndPlayNeedsASource)
{
    ASSERT_TRUE (connect());
    openEditor();

    const juce::KeyPress space (juce::KeyPress::spaceKey);
    EXPECT_FALSE (editor->keyPressed (space));   // a plug-in passes the key on

    editor->setStandaloneForTests (true);
    EXPECT_TRUE (editor->getPlayButton().isVisible());
    // The shortcut is the bare key. With shift held it is passed on, even in the standalone
    // program.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));

    // No server file is chosen: play turns itself off and says so for a moment.
    EXPECT_TRUE (editor->keyPressed (space));
    // The key counts as handled although nothing plays, so the refusal is seen in the button and
    // the status text, not in the return value.
    EXPECT_FALSE (editor->getPlayButton().getToggleState());
    EXPECT_EQ (editor->getStatusLabel().getText(), "No source audio");
    EXPECT_TRUE (pumpUntil ([&] { return editor->getStatusLabel().getText().isEmpty(); }, 3000));
}

TEST_F (MainEditorTest, ClickingScheduleStoresTheChainsFirst)
{
    ASSERT_TRUE (connect());
    openEditor();
    editor->getEquipTab().handleMenuCommand (commands::device + stereoFive, 0);

    // This pointer is used again after the click, so storing the chains must fill this element and
    // not replace it. It is empty at first: loading a device does not by itself write to the saved
    // state.
    auto* chainA = session().getUiState().getChildByName ("RackA");
    ASSERT_NE (chainA, nullptr);
    EXPECT_EQ (chainA->getNumChildElements(), 0);

    // A real button click, delivered later as a message, whereas setCurrentTabIndex would bypass
    // the button. Hence the wait below.
    editor->getTabs().getTabbedButtonBar().getTabButton (MainEditor::scheduleTabIndex)->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return chainA->getNumChildElements() == 3; }));
    EXPECT_EQ (chainA->getChildElement (0)->getIntAttribute ("id"), stereoFive);
}

TEST_F (MainEditorTest, TheSchedulePageIsLiveOnlyForSubscribers)
{
    // An account with credits but no subscription.
    web.setReply ("wp-json/qrv/v1/user", { 200, juce::String (signedInReply).replace (R"("subscriber": "yes")", R"("subscriber": "no")") });
    ASSERT_TRUE (connect());
    openEditor();
    auto& schedule = editor->getSchedulePage();

    // Runs the periodic update at once, in place of waiting for the timer.
    editor->timerCallback (MainEditor::updateTimer);
    EXPECT_FALSE (schedule.isSubscriber());
    EXPECT_FALSE (schedule.isEnabled());
    // 0.7 * 255 is 178.5, so the alpha read back is 178 / 255 = 0.698 or 179 / 255 = 0.702, both
    // within the tolerance. Full opacity is exactly 255 and needs none.
    EXPECT_NEAR (schedule.getAlpha(), 0.7f, 0.005f);   // kept in eight bits

    // Signed in again as a subscriber.
    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    // Set between the two connections, so that the second sign-in gets the new account data.
    web.setReply ("wp-json/qrv/v1/user", { 200, signedInReply });
    ASSERT_TRUE (connect());

    editor->timerCallback (MainEditor::updateTimer);
    EXPECT_TRUE (schedule.isSubscriber());
    EXPECT_TRUE (schedule.isEnabled());
    EXPECT_FLOAT_EQ (schedule.getAlpha(), 1.0f);
}

TEST_F (MainEditorTest, AnUnderflowShowsUntilASecondAndAHalfAfterItEnds)
{
    ASSERT_TRUE (connect());
    openEditor();

    // The flags are not raised within the second after a reset.
    ASSERT_TRUE (pumpUntil ([&] { return ! session().isTimerRunning (Session::resetHoldTimer); }, 3000));
    // Sends one queue report with the given flag and returns whether it was dispatched, so that
    // the caller can stop the test if it was not.
    const auto report = [&] (bool underrun)
    {
        return dispatch (session(), makeMessage<QUEUE_SIZE> ([underrun] (msg_queue_size& q)
        {
            q.set_server_underrun (underrun);
            q.add_queue_sizes (100.0);
        }));
    };

    ASSERT_TRUE (report (true));
    editor->updateStatus();
    EXPECT_EQ (editor->getStatusLabel().getText(), "Buffer underflow");

    // The flag has fallen, yet the text must remain for now. The last wait allows 3000 ms, twice
    // the hold time, for it to go.
    ASSERT_TRUE (report (false));
    editor->updateStatus();
    EXPECT_EQ (editor->getStatusLabel().getText(), "Buffer underflow");
    EXPECT_TRUE (pumpUntil ([&] { return editor->getStatusLabel().getText().isEmpty(); }, 3000));
}

TEST_F (MainEditorTest, StandalonePlaybackStopsEightSecondsPastTheSourcesEnd)
{
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (connect());
    openEditor();
    editor->setStandaloneForTests (true);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // Plays the host for one block: the play head is set first, because the processor asks it for
    // the position while processing. Positions are in samples at 48000 Hz, so 384000 is 8.000 s
    // and 384048 is 8.001 s.
    const auto hostBlock = [&] (juce::int64 position, bool playing)
    {
        playHead.playing = playing;
        playHead.position = position;
        block.clear();
        processor->processBlock (block, midi);
    };

    // No source file: its length counts as 0 ms. At 8000 ms it plays on; a sample later it stops.
    for (const auto& [samples, stops] : { std::pair<juce::int64, bool> { 384000, false }, { 384048, true } })
    {
        // Set without notification: a real click would find no source and turn play off again. The
        // session's flag is therefore set separately.
        editor->getPlayButton().setToggleState (true, juce::dontSendNotification);
        session().setStandalonePlaying (true);
        // Playback is seen to start at 0 before the position jumps to the end under test.
        hostBlock (0, true);
        hostBlock (samples, true);
        editor->updateStatus();

        // The click is delivered as a message: everything posted before this one has run.
        bool delivered = false;
        juce::MessageManager::callAsync ([&delivered] { delivered = true; });
        ASSERT_TRUE (pumpUntil ([&delivered] { return delivered; }));

        // Button and session must agree, whether playback goes on or stops.
        EXPECT_EQ (editor->getPlayButton().getToggleState(), ! stops) << samples;
        EXPECT_EQ (session().isStandalonePlaying(), ! stops) << samples;
        // A block with the transport stopped, so that the next round begins with a fresh start.
        hostBlock (samples, false);
    }
}

TEST_F (MainEditorTest, BuildingAndDestroyingTheEditorAgainAndAgainLeavesNothingBehind)
{
    ASSERT_TRUE (connect());
    openEditor();
    // Two devices give every rebuilt editor slot panels to restore.
    editor->getEquipTab().handleMenuCommand (commands::device + stereoFive, 0);
    editor->getEquipTab().handleMenuCommand (commands::device + brick, 1);

    for (int i = 0; i < 50; ++i)
    {
        editor.reset();
        openEditor();
        // Lets messages left by the old editor run while the new one exists, where a stale
        // reference would show up.
        pumpMessages (1);
    }

    // Still two after fifty rebuilds: the panels are restored from kept state, neither lost nor
    // added twice.
    EXPECT_EQ (editor->getEquipTab().getNumSlotPanels(), 2);
    editor.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), nullptr);
    // The default look and feel is global to the program, so one belonging to a destroyed editor
    // must not stay installed.
    EXPECT_EQ (dynamic_cast<MyLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (MainEditorTest, OpeningAndClosingTheEditorWritesNoFile)
{
    // Favourites and racks to choose from: the pages that show them only read them. The host
    // decides the bounce format here (stereo), which the bounce page stores when it differs.
    settings().addWatch ("Standin", sevenComp, "");
    settings().setValue ("bounceChannelFormat", session().getNumOutputs());
    ASSERT_TRUE (connect());
    // Otherwise the measured delay could be written between the two stamps and be taken for the
    // editor's doing.
    ASSERT_TRUE (waitForPingSequence());
    const auto folder = settings().getFile().getParentDirectory();
    // Puts pending settings on disk now, so that they are part of the first stamps.
    ASSERT_TRUE (settings().flush());
    const auto before = fileStamps (folder);
    // Guards against a listing that missed the folder: two empty maps would be equal and the test
    // would pass without checking anything.
    ASSERT_EQ (before.count (settings().getFile().getFullPathName()), 1u);

    for (const int tab : { (int) MainEditor::connectionTabIndex, (int) MainEditor::equipmentTabIndex })
    {
        // The session is connected, so the editor opens on the saved tab and each of the two pages
        // is the first one shown.
        session().getUiState().setAttribute ("tab", tab);
        openEditor();
        // The one favourite added above must have been loaded, or reading it would not have been
        // put to the test.
        ASSERT_EQ (editor->getEquipTab().getWatchComp().getNumTiles(), 1);
        pumpMessages (200);   // the connection page's lists report their first choice asynchronously
        editor.reset();
        // Gives a write put off until after closing the time to happen before the stamps are
        // compared.
        pumpMessages (50);
    }

    EXPECT_EQ (fileStamps (folder), before);
}
