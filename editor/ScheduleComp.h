#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The SCHEDULE page: the reservations of the next hours, booking and cancelling. This version
// holds the page's frame and the subscriber flag that the editor keeps up to date.
class ScheduleComp : public juce::Component
{
public:
    explicit ScheduleComp (Session& session);
    ~ScheduleComp() override;

    void setSubscriber (bool isSubscriber) noexcept { subscriber = isSubscriber; }
    bool isSubscriber() const noexcept { return subscriber; }

private:
    Session& session;
    bool subscriber = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScheduleComp)
};
