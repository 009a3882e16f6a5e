/*
 * Draws a filmstrip knob and writes its value beneath it, either as a name from a list or as a
 * number with a unit. The constructor used fixes that choice, sets the range and puts in a
 * starting text, which valueChanged later replaces. Painting and layout both branch on hasCaption,
 * so their offsets must be changed together.
 */
#include "panels/special/M5000Widgets.h"

#include "panels/framework/ImageRoots.h"

#include <cmath>

namespace
{
const juce::String smallPanelImage ("TC_M5000/small_panel.jpg");

// Value v later picks text v by position, so the order of the list matters; the second half of
// each entry is not kept.
juce::StringArray textsOf (const M5000ValueNameList& list)
{
    juce::StringArray texts;

    for (const auto& entry : list)
        texts.add (entry.first);

    return texts;
}
} // namespace

M5000SliderContinuous::M5000SliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                              const juce::String& imageName, const juce::String& caption,
                                              const juce::String& unit, std::uint16_t number, int minimum, int maximum,
                                              float valueDivisor)
    : SliderCustom (state, id, imageName, numFrames),
      unitText (unit),
      usesNames (false),
      parameterNumber (number),
      divisor (valueDivisor)
{
    initLabels (caption);
    setRange (minimum, maximum, 1.0);
    valueLabel.setText ("0" + unitText, juce::dontSendNotification);
}

M5000SliderContinuous::M5000SliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                              const juce::String& imageName, const M5000ValueNameList& names,
                                              const juce::String& caption, std::uint16_t number, int minimum,
                                              int maximum)
    : SliderCustom (state, id, imageName, numFrames),
      valueNames (textsOf (names)),
      usesNames (true),
      parameterNumber (number),
      divisor (1.0f)
{
    initLabels (caption);
    setRange (minimum, maximum, 1.0);
    // StringArray returns an empty string for an index past its end, so an empty list gives a
    // blank label.
    valueLabel.setText (valueNames[0], juce::dontSendNotification);
}

void M5000SliderContinuous::initLabels (const juce::String& caption)
{
    setSize (90, 88);

    for (auto* label : { &captionLabel, &valueLabel })
    {
        label->setFont (juce::Font (14.0f));
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setJustificationType (juce::Justification::centred);
        // Lets clicks and drags that start on a label reach the knob beneath.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    captionLabel.setText (caption, juce::dontSendNotification);
    changed = false;
}

int M5000SliderContinuous::getShownFrame() const
{
    const auto span = getMaximum() - getMinimum();

    // An empty range would divide by zero; written this way round, the test also catches a NaN
    // span.
    if (! (span > 0.0))
        return -1;

    // The minimum maps to frame 0 and the maximum to the last frame; in a range of 10 to 30, value
    // 20 lands halfway.
    const auto index = std::round ((getValue() - getMinimum()) / span * (numFrames - 1));
    return index >= 0.0 && index < numFrames ? (int) index : -1;
}

void M5000SliderContinuous::paint (juce::Graphics& g)
{
    g.setOpacity (widgetOpacity (*this));
    const auto index = getShownFrame();

    if (hasCaption())
    {
        // The panel picture goes first because the knob frame is drawn over it; it still appears
        // when no frame can be shown.
        g.drawImageAt (images::loadEquipmentImage (smallPanelImage), 0, 0);

        if (index >= 0)
            g.drawImageAt (strip.frame (index), 4, 12);
    }
    else if (index >= 0)
    {
        g.drawImageAt (strip.frame (index), 0, 6);
    }
}

void M5000SliderContinuous::resized()
{
    if (hasCaption())
    {
        // The strip is painted at y 12, so a 60-pixel frame ends at 72 and the label, starting at
        // 65, overlaps its last 7 pixels.
        valueLabel.setBounds (3, getFrameHeight() + 5, 60, 15);
        captionLabel.setBounds (3, 0, getFrameWidth(), 20);
    }
    else
    {
        valueLabel.setBounds (3, getFrameHeight(), 60, 15);
    }
}

void M5000SliderContinuous::valueChanged()
{
    const auto v = (int) getValue();

    if (usesNames)
    {
        // A value without a name leaves the previous text standing.
        if (v >= 0 && v < valueNames.size())
            valueLabel.setText (valueNames[v], juce::dontSendNotification);

        return;
    }

    // With divisor 10, 25 shows as "2.5" and 20 as "2", since %g drops trailing zeros. Divisor 1
    // avoids %g, which keeps six significant digits and would turn 1234567 into an exponent form.
    const auto number = divisor != 1.0f ? juce::String::formatted ("%g", (double) ((float) v / divisor))
                                        : juce::String (v);
    valueLabel.setText (number + " " + unitText, juce::dontSendNotification);
}
