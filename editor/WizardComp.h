#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The guided tour, shown over the editor. This version holds the tour's frame only: it shows
// nothing and hides itself when asked to show.
class WizardComp : public juce::Component
{
public:
    WizardComp (Session& session, juce::TabbedComponent& tabs);
    ~WizardComp() override;

    // Starts the tour from its first step. [message thread]
    void show();

private:
    Session& session;
    juce::TabbedComponent& tabs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WizardComp)
};
