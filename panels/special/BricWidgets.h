#pragma once

#include "panels/framework/FilmstripWidgets.h"

#include <memory>
#include <utility>
#include <vector>

// Widgets of the two reverb panels that take their settings as byte messages.

// A knob whose label names its value: "-6.0 dB", "4800Hz", "0.85 X". It draws a 90-frame
// filmstrip and shows the name of its integer value in a red label under the knob; with
// (name, code) pairs it names value v after pair v (the code is what the device gets).
class BricSliderContinuous : public SliderContinuous
{
public:
    using NamedCodes = std::vector<std::pair<juce::String, int>>;

    static constexpr int numFrames = 90;
    static constexpr int labelStrip = 20;   // the knob is one frame high plus this

    BricSliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                          const juce::String& imageName, std::vector<juce::String> valueNames);
    BricSliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                          const juce::String& imageName, NamedCodes valueCodes);

    // The device code of a value: pair v's code, or v itself without pairs or past their end.
    int codeOf (int value) const noexcept;

    // Shows the name of the current value; a value without a name leaves the label alone.
    void refreshLabel();

    const juce::Label& getValueLabel() const noexcept { return valueLabel; }
    const NamedCodes& getValueCodes() const noexcept { return valueCodes; }

    void valueChanged() override;
    void resized() override;

private:
    void initLabel (const juce::String& firstName);

    std::vector<juce::String> valueNames;
    NamedCodes valueCodes;
    const bool usesCodes;
    juce::Label valueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BricSliderContinuous)
};

// A hidden slider that keeps one menu-driven parameter attached, so that the panel hears
// every change of it (host automation, a restored state) as a slider change.
class BricParam : public juce::Slider
{
public:
    BricParam (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~BricParam() override;

    const juce::String& getParameterID() const noexcept { return parameterID; }

private:
    const juce::String parameterID;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BricParam)
};

// A display button of the reverb panels: its text in `textColour`, no fill, and an outline in
// `outline` (transparent for none). `look` draws it: the toolkit's plain look, which fills with
// the button's own colour, where the program's look would draw its button face. The look must
// outlive the button.
void styleDisplayButton (juce::TextButton& button, juce::Colour textColour, juce::Colour outline,
                         juce::LookAndFeel& look);
