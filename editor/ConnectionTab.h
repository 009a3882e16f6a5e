#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The CONNECTION page: sign-in, rack and route choice, buffer and format, connect and
// disconnect, and the state of the link. This version holds the page's frame only.
class ConnectionTab : public juce::Component
{
public:
    explicit ConnectionTab (Session& session);
    ~ConnectionTab() override;

    // The page's 250 ms update, driven by the editor. [message thread]
    void updateStatus();

private:
    Session& session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectionTab)
};
