#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/Equip.h"

class Session;

// One bar meter of a link level: a clip lamp along the top and, below a two-pixel gap, a bar
// that fills from the bottom. The owner pushes values into it on its own timer.
class MeterComp : public juce::Component
{
public:
    MeterComp();

    // The displayed level (0..1) of a linear amplitude: its dB value plus 3.0103 dB, clamped to
    // -40..0 dB and mapped linearly. Zero, negative and non-numbers show nothing.
    static float toDisplayLevel (float linearAmplitude) noexcept;

    // [message thread] Shows a linear amplitude; repaints when the bar changes.
    void setLevel (float linearAmplitude);

    // [message thread] Lights or clears the clip lamp; repaints when it changes.
    void setClip (bool clip);

    float getLevel() const noexcept { return level; }
    bool isClip() const noexcept { return clip; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool clip = false;
    float level = 0.0f;
    juce::Rectangle<int> lampArea, barArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComp)
};

// The two meters of one link, shown under the slot tiles of the equipment page. Both meters
// always exist; the form decides which are shown. The panels paint nothing themselves.
class MeterPanelComp : public juce::Component
{
public:
    MeterPanelComp (int linkIndex, Session& session);
    ~MeterPanelComp() override;

    int getLinkIndex() const noexcept { return linkIndex; }
    MeterComp& getLeftMeter() noexcept { return leftMeter; }
    MeterComp& getRightMeter() noexcept { return rightMeter; }

    // [message thread] Feeds both meters from the session's levels of this link: zeros while
    // neither the host nor a file-store playback plays. Lock-free; meant for the page's timer.
    void updateLevels();

protected:
    // Lays the shown meters out: one centred at x 6, two at x 3 and 9; each 4 wide, full height.
    void layoutMeters (bool twoMeters);

    const int linkIndex;
    Session& session;
    MeterComp leftMeter, rightMeter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPanelComp)
};

// The meters under a single slot: one for a one-channel device, two otherwise, none for a chain.
class SingleMeterPanelComp : public MeterPanelComp
{
public:
    SingleMeterPanelComp (int slotIndex, Session& session, const juce::ValueTree& slot);

    void resized() override;

private:
    EquipPtr device;
};

// The meters under a dual-mono slot: always two, none for a chain.
class DualMeterPanelComp : public MeterPanelComp
{
public:
    DualMeterPanelComp (int slotIndex, Session& session, const juce::ValueTree& slot);

    void resized() override;

private:
    EquipPtr leftDevice, rightDevice;
};

// The meters of the chain's output, after the last slot: the left meter, and the right one when
// the processor has more than one output channel. Both are shown by the constructor.
class OutputMeterPanelComp : public MeterPanelComp
{
public:
    OutputMeterPanelComp (int linkIndex, Session& session);

    void resized() override;
};
