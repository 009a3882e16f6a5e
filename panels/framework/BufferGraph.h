#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

// A strip chart of how full one network buffer is: one pixel column per value, the newest at
// the right, over at most the last 130 values. A caption sits above the chart; an underflow
// marker stays until the graph is clicked; a disabled graph shows "Not Used".
//
// Message thread only. The history has its own lock so that painting never waits: a paint that
// finds it busy draws the empty chart for that frame.
class BufferGraph : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    static constexpr int maxPoints = 130;

    BufferGraph (juce::String captionText, juce::Font captionFont);
    ~BufferGraph() override;

    // Appends a fill level (0 empty .. 1 full); a value outside that range is held to it and a
    // non-number counts as 0.
    void addValue (float fillLevel);

    // Empties the history and the curve and lowers the underflow marker.
    void reset();

    // Raises the underflow marker until the graph is clicked or reset.
    void setUnderflow();

    // Lowers the underflow marker, as a click on the graph does.
    void clearUnderflow();

    bool isUnderflow() const noexcept { return underflow; }
    int getNumValues() const;
    juce::Rectangle<int> getGraphArea() const noexcept { return graphArea; }
    juce::Path getCurve() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void rebuildPath();

    bool underflow = false;
    juce::Label caption;
    juce::Path graphPath;
    std::deque<float> history;
    juce::Rectangle<int> graphArea;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BufferGraph)
};
