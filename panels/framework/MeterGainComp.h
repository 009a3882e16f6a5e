#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "panels/framework/MeterComp.h"
#include "panels/framework/SteadyComboBox.h"

#include <array>

class Session;

// The gain and balance strip of one link of the chain: a gain slider per channel in dB with an
// optional left/right link, level meters with a dB scale, the "Standard"/"Analog" path choice,
// "I/O Link" (the next link follows this one's gain inversely) and "Balance" (corrects the
// left/right imbalance that the preceding device introduced).
//
// The strip keeps no setting of its own: everything lives in the link's entry of the rack tree,
// which it writes and listens to; the session sends it to the studio (SET_AUDIO_LINK,
// CONFIGURE). Every change anywhere in the rack sends this strip's link once, 100 ms after the
// first change of a burst.
//
// Message thread only. A change of the rack made on another thread is handled later on the
// message thread.
class MeterGainComp : public juce::Component,
                      public juce::MultiTimer,
                      private juce::ValueTree::Listener,
                      private juce::Slider::Listener,
                      private juce::Button::Listener,
                      private juce::ComboBox::Listener
{
public:
    enum TimerId
    {
        meterTimer = 0,   // 30 ms, from construction to destruction
        sendTimer = 1     // 100 ms one-shot after a change of the rack
    };

    static constexpr int meterPeriodMs = 30;
    static constexpr int sendDelayMs = 100;
    static constexpr int historySize = 50;

    ~MeterGainComp() override;

    // Re-reads the link's entry into the controls and schedules the sending of the link.
    void refreshFromTree();

    // "Balance": moves both gains by half the recorded average imbalance when it exceeds 0.2 dB.
    void correctBalance();

    // "I/O Link": the next link takes the opposite gains; both links are sent at once.
    void propagateIoLink();

    int getLinkIndex() const noexcept { return linkIndex; }
    float getLinkOffset() const noexcept { return linkOffset; }
    int getHistoryCount() const noexcept { return historyCount; }
    const std::array<float, historySize>& getHistory() const noexcept { return history; }

    juce::Slider& getLeftGain() noexcept { return leftGain; }
    juce::Slider& getRightGain() noexcept { return rightGain; }
    juce::TextButton& getLinkButton() noexcept { return linkButton; }
    juce::ComboBox& getModeSelector() noexcept { return modeSelector; }
    juce::TextButton& getBalanceButton() noexcept { return balanceButton; }
    juce::TextButton& getIoLinkButton() noexcept { return ioLinkButton; }
    MeterComp& getLeftMeter() noexcept { return leftMeter; }
    MeterComp& getRightMeter() noexcept { return rightMeter; }

    void timerCallback (int timerId) override;
    void mouseDown (const juce::MouseEvent&) override;

protected:
    MeterGainComp (int linkIndex, Session& session, bool chain);

    // Shows the left meter, and the right one for the stereo form.
    void showMeters (bool stereo);

    // Draws the dB scale beside the meters and the gain scale beside the slider on the right.
    void paintScale (juce::Graphics&, bool stereo, const juce::Slider& rightmostSlider);

private:
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void rackChanged();

    juce::ValueTree entry (int index) const;
    bool isAnalog (int index) const;
    bool isStereo() const;
    void updateFromLevels();

    const int linkIndex;
    float linkOffset = 0.0f;
    const bool chain;
    juce::Slider leftGain, rightGain;
    juce::TextButton linkButton;
    SteadyComboBox modeSelector;
    juce::TextButton balanceButton;
    MeterComp leftMeter, rightMeter;
    juce::TextButton ioLinkButton;
    Session& session;
    juce::ValueTree rack;
    std::array<float, historySize> history {};
    int historyCount = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MeterGainComp)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterGainComp)
};

// The strip of a stereo device, a dual-mono pair or a wired chain: two sliders, two meters.
class StereoMeterGainComp : public MeterGainComp
{
public:
    StereoMeterGainComp (int linkIndex, Session& session, bool chain);

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
};

// The strip of a one-channel device: one slider, one meter, no left/right link, no "Balance".
class MonoMeterGainComp : public MeterGainComp
{
public:
    MonoMeterGainComp (int linkIndex, Session& session);

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
};
