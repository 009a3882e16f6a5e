/*
 * Draws the toggle state as one of two embedded faces, scaled with the button's height, and fits
 * the text into the width left beside it.
 */
#include "panels/framework/RadioButton.h"

#include "panels/framework/ProjectImages.h"

RadioButton::RadioButton (const juce::String& buttonText)
    : juce::ToggleButton (buttonText)
{
}

juce::Image RadioButton::getOnImage()
{
    return projectImages::byFileName ("radio_on.png");
}

juce::Image RadioButton::getOffImage()
{
    return projectImages::byFileName ("radio_off.png");
}

void RadioButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto h = (float) getHeight();
    const auto w = getWidth();
    // The face grows with the height up to a limit: a height of 16 gives s = 12, t = 13.2 and a
    // side of 11.2 at y = 2.4, with the text at x = 25. From a height of 20 on, s stays 15.
    const float s = juce::jmin (15.0f, 0.75f * h);
    const float t = 1.1f * s;
    const float side = juce::jmax (0.0f, t - 2.0f);

    g.drawImage (getToggleState() ? getOnImage() : getOffImage(), { 5.0f, (h - t) * 0.5f + 1.0f, side, side },
                 juce::RectanglePlacement::stretchToFit);

    // The button's own text colour when it has one, else the look and feel's.
    g.setColour (findColour (juce::ToggleButton::textColourId));

    if (! isEnabled())
        g.setOpacity (0.5f);

    g.setFont (14.0f);

    const int r = juce::roundToInt (t);
    g.drawFittedText (getButtonText(), r + 12, 0, juce::jmax (0, juce::jmax (0, w - r - 12) - 2), getHeight(),
                      juce::Justification::centredLeft, 10);
}
