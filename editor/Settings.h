#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The PREFERENCES page: alerts, tooltips, server address, logging, idle time-out and the
// interface size. This version holds the page's frame only.
class Settings : public juce::Component
{
public:
    explicit Settings (Session& session);
    ~Settings() override;

private:
    Session& session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Settings)
};
