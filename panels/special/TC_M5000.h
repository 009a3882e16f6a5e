#pragma once

#include "panels/framework/EquipComp.h"
#include "panels/framework/Lamps.h"
#include "panels/special/BricWidgets.h"
#include "panels/special/M5000Messages.h"
#include "panels/special/M5000Widgets.h"

#include <array>
#include <memory>
#include <vector>

// The panel of the TC_M5000 digital reverb. The device takes its settings as byte messages
// of its own (M5000Messages.h), never as the framework's control messages:
//   - every 500 ms (timer 10) each knob that changed since the last tick goes out as one
//     parameter message, its value packed as two 7-bit halves;
//   - at construction, after every program choice and after "server connected", the full
//     re-send puts every parameter on the wire as a plain 16-bit number and sets every knob;
//   - a program chosen in the menu writes its stored values into the parameters (inside a
//     gesture, so the host saves them), runs the full re-send and sends the program message.
// The knobs' own echo of a program choice adds nothing to the wire.
//
// Everything runs on the message thread.
class TC_M5000 : public EquipComp,
                 private juce::ActionListener
{
public:
    static constexpr int sendTimerPeriodMs = 500;
    static constexpr int knobTimerId = 10;

    TC_M5000 (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params);
    ~TC_M5000() override;

    bool hasOwnPresets() const override { return true; }
    void resized() override;
    void refreshMeters() override;

    void timerCallback (int timerId) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // One parameter message with the value as the caller packed it.
    void sendParameter (std::uint16_t parameterNumber, std::uint16_t packedValue);

    // Reads every parameter, sends it and sets its knob (controls 19..22 only for algorithm 1).
    void syncFromParameters();

    // The program button's text and the three digits for the current algorithm and program.
    void showProgram();

    // The program menu; its result goes to handleProgramMenuResult, which tests call directly.
    juce::PopupMenu buildProgramMenu() const;
    void handleProgramMenuResult (int itemId);

    // Writes the stored values of the menu entry into the parameters and Factory Preset.
    void loadProgramValues (int itemId);

    //==============================================================================
    // For tests and tools.

    M5000SliderContinuous& getKnob (int control) const { return *knobs.at ((size_t) control); }
    juce::TextButton& getProgramButton() noexcept { return programButton; }
    const Indicator& getMeter (int index) const { return *meters.at ((size_t) index); }
    const Indicator& getDigit (int index) const { return *digits.at ((size_t) index); }   // hundreds, tens, ones
    bool isProgramButtonConnected() const noexcept { return ! programButtonPending; }
    m5000::Selection getSelection() const noexcept { return selection; }

private:
    void actionListenerCallback (const juce::String& message) override;
    void sendControl (int control, int value);
    bool isPinned (int control) const;

    juce::LookAndFeel_V4 displayLook;   // draws the program button; outlives it
    std::vector<std::unique_ptr<M5000SliderContinuous>> knobs;   // controls 0..22
    std::unique_ptr<BricParam> factoryPresetSlider;
    juce::TextButton programButton;
    std::array<std::unique_ptr<Indicator>, 2> meters;
    std::array<std::unique_ptr<Indicator>, 3> digits;

    std::array<int, m5000::numSentControls> lastSent {};   // the value each control last went out with
    m5000::Selection selection;
    bool programButtonPending = true;
    bool loadingProgram = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TC_M5000)
};
