#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle button drawn as a round radio button with its text to the right: the rack choice of
// the connection page. Only its look differs from the toolkit's toggle button.
class RadioButton : public juce::ToggleButton
{
public:
    explicit RadioButton (const juce::String& buttonText);

    // The two faces, 20 x 20, from the program's embedded art.
    static juce::Image getOnImage();
    static juce::Image getOffImage();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioButton)
};
