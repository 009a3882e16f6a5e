#pragma once

#include "panels/framework/FilmstripWidgets.h"
#include "panels/special/tables/M5000Tables.h"

#include <cstdint>

// A knob of the TC_M5000 panel: a 90-frame filmstrip on a small panel picture, a caption above
// and a value label below. A numeric knob prints its value divided by a divisor and followed
// by a unit ("4.2 Sec", "25 %"); a named one shows entry v of its list. Its own range replaces
// the parameter's (X High stops at 200 while its parameter reaches 250).
class M5000SliderContinuous : public SliderCustom
{
public:
    static constexpr int numFrames = 90;
    static constexpr int labelStrip = 20;   // the knob is one frame high plus this

    M5000SliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           const juce::String& imageName, const juce::String& caption, const juce::String& unit,
                           std::uint16_t parameterNumber, int minimum, int maximum, float divisor);
    M5000SliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           const juce::String& imageName, const M5000ValueNameList& valueNames,
                           const juce::String& caption, std::uint16_t parameterNumber, int minimum, int maximum);

    std::uint16_t getParameterNumber() const noexcept { return parameterNumber; }
    bool hasCaption() const { return captionLabel.getText().isNotEmpty(); }
    const juce::Label& getValueLabel() const noexcept { return valueLabel; }

    // Set by every notified change of the knob's value; the panel sends and clears it.
    bool changed = false;

    int getShownFrame() const override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged() override;

private:
    void initLabels (const juce::String& caption);

    juce::Label captionLabel, valueLabel;
    const juce::String unitText;
    juce::StringArray valueNames;
    const bool usesNames;
    const std::uint16_t parameterNumber;
    const float divisor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (M5000SliderContinuous)
};
