/*
 * Drives the settings page the way a user would, by clicks, typed text and dialogs, and checks the
 * effect in the settings, the log file, the alerts and the page itself. The fixture builds a
 * processor and puts one page on screen; tests that need other starting values close the page,
 * change a setting and open a new page, which reads it. Checks made through stored() flush first
 * and then read the XML file, so they prove what reached the disk and not only what is held in
 * memory. Much of the work finishes on the message loop, so results are awaited with pumpUntil
 * before they are compared.
 */
#include "core/SafeXml.h"
#include "editor/MainEditor.h"
#include "editor/Settings.h"
#include "tests/pages/PagesFixture.h"

using namespace tessivox::test;

namespace
{
// Searches depth first and matches on the visible text. A child is tested before its own children,
// the parent itself is never tested, and null means that no button below it has exactly this text.
juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButton (*child, text))
            return found;
    }

    return nullptr;
}
} // namespace

class SettingsPageTest : public PageTest
{
protected:
    // The base fixture, the processor and the page are set up in that order. The subclass without
    // a desktop folder repeats these steps itself, because it has to change the folders between
    // the first and the second.
    void SetUp() override
    {
        PageTest::SetUp();
        makeProcessor();
        openPage();
    }

    // Open dialogs go first, since the page may have started them, and the page goes before the
    // base fixture takes down what the page was built on.
    void TearDown() override
    {
        dismissModals();
        page.reset();
        PageTest::TearDown();
    }

    // The new page is built before the assignment destroys an old one. Tests that reopen the page
    // therefore reset it first, so that two pages never exist side by side. The size matters too:
    // the check of the picture's position calculates from 1280 by 816.
    void openPage()
    {
        page = std::make_unique<Settings> (session());
        // chooser() can only find a dialog that is a JUCE component, which a native file dialog is
        // not.
        page->useToolkitChooserForTests();
        putOnScreen (*page, { 50, 50, 1280, 816 });
        pump (30);
    }

    // The setting as user.xml holds it once what was changed is written.
    juce::String stored (const char* key)
    {
        // Each way to fail returns its own marker in angle brackets, so a failed comparison shows
        // whether writing, reading or the key itself was the trouble.
        if (! settings().flush())
            return "<not written>";

        auto root = readXmlFileSafely (settings().getFile());

        if (root == nullptr || root->getChildByName ("settings") == nullptr)
            return "<unreadable>";

        return root->getChildByName ("settings")->getStringAttribute (key, "<missing>");
    }

    // Waits for the toolkit's file chooser and returns its browser.
    juce::FileBrowserComponent* chooser()
    {
        // The wait's result is not needed: if the box never appears, the lookup below yields null,
        // and the callers assert on that.
        pumpUntil ([] { return topModal<juce::FileChooserDialogBox>() != nullptr; });
        auto* box = topModal<juce::FileChooserDialogBox>();
        return box != nullptr ? findChild<juce::FileBrowserComponent> (*box) : nullptr;
    }

    std::unique_ptr<Settings> page;
};

TEST_F (SettingsPageTest, EveryControlWritesItsKeyAndIsReadBackOnReopening)
{
    // The getter is kept as a member pointer and not as a reference to a toggle, so the same table
    // serves both the first page and the one opened after it. "before" is the yes or no expected
    // at the start.
    struct Toggle
    {
        juce::ToggleButton& (Settings::*get)();
        const char* key;
        const char* before;
        const char* text;
    };

    // The space at the start of each text, and the one at the end of the last, belong to the
    // expected label.
    const Toggle toggles[] = {
        { &Settings::getWatchAlertToggle, "watchAudioAlert", "no", " Play system alert when favorites become available" },
        { &Settings::getBounceAlertToggle, "bounceCompleteAudioAlert", "no", " Play system alert when bounce completes" },
        { &Settings::getFtrtAlertToggle, "detectFTRT", "yes", " Play system alert when audio is out of sync" },
        { &Settings::getTooltipsToggle, "showTooltips", "yes", " Show tool tips" },
        { &Settings::getCustomServerToggle, "setServerAddr", "yes", " Use custom server IP address" },
        { &Settings::getLoggingToggle, "logToFile", "no", " Enable logging" },
        { &Settings::getIdleToggle, "enableIdleTimeout", "yes", " Auto-remove equipment when idle longer than " },
    };

    for (const auto& t : toggles)
    {
        auto& toggle = (page.get()->*t.get)();
        EXPECT_EQ (toggle.getButtonText(), t.text);
        EXPECT_EQ (toggle.getToggleState(), juce::String (t.before) == "yes") << t.key;
        // One click must flip the stored word. For "detectFTRT" the toggle starts on, as "yes",
        // and the file must then hold "no"; for "logToFile" it goes from "no" to "yes".
        click (toggle);
        EXPECT_EQ (stored (t.key), juce::String (t.before) == "yes" ? "no" : "yes") << t.key;
    }

    // The synchronous notification runs the page's handler before the call returns, so the very
    // next line can already look for the value in the file.
    page->getIdleTimeoutBox().setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (stored ("userTimeout"), "5");
    page->getUiSizeBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (stored ("uiSize"), "1");

    click (page->getCustomServerToggle());   // back on, so the fields can be typed into
    // The spaces around both values are deliberate: they must be gone in the file, and also in the
    // fields of the reopened page.
    typeInto (page->getServerAddrField(), "  studio.example.net ");
    typeInto (page->getServerPortField(), " 47301  ");
    EXPECT_EQ (stored ("serverAddr"), "studio.example.net");
    EXPECT_EQ (stored ("serverPort"), "47301");

    // Nothing but user.xml itself is left in its folder: every write replaced it whole.
    EXPECT_EQ (settings().getFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*user*"), 1);

    page.reset();
    openPage();

    for (const auto& t : toggles)
    {
        // This toggle was clicked twice, once in the loop and once to make the fields usable, so
        // it is back at "yes" and would fail the flipped check. It is checked by itself below.
        if (juce::String (t.key) == "setServerAddr")
            continue;

        // A toggle that began as "no" must now be on, and one that began as "yes" must be off.
        EXPECT_EQ ((page.get()->*t.get)().getToggleState(), juce::String (t.before) != "yes") << t.key;
    }

    EXPECT_TRUE (page->getCustomServerToggle().getToggleState());
    // The ids count from 1 in steps of five minutes, so id 5 reads "25 min".
    EXPECT_EQ (page->getIdleTimeoutBox().getSelectedId(), 5);
    EXPECT_EQ (page->getIdleTimeoutBox().getText(), "25 min");
    EXPECT_EQ (page->getUiSizeBox().getText(), "Small");
    EXPECT_EQ (page->getServerAddrField().getText(), "studio.example.net");
    EXPECT_EQ (page->getServerPortField().getText(), "47301");
}

TEST_F (SettingsPageTest, FieldsFollowTheirTogglesAndLoggingFollowsItsFile)
{
    // The custom address is on (as the fixture connects through it): its fields are usable.
    for (auto* part : { &page->getServerAddrField(), &page->getServerAddrLabel(), &page->getServerPortField(),
                        &page->getServerPortLabel() })
        EXPECT_TRUE (part->isEnabled());

    // Switching the custom address off must disable both fields together with their labels.
    click (page->getCustomServerToggle());

    for (auto* part : { &page->getServerAddrField(), &page->getServerAddrLabel(), &page->getServerPortField(),
                        &page->getServerPortLabel() })
        EXPECT_FALSE (part->isEnabled());

    EXPECT_EQ (settings().getValue ("serverAddr"), "127.0.0.1");   // kept while unused

    // Logging on opens the log file at once; the field follows the toggle.
    EXPECT_FALSE (page->getLogFileField().isEnabled());
    EXPECT_EQ (page->getLogFileField().getText(), folders.desktop().getChildFile ("Quorvane.txt").getFullPathName());
    // A single click has to do three things: enable the field, open the log, and open it at the
    // default path that the field already showed.
    click (page->getLoggingToggle());
    EXPECT_TRUE (page->getLogFileField().isEnabled());
    EXPECT_TRUE (session().getLogger().isWriting());
    EXPECT_EQ (session().getLogger().getFile(), folders.desktop().getChildFile ("Quorvane.txt"));

    // Another file chosen while logging is on takes the log at once.
    click (page->getBrowseButton());
    auto* browser = chooser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), folders.desktop());
    browser->setFileName ("session-two.log");
    click (*findButton (*topModal<juce::FileChooserDialogBox>(), "Save"));
    // The chooser delivers its result through the message loop, after the click has returned. The
    // checks below would compare old values without this wait.
    ASSERT_TRUE (pumpUntil ([&] { return settings().getValue ("logFileName").endsWith ("session-two.log"); }));

    const auto chosen = folders.desktop().getChildFile ("session-two.log");
    EXPECT_EQ (page->getLogFileField().getText(), chosen.getFullPathName());
    EXPECT_EQ (session().getLogger().getFile().getFullPathName(), chosen.getFullPathName());

    // Switching off must both stop the writing and disable the field again.
    click (page->getLoggingToggle());
    EXPECT_FALSE (session().getLogger().isWriting());
    EXPECT_FALSE (page->getLogFileField().isEnabled());
}

TEST_F (SettingsPageTest, TheChooserChangesNothingWhenCancelledAndAsksBeforeAnExistingFile)
{
    // Taken before the chooser opens, as the yardstick for both the cancelled and the declined
    // attempt.
    const auto before = settings().getValue ("logFileName");

    click (page->getBrowseButton());
    ASSERT_NE (chooser(), nullptr);
    click (*findButton (*topModal<juce::FileChooserDialogBox>(), "Cancel"));
    ASSERT_TRUE (pumpUntil ([] { return topModal<juce::FileChooserDialogBox>() == nullptr; }));
    // The box is gone, but a late result could still be on its way. Running the loop a little
    // longer gives it time to arrive, so that "unchanged" means something.
    pump (30);
    EXPECT_EQ (settings().getValue ("logFileName"), before);
    EXPECT_EQ (page->getLogFileField().getText(), before);

    // A file that exists is not taken without asking.
    const auto existing = folders.desktop().getChildFile ("kept.log");
    // The file must really exist, or the chooser would have no reason to ask. Its text shows later
    // that nothing was written over it.
    ASSERT_TRUE (existing.replaceWithText ("earlier lines"));
    click (page->getBrowseButton());
    auto* browser = chooser();
    ASSERT_NE (browser, nullptr);
    browser->setFileName ("kept.log");
    // Emptied just before the click, so the wait below can only be ended by an alert that this
    // click caused.
    looks().alerts.clear();
    click (*findButton (*topModal<juce::FileChooserDialogBox>(), "Save"));
    ASSERT_TRUE (pumpUntil ([&] { return ! looks().alerts.empty(); }));
    EXPECT_TRUE (looks().alerts.back().message.contains ("kept.log")) << looks().alerts.back().message;
    EXPECT_EQ (settings().getValue ("logFileName"), before);

    // Declining keeps the old file; the chooser is still there to choose again.
    auto* question = topModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    question->triggerButtonClick ("Cancel");
    // Leaves time for a wrong acceptance to take effect before the setting and the file are
    // compared.
    pump (50);
    EXPECT_EQ (settings().getValue ("logFileName"), before);
    EXPECT_EQ (existing.loadFileAsString(), "earlier lines");
}

// A minimal desktop: the home folder has no desktop folder, so the default log file has none.
class SettingsPageWithoutDesktopTest : public SettingsPageTest
{
protected:
    // Calls PageTest::SetUp directly and bypasses SettingsPageTest::SetUp, which would make the
    // processor too early. The default log path is stored when the processor starts, so the
    // desktop folder has to be gone by then.
    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE (folders.desktop().deleteRecursively());
        makeProcessor();
        openPage();
    }

    // The setting is changed while no page is open, so the new page meets it as a value from an
    // earlier session. Processor and session stay the same throughout.
    void reopenWithLogFile (const juce::File& file)
    {
        page.reset();
        settings().setValue ("logFileName", file.getFullPathName());
        openPage();
    }
};

TEST_F (SettingsPageWithoutDesktopTest, TheDefaultLogGoesToTheHomeFolder)
{
    const auto fallback = folders.home().getChildFile ("Quorvane.txt");
    const auto desktopDefault = folders.desktop().getChildFile ("Quorvane.txt");
    EXPECT_EQ (stored ("logFileName"), fallback.getFullPathName()) << "the default this first start stored";

    log.reset(); // the process's lines reach the session's own logger again

    // The default of this start, then the desktop default that an earlier start stored.
    for (const auto& storedDefault : { fallback, desktopDefault })
    {
        reopenWithLogFile (storedDefault);
        EXPECT_EQ (page->getLogFileField().getText(), fallback.getFullPathName()) << storedDefault.getFullPathName();

        click (page->getLoggingToggle());
        // The stored path makes each round's line different, so the second round cannot be
        // satisfied by the line the first one left in the same file.
        const auto line = " logged for " + storedDefault.getFullPathName();
        juce::Logger::writeToLog (line);
        EXPECT_TRUE (pumpUntil ([&] { return fallback.loadFileAsString().contains ("]" + line + "\r\n"); })) << line;
        // Logging goes off again, so that the next round's click switches it on.
        click (page->getLoggingToggle());
    }

    // Falling back must neither create the desktop folder nor trouble the user with an alert.
    EXPECT_FALSE (folders.desktop().exists());
    EXPECT_TRUE (looks().alerts.empty());
}

TEST_F (SettingsPageWithoutDesktopTest, TheChooserOpensOnAFolderThatExists)
{
    click (page->getBrowseButton());
    auto* browser = chooser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot().getFullPathName(), folders.home().getFullPathName());
    EXPECT_EQ (browser->getSelectedFile (0).getFullPathName(),
               folders.home().getChildFile ("Quorvane.txt").getFullPathName());
    // The chooser is closed before the page that opened it is destroyed.
    dismissModals();

    // With the home folder gone as well: the nearest folder above it.
    page.reset();
    // With the home folder deleted, neither the desktop nor the fallback has a folder, so the
    // chooser has to climb to the parent of the home folder.
    ASSERT_TRUE (folders.home().deleteRecursively());
    openPage();
    click (page->getBrowseButton());
    browser = chooser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot().getFullPathName(), folders.home().getParentDirectory().getFullPathName());
}

TEST_F (SettingsPageWithoutDesktopTest, AChosenFileInAMissingFolderIsKeptAndTheUserIsTold)
{
    // A path the user picked is treated differently from the two defaults: it is not swapped for
    // the home folder, even though its folder "gone" does not exist.
    const auto chosen = folders.home().getChildFile ("gone/mine.log");
    reopenWithLogFile (chosen);
    EXPECT_EQ (page->getLogFileField().getText(), chosen.getFullPathName());

    looks().alerts.clear();
    click (page->getLoggingToggle());
    // The logger keeps the chosen path although it could not open it, so the failure does not
    // change where the log is meant to go.
    EXPECT_FALSE (session().getLogger().isWriting());
    EXPECT_EQ (session().getLogger().getFile().getFullPathName(), chosen.getFullPathName());
    EXPECT_FALSE (chosen.getParentDirectory().exists()) << "a missing folder is not made";

    ASSERT_TRUE (pumpUntil ([&] { return ! looks().alerts.empty(); }));
    EXPECT_EQ (looks().alerts.back().title, "Error");
    EXPECT_EQ (looks().alerts.back().message, "The log file could not be written:\n" + chosen.getFullPathName());
    EXPECT_EQ (stored ("logFileName"), chosen.getFullPathName());
}

TEST_F (SettingsPageTest, ChoicesOutsideTheirListsLeaveTheBoxEmpty)
{
    page.reset();
    // The list has six entries, so 9 matches none of them. The box then reports id 0, which is how
    // JUCE says that nothing is selected.
    settings().setValue ("userTimeout", 9);
    openPage();
    EXPECT_EQ (page->getIdleTimeoutBox().getSelectedId(), 0);
    EXPECT_EQ (page->getIdleTimeoutBox().getNumItems(), 6);
    EXPECT_EQ (page->getIdleTimeoutBox().getItemText (0), "5 min");
    EXPECT_EQ (page->getIdleTimeoutBox().getItemText (5), "30 min");
    EXPECT_EQ (page->getUiSizeBox().getText(), "Medium");
    // Gives the page time to write something back. An empty box must not replace the 9 in the
    // settings.
    pump (30);
    EXPECT_EQ (settings().getValue ("userTimeout"), "9");

    // The picture stands centred, 50 pixels above the middle.
    EXPECT_EQ (page->getImagePosition(), juce::Point<int> ((1280 - 508) / 2, (816 - 588) / 2 - 50));
}

TEST_F (SettingsPageTest, LargeScalesTheWholeInterfaceAtOnce)
{
    // Only the editor's own settings page should be alive here, so the fixture's page is closed
    // first.
    page.reset();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto* editorPage = dynamic_cast<Settings*> (
        dynamic_cast<MainEditor&> (*editor).getTabs().getTabContentComponent (MainEditor::preferencesTabIndex));
    ASSERT_NE (editorPage, nullptr);

    // Id 3 is the large size and must bring the scale to 1.2.
    editorPage->getUiSizeBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_TRUE (pumpUntil ([] { return juce::Desktop::getInstance().getGlobalScaleFactor() == 1.2f; }));

    // The scale belongs to the process-wide Desktop, so going back to 1.0 also keeps later tests
    // from running enlarged.
    editorPage->getUiSizeBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (pumpUntil ([] { return juce::Desktop::getInstance().getGlobalScaleFactor() == 1.0f; }));
    editor.reset();
}
