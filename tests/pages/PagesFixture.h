#pragma once

// What the page tests share: the GUI fixture (a real session against the web and studio
// stand-ins, the stand-in art, the look and feel) with a look and feel that notes every alert it
// builds, pages put on the screen, and the mouse and keyboard driven through the window's own
// event entry, so clicks and key presses take the path a user's do.

#include "panels/framework/MyLookAndFeel.h"
#include "tests/support/gui/GuiFixture.h"

#include <functional>
#include <vector>

namespace tessivox::test
{
// Notes the title and message of every alert window it builds.
class RecordingLookAndFeel : public MyLookAndFeel
{
public:
    struct Alert
    {
        juce::String title, message;
    };

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override
    {
        alerts.push_back ({ title, message });
        return MyLookAndFeel::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                 associatedComponent);
    }

    std::vector<Alert> alerts;
};

class PageTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingLookAndFeel& looks() { return static_cast<RecordingLookAndFeel&> (*lookAndFeel); }

    // Rewrites the installed deployment file (before the processor is made).
    void changeDeployment (const std::function<void (juce::XmlElement&)>& change);

    // Puts a component on the screen in a window of its own.
    static void putOnScreen (juce::Component& component, juce::Rectangle<int> bounds);

    // The mouse, through the window that holds the component; positions in its coordinates.
    static void mouseMove (juce::Component& component, juce::Point<int> at);
    static void mouseDown (juce::Component& component, juce::Point<int> at);
    static void mouseDrag (juce::Component& component, juce::Point<int> to);
    static void mouseUp (juce::Component& component, juce::Point<int> at);
    static void click (juce::Component& component, juce::Point<int> at);
    static void click (juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

    // Clicks the field open, types the text over what it held and presses return.
    static void typeInto (juce::Label& field, const juce::String& text);

    // Clicks into the field and leaves it by clicking elsewhere, typing nothing.
    static void visitField (juce::Label& field, juce::Component& elsewhere);

    // A key press, delivered where the keyboard focus is.
    static void pressKey (juce::Component& anyOnScreen, const juce::KeyPress& key);

    // The modal component on top, when it is of that kind.
    template <typename Kind>
    static Kind* topModal()
    {
        return dynamic_cast<Kind*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    }

    static void dismissModals();

    // The browser pages opened (nothing is launched during a test).
    juce::StringArray openedPages;
};
} // namespace tessivox::test
