#pragma once

#include "panels/special/BmMeterScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The BM_LIM2 limiter's own meters. Both are fed by the panel's meter refresh on the
// message thread and repaint only when what they show changed.

// One channel's level: a bar on the 0..-24 dB scale with a numeric readout below it, an
// over lamp above it, a peak-hold line and an optional gain marker.
class BMLevelMeter : public juce::Component
{
public:
    // The left meter of a pair draws in its right half, so the two bars stand close.
    explicit BMLevelMeter (bool leftOfPair);

    // [message thread] One refresh: the level in dB and the over flag (lit at exactly 1.0).
    void setLevels (float level, float over);

    // [message thread] Marks the point 3 dB below the gain.
    void setGainMarker (float gainDb);

    const BmLevelBallistics& getBallistics() const noexcept { return ballistics; }
    const juce::Label& getValueLabel() const noexcept { return valueLabel; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    static constexpr int barWidth = 10;
    static constexpr int lampHeight = 6;
    static constexpr int labelHeight = 20;

    const bool leftOfPair;
    BmLevelBallistics ballistics;
    juce::Label valueLabel;
    int barX = 5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BMLevelMeter)
};

// One channel's gain reduction: a bar hanging from the top edge, 4 dB filling half.
class BMGainReductionMeter : public juce::Component
{
public:
    explicit BMGainReductionMeter (bool leftOfPair);

    // [message thread] One refresh with the gain reduction in positive dB.
    void setValue (float reductionDb);

    const BmGainReductionBallistics& getBallistics() const noexcept { return ballistics; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    const bool leftOfPair;
    BmGainReductionBallistics ballistics;
    int barX = 5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BMGainReductionMeter)
};
