#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class Session;

// One step of the guided tour: where the box stands, the page it shows, its arrow and its text.
struct TourStep
{
    enum Arrow
    {
        none = 0,
        up,      // on the top edge
        down,    // on the bottom edge
        left,    // on the left edge
        right    // on the right edge
    };

    juce::Point<int> position;   // the box's top-left, in the editor's coordinates
    int tabIndex = 0;            // 0 CONNECTION, 1 SOURCE, 2 EQUIPMENT, 3 BOUNCE, 4 SCHEDULE
    Arrow arrow = none;
    juce::String text;
};

// The guided tour: a light-yellow box with a drop shadow that floats over the editor and walks
// the user through the program in 14 steps. Each step switches the editor to the page it talks
// about, places the box next to what it describes and may point at it. Some steps link to the
// maker's support page or a tutorial video; the addresses come from the deployment, and only
// https addresses are opened.
//
// While visible (and from construction until it is first hidden) it follows the session's
// "server connected" and "server disconnected": the step that asks the user to connect moves on
// once the server grants the link. Hiding it stores "showWizard" = "no". Message thread only.
class WizardComp : public juce::Component,
                   public juce::Button::Listener,
                   public juce::ActionListener
{
public:
    static constexpr int numSteps = 14;
    static constexpr int connectStep = 4;

    WizardComp (Session& session, juce::TabbedComponent& tabHost);
    ~WizardComp() override;

    // Shows the tour (the editor's "Tour" button). Becoming visible starts it from step 1.
    void show();

    // Shows the current step: its text, place, page, buttons and link.
    void showStep();

    void buttonClicked (juce::Button*) override;
    void actionListenerCallback (const juce::String& message) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    int getCurrentStep() const noexcept { return currentStep; }
    const TourStep& getStep (int index) const { return steps.at (index); }
    juce::Label& getTextLabel() noexcept { return textLabel; }
    juce::Label& getStepLabel() noexcept { return stepLabel; }
    juce::HyperlinkButton& getLinkButton() noexcept { return linkButton; }
    juce::String getLinkAddress() const { return linkAddress; }
    juce::Button& getCloseButton() noexcept { return closeButton; }
    juce::TextButton& getBackButton() noexcept { return backButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }

    // The arrow of a step as a triangle in a box of the given size; empty for none.
    static juce::Path arrowPath (TourStep::Arrow arrow, int width, int height);

private:
    void showLink (const juce::String& text, const juce::String& pageKey);

    Session& session;
    juce::TabbedComponent& tabHost;
    int currentStep = 0;
    std::map<int, TourStep> steps;
    juce::Label textLabel, stepLabel;
    juce::HyperlinkButton linkButton;   // holds no URL of its own: a click opens linkAddress
    juce::String linkAddress;
    juce::ImageButton closeButton;
    juce::TextButton backButton { "<<" }, nextButton { ">>" };
    juce::DropShadowEffect shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WizardComp)
};
