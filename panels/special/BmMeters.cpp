/*
 * Draws one channel's level or gain reduction from numbers held by its ballistics object. New
 * readings go in through setLevels or setValue, which ask for a repaint when the ballistics report
 * a change, and paint reads the results back without altering them. resized passes the geometry
 * on, so it has to run before the computed positions fit the component.
 */
#include "panels/special/BmMeters.h"

namespace
{
const juce::Colour levelColour (0x9948FFFFu);        // cyan brightened, translucent
const juce::Colour overColour (0x99FF0000u);
const juce::Colour peakColour (0xFFFFFFFFu);
const juce::Colour markerColour (0xFFFFFF00u);
const juce::Colour reductionColour (0x99FFFF00u);
} // namespace

BMLevelMeter::BMLevelMeter (bool isLeftOfPair)
    : leftOfPair (isLeftOfPair)
{
    valueLabel.setFont (juce::Font (10.0f, juce::Font::plain));
    valueLabel.setJustificationType (juce::Justification::horizontallyCentred);
    valueLabel.setText ("---", juce::dontSendNotification);
    addAndMakeVisible (valueLabel);
}

void BMLevelMeter::resized()
{
    // The left meter's bar is shifted 10 pixels, one bar width, towards its partner.
    barX = leftOfPair ? 15 : 5;
    valueLabel.setBounds (0, getHeight() - labelHeight, getWidth(), labelHeight);

    const auto barTop = lampHeight + 1;
    // The bar starts one pixel under the lamp and ends two above the label: a height of 129 gives
    // top 7 and length 100, so it ends at 107 and the label starts at 109.
    ballistics.setLayout (barTop, getHeight() - labelHeight - barTop - 2);
}

void BMLevelMeter::setLevels (float level, float over)
{
    // Must be a copy: getLabelText returns a reference to the member that update rewrites, so a
    // reference would compare equal to itself and the label would stay stale.
    const auto shownBefore = ballistics.getLabelText();

    if (ballistics.update (level, over))
    {
        if (ballistics.getLabelText() != shownBefore)
            valueLabel.setText (ballistics.getLabelText(), juce::dontSendNotification);

        repaint();
    }
}

void BMLevelMeter::setGainMarker (float gainDb)
{
    ballistics.setGainMarker (gainDb);
    repaint();
}

void BMLevelMeter::paint (juce::Graphics& g)
{
    const auto x = static_cast<float> (barX);
    const auto width = static_cast<float> (barWidth);

    g.setColour (levelColour);
    g.fillRect (x, ballistics.getBarY(), width, ballistics.getBarHeight());

    if (ballistics.isOverLit())
    {
        g.setColour (overColour);
        g.fillRect (x, 0.0f, width, static_cast<float> (lampHeight));
    }

    // Zero is the position before any layout, when there is no line to show.
    if (ballistics.getPeakY() > 0)
    {
        const auto y = static_cast<float> (ballistics.getPeakY());
        g.setColour (peakColour);
        g.drawLine (x, y, x + width, y, 2.0f);
    }

    // Drawn last, so the marker stays visible where it meets the peak line.
    if (ballistics.hasGainMarker())
    {
        const auto y = static_cast<float> (ballistics.getGainMarkerY());
        g.setColour (markerColour);
        g.drawLine (x, y, x + width, y, 2.0f);
    }
}

//==============================================================================
BMGainReductionMeter::BMGainReductionMeter (bool isLeftOfPair)
    : leftOfPair (isLeftOfPair)
{
}

void BMGainReductionMeter::resized()
{
    barX = leftOfPair ? 15 : 5;
    // This empties the bar and keeps the stored value, so the bar reappears when a different
    // reading arrives.
    ballistics.setHeight (getHeight());
}

void BMGainReductionMeter::setValue (float reductionDb)
{
    if (ballistics.update (reductionDb))
        repaint();
}

void BMGainReductionMeter::paint (juce::Graphics& g)
{
    g.setColour (reductionColour);
    // The bar is anchored at y 0 and grows downwards, as its height is the only thing that
    // changes.
    g.fillRect (static_cast<float> (barX), 0.0f, 10.0f, ballistics.getBarHeight());
}
