#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The overview waveform of one server file, drawn from the peak arrays the file store keeps on
// its Item ("left_min", "left_max", and for two channels "right_min", "right_max"): one zig-zag
// through every column's maximum and minimum, one lane per channel. On the SOURCE page it dims
// and says so while the host's playhead lies outside the file. [message thread, except
// clearWaveform]
class WaveformComp : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    static constexpr int firstColumn = 5;   // columns 0 to 4 are never drawn

    WaveformComp();
    ~WaveformComp() override;

    // Shows the Item's peaks; an Item without "left_min" leaves the view empty.
    void setWaveform (const juce::ValueTree& item);

    // Empties the view. [any thread: the repaint is made under the message-manager lock]
    void clearWaveform();

    // True while the view shows no waveform.
    bool isEmpty() const;

    // Whether the host's playhead lies inside the file (the SOURCE page keeps it current).
    void setInRange (bool inRange) noexcept { isInRange = inRange; }
    bool getInRange() const noexcept { return isInRange; }

    const juce::Path& getPath() const noexcept { return path; }

    // The outline of peaks for a view of this size, as setWaveform builds it.
    static juce::Path buildPath (const juce::ValueTree& item, int width, int height);

    void enablementChanged() override;
    void paint (juce::Graphics&) override;

private:
    juce::Path path;
    bool isInRange = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformComp)
};
