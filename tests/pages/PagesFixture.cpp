/*
 * Drives pages as a user would, by sending mouse and key events through the window that holds a
 * component, and records what they cause. SetUp installs the recording look and feel and a browser
 * launcher that just notes addresses; TearDown closes open dialogs before it takes the launcher
 * away. The mouse methods keep no state of their own, so a test must send press, drag and release
 * in that order, to a component already on the screen.
 */
#include "tests/pages/PagesFixture.h"

#include "core/SafeXml.h"
#include "core/WebPages.h"

namespace tessivox::test
{
namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
} // namespace

void PageTest::SetUp()
{
    GuiTest::SetUp();

    // The default is cleared before the next line replaces the owned look and feel, so the old one
    // is no longer the default when it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel = std::make_unique<RecordingLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    webpages::setLauncherForTests ([this] (const juce::URL& url)
    {
        openedPages.add (url.toString (true));
        return true;
    });
}

void PageTest::TearDown()
{
    dismissModals();
    // The launcher's lambda captures this fixture, so it must not outlive it.
    webpages::setLauncherForTests ({});
    GuiTest::TearDown();
}

void PageTest::dismissModals()
{
    // JUCE finishes cancelled modal components from the message loop, hence the pump.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pump (30);
}

void PageTest::changeDeployment (const std::function<void (juce::XmlElement&)>& change)
{
    const auto file = folders.commonProductFolder().getChildFile ("deployment.xml");
    auto deployment = readXmlFileSafely (file);
    ASSERT_NE (deployment, nullptr);
    change (*deployment);
    ASSERT_TRUE (deployment->writeTo (file));
}

void PageTest::putOnScreen (juce::Component& component, juce::Rectangle<int> bounds)
{
    component.setBounds (bounds);
    component.addToDesktop (0);
    component.setVisible (true);
    pump (20);
}

void PageTest::mouseMove (juce::Component& component, juce::Point<int> at)
{
    // The same event as mouseUp sends: no button down. Whether it counts as a move or a release
    // depends on the button state the event before it left.
    mouseEventThroughWindow (component, at, {});
}

void PageTest::mouseDown (juce::Component& component, juce::Point<int> at)
{
    mouseEventThroughWindow (component, at, left);
}

void PageTest::mouseDrag (juce::Component& component, juce::Point<int> to)
{
    mouseEventThroughWindow (component, to, left);
}

void PageTest::mouseUp (juce::Component& component, juce::Point<int> at)
{
    mouseEventThroughWindow (component, at, {});
}

void PageTest::click (juce::Component& component, juce::Point<int> at)
{
    clickThroughWindow (component, at);
    pump (5);
}

void PageTest::pressKey (juce::Component& anyOnScreen, const juce::KeyPress& key)
{
    // The focused component's window gets the key; the given component's window is the fallback
    // when nothing has the focus or its holder has no window.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
    {
        if (auto* peer = focused->getPeer())
        {
            peer->handleKeyPress (key);
            pump (5);
            return;
        }
    }

    auto* peer = anyOnScreen.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (key);
    pump (5);
}

// The field opens for editing on the click itself. It is looked at before the message loop runs
// again: the test windows share one display, and another test's window that appears then takes the
// keyboard focus, which closes the editor (as leaving the field does).
static void clickToEdit (juce::Label& field)
{
    clickThroughWindow (field, field.getLocalBounds().getCentre());
}

void PageTest::typeInto (juce::Label& field, const juce::String& text)
{
    clickToEdit (field);

    auto* editor = field.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr) << "the field did not open for editing";

    // Whatever the field held is selected when it opens: typing replaces it.
    for (auto c : text)
        editor->keyPressed (juce::KeyPress (0, 0, c));

    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpUntil ([&] { return field.getCurrentTextEditor() == nullptr; }, 2000);
}

void PageTest::visitField (juce::Label& field, juce::Component& elsewhere)
{
    clickToEdit (field);
    ASSERT_NE (field.getCurrentTextEditor(), nullptr);
    click (elsewhere);
    pumpUntil ([&] { return field.getCurrentTextEditor() == nullptr; }, 2000);
}
} // namespace tessivox::test
