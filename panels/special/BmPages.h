#pragma once

#include "panels/framework/FilmstripWidgets.h"
#include "parameters/AudioParameter.h"

#include <array>
#include <memory>

class Session;
class BMLevelMeter;

// The three pages of the BM_LIM2 limiter's tabbed area. Each is a plain component whose
// widgets are bound to the limiter's parameters by position (control number); the pages send
// nothing themselves: the panel's ControlMgr carries every change. A bound button also reports
// a click when its parameter changes from outside, so every rule here follows automation and
// presets as well as clicks. A parameter list too short for a page throws std::out_of_range.
//
// Everything runs on the message thread.

namespace bmlim
{
// The widgets the pages share.
std::unique_ptr<SliderContinuous> makeKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
void styleToggle (juce::Button& button, const juce::String& text);

// The parameter ID at a control number; throws std::out_of_range past the list's end.
juce::String idAt (const AudioParameter::ParameterList& params, int control);
} // namespace bmlim

// COLOR: the colour stage with two harmonic generators and its mid/side options.
class ColorTab : public juce::Component,
                 private juce::Button::Listener,
                 private juce::Slider::Listener
{
public:
    static constexpr int midSideRadioGroup = 2401;
    static constexpr int oddEvenRadioGroup = 2402;

    ColorTab (Session& session, const AudioParameter::ParameterList& params, juce::Button& msButton);
    ~ColorTab() override;

    // The enables of the colour stage from Color, the panel's M/S and Link M/S.
    void updateEnables();

    // "MIN", "MAX" or 5 x the value followed by " %"; and the frequency names.
    static juce::String percentText (int value);
    static juce::String frequencyText (int value);

    void resized() override;

    // For tests and tools: widgets by control number (15..27), and the unbound Mid and Even.
    juce::Component& getControl (int control) const;
    juce::Button& getMid() noexcept  { return mid; }
    juce::Button& getEven() noexcept { return even; }
    const juce::Label& getValueLabel (int control) const;   // under knobs 17..19, 21..23

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void showValue (int control);

    juce::Button& msButton;
    std::unique_ptr<TextButtonCustom> color, harmA, harmB, side, focus, linkMs, odd;
    std::unique_ptr<SliderContinuous> driveA, freqA, mixA, driveB, freqB, mixB;
    juce::TextButton mid, even;
    std::array<juce::Label, 6> captions, valueLabels;   // in knob order: drive, freq, mix of A, then of B

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorTab)
};

// LIMITER: gains with their optional link, timing, width, side-chain filters and GR range.
class LimiterTab : public juce::Component,
                   private juce::Button::Listener,
                   private juce::Slider::Listener
{
public:
    static constexpr int midBoostRadioGroup = 2403;

    LimiterTab (Session& session, const AudioParameter::ParameterList& params, juce::Button& msButton,
                BMLevelMeter& inputLeft, BMLevelMeter& inputRight);
    ~LimiterTab() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    // For tests and tools: widgets by control number (2..14), and the unbound 2 kHz button.
    juce::Component& getControl (int control) const;
    juce::Button& getTwoKilohertz() noexcept { return twoKilohertz; }

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void updateEnables();
    void takeLinkReference();

    juce::Button& msButton;
    BMLevelMeter& inputLeft;
    BMLevelMeter& inputRight;
    std::unique_ptr<SliderContinuous> inputGain, outputGain, attack, width, release, grRangeValue;
    std::unique_ptr<TextButtonCustom> link, irel, midBoost, sevenKilohertz, hpf, grRange;
    std::unique_ptr<ComboBoxCustom> hpfFreq;
    juce::TextButton twoKilohertz;
    juce::Label sidechain;
    std::array<juce::Label, 5> captions;
    double referenceInput = 0.0, referenceOutput = 0.0;
    bool linking = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LimiterTab)
};

// CLIPPER: the clipper with its mix (and its time), trim, saturation and hard clip.
class ClipperTab : public juce::Component,
                   private juce::Button::Listener,
                   private juce::Slider::Listener
{
public:
    ClipperTab (Session& session, const AudioParameter::ParameterList& params);
    ~ClipperTab() override;

    // The time a Mix value stands for ("6.0 ms" at 20, "CLIP ONLY" at 100); empty outside.
    static juce::String mixTimeText (int value);

    void resized() override;

    juce::Component& getControl (int control) const;   // 28..32
    const juce::Label& getTimeLabel() const noexcept { return timeLabel; }

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void updateEnables();

    std::unique_ptr<TextButtonCustom> clipper, saturation, hardClip;
    std::unique_ptr<SliderContinuous> mix, trim;
    std::array<juce::Label, 2> captions;
    juce::Label timeLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipperTab)
};
