/*
 * Tests where the standalone window opens, what it shows and how the settings file beneath it
 * reads and writes. The window tests build a TessivoxWindow over a fake device manager, show it,
 * and compare its bounds with the display's user area. Destroying the window brings its position
 * into settingsFile, so the stored keys are checked after that point. The last test leaves the
 * window out and drives AppSettingsFile directly, with a user file laid over an all-users one.
 */
#include "core/Folders.h"
#include "core/SafeXml.h"
#include "core/UserSettings.h"
#include "standalone/TessivoxWindow.h"
#include "tests/standalone/StandaloneFixture.h"

using namespace tessivox::test;

namespace
{
// The window takes over the fake, and manager is left as a plain pointer that owns nothing. It has
// to be fetched before the move, which empties fake. The settings stay the caller's: they must
// outlive the window, and the tests read them after it has gone.
std::unique_ptr<TessivoxWindow> makeWindow (juce::PropertySet* settings, FakeDeviceManager*& manager)
{
    auto fake = makeFakeManager ({ fakeDevice ("Card") });
    manager = fake.get();
    juce::Array<TessivoxPluginHolder::PluginInOuts> channels;
    channels.add ({ 2, 2 });
    return std::make_unique<TessivoxWindow> ("Tessivox", juce::Colours::darkgrey, settings, juce::String(), channels,
                                             std::move (fake));
}
} // namespace

TEST_F (StandaloneTest, WindowPositionFromTheStoredCorner)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto area = displays.getPrimaryDisplay()->userArea;   // the whole virtual screen: no panels
    const int w = 1330, h = 926;
    // On a user area of 1920 by 1080 at the origin this gives 960 - 665 = 295 across and 540 - 463
    // = 77 down.
    const auto centred = juce::Point<int> (area.getX() + area.getWidth() / 2 - w / 2,
                                           area.getY() + area.getHeight() / 2 - h / 2);
    // Each exceeds the user area on one axis, so no position fits there, while the other axis
    // still centres or keeps its stored value.
    const int tall = area.getHeight() + 28, wide = area.getWidth() + 10;

    struct Case
    {
        int x, y, w, h;
        juce::Point<int> expected;
    };

    // A coordinate of -100 counts as no position, while other negative ones such as -400 are real
    // places and get pulled in. On an area 1920 wide, x = 1820 becomes 1920 - 1330 = 590. The case
    // at 100, 50 expects no pull, so with its origin at 0, 0 the area must be at least 1430 by
    // 976.
    for (const auto& c : { Case { -100, -100, w, h, centred },
                           Case { 300, -100, w, h, centred },                                  // half a position is none
                           Case { 100, 50, w, h, { 100, 50 } },
                           Case { area.getRight() - 100, 40, w, h, { area.getRight() - w, 40 } },   // pulled back in
                           Case { -400, -30, w, h, { area.getX(), area.getY() } },
                           // Larger than the user area: the top or left edge, so the title bar stays on it.
                           Case { -100, -100, w, tall, { centred.x, area.getY() } },
                           Case { -100, -100, wide, h, { area.getX(), centred.y } },
                           Case { 100, 50, w, tall, { 100, area.getY() } } })
    {
        EXPECT_EQ (TessivoxWindow::computePosition (c.x, c.y, c.w, c.h, displays), c.expected)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F (StandaloneTest, WithTheLargeInterfaceSizeTheTitleBarStaysOnTheScreen)
{
    {
        // The window is never handed this object, so the size must be stored before the window is
        // built.
        UserSettings settings ({});
        settings.setValue ("uiSize", "3");   // "Large": the editor drawn 1.2 times as large
    }

    // The scale is the process's: later tests get the normal one back, after the window has gone.
    const juce::ScopeGuard normalScale { [] { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); } };
    FakeDeviceManager* manager = nullptr;
    auto window = makeWindow (settingsFile.get(), manager);
    window->setVisible (true);
    pump (200);

    // Read once the window has set the scale, because JUCE gives the area in scaled units: 1920 by
    // 1080 pixels are 1600 by 900 at 1.2, where a height such as 926 no longer fits.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.2f);
    EXPECT_GE (window->getY(), area.getY());
    EXPECT_TRUE (area.contains (window->getOptionsButton().getScreenBounds()));
    // A DocumentWindow without a close button returns null here, so the test stops before the next
    // line would follow the pointer.
    ASSERT_NE (window->getCloseButton(), nullptr);
    EXPECT_TRUE (area.contains (window->getCloseButton()->getScreenBounds()));

    // The position is checked in the settings after destruction, since the next start opens from
    // those values.
    window = nullptr;
    EXPECT_GE (settingsFile->getIntValue ("windowY"), area.getY());
    EXPECT_GE (settingsFile->getIntValue ("windowX"), area.getX());
}

TEST_F (StandaloneTest, TheWindowShowsTheEditorAtItsFixedSizeAndKeepsItsPlace)
{
    // Both halves of the position are needed before construction; a -100 in either would centre
    // the window.
    settingsFile->setValue ("windowX", 120);
    settingsFile->setValue ("windowY", 80);

    FakeDeviceManager* manager = nullptr;
    auto window = makeWindow (settingsFile.get(), manager);
    window->setVisible (true);
    pump (200);

    EXPECT_EQ (window->getName(), "Tessivox");
    EXPECT_EQ (window->getPosition(), juce::Point<int> (120, 80));
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (window->getTitleBarHeight(), TessivoxWindow::titleBarHeight);

    // The editor goes away with the window, so this pointer must not be used after the reset
    // below.
    auto* editor = window->getPluginHolder().getProcessor()->getActiveEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), editor->getWidth());
    EXPECT_EQ (window->getContentComponent()->getHeight(), editor->getHeight());
    // Measured from the right edge: 110 wide starting 200 in, the button ends 90 short of that
    // edge.
    EXPECT_EQ (window->getOptionsButton().getBounds(), juce::Rectangle<int> (window->getWidth() - 200, 3, 110, 22));
    EXPECT_EQ (window->getOptionsButton().getButtonText(), "Output Device...");
    // The button reacts to the press, not to the release.
    EXPECT_TRUE (window->getOptionsButton().getTriggeredOnMouseDown());

    // A place other than the stored 120, 80, so that the values read below cannot be the ones set
    // at the start.
    window->setTopLeftPosition (333, 222);
    window = nullptr;
    EXPECT_EQ (settingsFile->getIntValue ("windowX"), 333);
    EXPECT_EQ (settingsFile->getIntValue ("windowY"), 222);
}

TEST_F (StandaloneTest, AppSettingsFileFormatFallbackAndFailures)
{
    // The all-users file serves every key the user's lacks.
    ASSERT_TRUE (Folders::replaceFileWithText (commonSettingsPath(), R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES><VALUE name="windowX" val="10"/><VALUE name="audioSetup"><DEVICESETUP deviceType="ALSA"/></VALUE></PROPERTIES>)"));
    ASSERT_TRUE (Folders::replaceFileWithText (userSettingsPath(), R"(<PROPERTIES><VALUE name="windowX" val="20"/></PROPERTIES>)"));

    // The user's file comes first and wins: windowX is 10 in the all-users file and 20 here.
    auto file = std::make_unique<AppSettingsFile> (userSettingsPath(), commonSettingsPath());
    EXPECT_EQ (file->getIntValue ("windowX"), 20);
    // Found in the all-users file alone, and its child element comes back as XML text on one line.
    EXPECT_EQ (file->getValue ("audioSetup"), "<DEVICESETUP deviceType=\"ALSA\"/>");
    // Loading, with or without the fallback, does not count as a change.
    EXPECT_FALSE (file->needsToBeSaved());

    // A value that is XML is stored as a child element; others as "val".
    file->setValue ("audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\"/>");
    file->setValue ("shouldMuteInput", "0");
    EXPECT_TRUE (file->needsToBeSaved());
    ASSERT_TRUE (file->saveIfNeeded());

    // The raw XML is read instead of a second AppSettingsFile, whose fallback could hide a key
    // that was never written.
    auto written = readXmlFileSafely (userSettingsPath());
    ASSERT_NE (written, nullptr);
    EXPECT_TRUE (written->hasTagName ("PROPERTIES"));
    auto* setup = written->getChildByAttribute ("name", "audioSetup");
    ASSERT_NE (setup, nullptr);
    ASSERT_NE (setup->getChildByName ("DEVICESETUP"), nullptr);
    EXPECT_EQ (setup->getChildByName ("DEVICESETUP")->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (written->getChildByAttribute ("name", "shouldMuteInput")->getStringAttribute ("val"), "0");
    // The user's own value is written back, not the all-users one it hides.
    ASSERT_NE (written->getChildByAttribute ("name", "windowX"), nullptr);
    EXPECT_EQ (written->getChildByAttribute ("name", "windowX")->getStringAttribute ("val"), "20");

    // The only keys written are the user file's own and the ones set.
    juce::StringArray names;

    for (auto* e : written->getChildIterator())
        names.add (e->getStringAttribute ("name"));

    // The comparison covers order as well: the key already in the user's file comes first, then
    // the new ones as they were set.
    EXPECT_EQ (names, juce::StringArray ({ "windowX", "audioSetup", "shouldMuteInput" }));

    // A broken file reads as empty; the next save writes a new one.
    ASSERT_TRUE (Folders::replaceFileWithText (userSettingsPath(), "<PROPERTIES><VALUE name=\"a\""));
    // The empty File leaves out the all-users file, which is still on disk with its two values.
    file = std::make_unique<AppSettingsFile> (userSettingsPath(), juce::File());
    EXPECT_TRUE (file->getAllProperties().size() == 0);
    file->setValue ("windowY", 5);
    ASSERT_TRUE (file->saveIfNeeded());
    EXPECT_NE (readXmlFileSafely (userSettingsPath()), nullptr);
}
