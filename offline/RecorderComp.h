#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The BOUNCE page: processing files through the chain and downloading the results. This
// version holds the page's frame only.
class RecorderComp : public juce::Component
{
public:
    explicit RecorderComp (Session& session);
    ~RecorderComp() override;

    // The page's 250 ms update from the file store, driven by the editor. [message thread]
    void update();

private:
    Session& session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecorderComp)
};
