/*
 * Turns an Item's peak arrays into one outline and strokes it. buildPath divides the view into one
 * or two lanes and addLane traces each of them; setWaveform keeps the result, and paint draws only
 * that stored path. The path is not rebuilt on a resize, so the view needs its final size before
 * setWaveform is called.
 */
#include "offline/WaveformComp.h"

#include <cmath>

namespace
{
const juce::Colour waveColour (229, 103, 40);

// The value at an index of a peak array; past its end (or no array) counts as 0.
double peakAt (const juce::Array<juce::var>* values, int index)
{
    return values != nullptr && juce::isPositiveAndBelow (index, values->size()) ? (double) values->getReference (index)
                                                                                : 0.0;
}

int nearestPlusTwo (int height, float share)
{
    return (int) std::lround ((float) height * share) + 2;
}

void addLane (juce::Path& path, const juce::Array<juce::var>* minima, const juce::Array<juce::var>* maxima,
              int centre, int scale, int columns)
{
    const auto point = [centre, scale] (double value)
    {
        // Pixel rows grow downwards, so a positive peak is subtracted to lie above the centre.
        return (float) ((double) centre - value * (double) scale);
    };

    const int first = WaveformComp::firstColumn;
    // Drawn before the checks below, so even empty arrays leave a point on the centre line and a
    // path that is not empty.
    path.startNewSubPath ((float) first, point (peakAt (maxima, first)));
    path.lineTo ((float) first, point (peakAt (minima, first)));

    if (columns <= first || minima == nullptr)
        return;

    // One array entry per pixel column, without scaling: entries beyond the view's width are left
    // out, and a shorter array ends the outline early.
    for (int i = first; i < minima->size() && i < columns; ++i)
    {
        path.lineTo ((float) i, point (peakAt (maxima, i)));
        path.lineTo ((float) i, point (peakAt (minima, i)));
    }
}
} // namespace

WaveformComp::WaveformComp()
{
    // Painting is cached in an image, so a change shows only after repaint().
    setBufferedToImage (true);
}

WaveformComp::~WaveformComp() = default;

juce::Path WaveformComp::buildPath (const juce::ValueTree& item, int width, int height)
{
    juce::Path outline;
    const auto* leftMin = item["left_min"].getArray();

    if (leftMin == nullptr)
        return outline;

    const auto* leftMax = item["left_max"].getArray();
    const auto* rightMin = item["right_min"].getArray();
    const auto* rightMax = item["right_max"].getArray();

    const int columns = juce::jmax (width - 6, 0);
    const int usable = juce::jmax (height - 6, 0);

    if (rightMin != nullptr)
    {
        // For height 100, usable is 94 and scale is (47 - 2) / 2 = 22. The centres are 24 + 2 = 26
        // and 71 + 2 = 73, so full-scale lanes cover 4 to 48 and 51 to 95 without touching.
        const int scale = (usable / 2 - 2) / 2;
        addLane (outline, leftMin, leftMax, nearestPlusTwo (usable, 0.25f), scale, columns);
        addLane (outline, rightMin, rightMax, nearestPlusTwo (usable, 0.75f), scale, columns);
    }
    else
    {
        addLane (outline, leftMin, leftMax, nearestPlusTwo (usable, 0.5f), usable / 2, columns);
    }

    return outline;
}

void WaveformComp::setWaveform (const juce::ValueTree& item)
{
    clearWaveform();
    path = buildPath (item, getWidth(), getHeight());
    repaint();
}

void WaveformComp::clearWaveform()
{
    // Taken before the path is tested, so another thread cannot clear it during a paint. The
    // message thread may take it again, as happens through setWaveform.
    const juce::MessageManagerLock mml;

    if (path.isEmpty())
        return;

    path.clear();
    repaint();
}

bool WaveformComp::isEmpty() const
{
    return path.isEmpty();
}

void WaveformComp::enablementChanged()
{
    setAlpha (isEnabled() ? 1.0f : 0.5f);
}

void WaveformComp::paint (juce::Graphics& g)
{
    g.setColour (waveColour.withAlpha (isInRange ? 1.0f : 0.4f));

    if (! path.isEmpty())
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colours::white);
    g.setFont (16.0f);

    if (! isInRange)
        g.drawText ("DAW playhead outside file range",
                    juce::Rectangle<int> (20, 20, juce::jmax (getWidth() - 40, 0), juce::jmax (getHeight() - 40, 0)),
                    juce::Justification::centred, true);
}
