#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The BM_LIM2 limiter's meters: the non-linear dB scale they share and the ballistics of
// the level meter (instant attack, slow release, peak hold) and of the gain-reduction bar.
// Pure arithmetic; the components in BmMeters.h draw what these compute.

namespace bmmeter
{
// Keys are hundredths of a dB below 0 dB (0 to 2400). The fraction is the position along
// the bar from its top (0) to its bottom (1): -4 dB sits half way, -6 dB at five eighths,
// -12 dB at seven eighths, -24 dB at the end. A key outside the table reads as 0.
constexpr int maxKey = 2400;
float fraction (int key) noexcept;

// Rounds a dB amount (single precision, halves away from zero) to a key.
int keyOf (float hundredthsOfDb) noexcept;

// The release of the smoothed level: a one-pole low-pass of about 0.18 Hz at 33.333
// updates per second (alpha = d / (1 + d), d = 2 pi 0.18 / 33.333), as the device's meters
// have it to the last bit: 0x3D0669D9.
constexpr float releaseCoefficient = 0.032815788f;

// Levels the server reports that are not finite count as silence; finite ones are kept
// within +-silenceDb so that the smoothed level stays finite.
constexpr float silenceDb = -200.0f;
float sanitiseLevel (float level) noexcept;
} // namespace bmmeter

// One channel's level meter: what the bar, the value label, the peak line and the over
// lamp show after each update.
class BmLevelBallistics
{
public:
    // The bar's extent in component pixels; laying out empties the bar.
    void setLayout (int barTop, int barLength) noexcept;

    // One refresh with the level in dB (0 = full scale) and the over flag (lit at exactly
    // 1.0). True when anything shown changed.
    bool update (float level, float over) noexcept;

    // The gain marker: the point 3 dB below the gain on the scale; no marker below key 30.
    void setGainMarker (float gainDb) noexcept;

    float getDisplayedLevel() const noexcept { return displayedLevel; }
    float getSmoothedLevel() const noexcept  { return smoothedLevel; }
    float getPeak() const noexcept           { return peak; }
    int getHoldCount() const noexcept        { return holdCount; }

    float getBarY() const noexcept      { return barY; }
    float getBarHeight() const noexcept { return barHeight; }
    int getPeakY() const noexcept       { return peakY; }
    bool isOverLit() const noexcept     { return over == 1.0f; }
    const juce::String& getLabelText() const noexcept { return labelText; }

    bool hasGainMarker() const noexcept { return gainMarkerKey >= 30; }
    int getGainMarkerKey() const noexcept { return gainMarkerKey; }
    int getGainMarkerY() const noexcept;

private:
    int lineYFor (float dB) const noexcept;

    int barTop = 0;
    int barLength = 0;
    float displayedLevel = -24.0f;
    float smoothedLevel = 0.0f;
    float peak = -23.9f;
    int holdCount = 0;
    float over = 0.0f;
    float barY = 8.0f;
    float barHeight = 0.0f;
    int peakY = 0;
    bool peakPlaced = false;
    int gainMarkerKey = 0;
    juce::String labelText { "---" };
};

// One channel's gain-reduction bar, hanging from the top edge.
class BmGainReductionBallistics
{
public:
    // Laying out empties the bar until the next change of value.
    void setHeight (int componentHeight) noexcept;

    // One refresh with the gain reduction in dB (positive). True when the bar changed.
    bool update (float reductionDb) noexcept;

    float getValue() const noexcept     { return value; }
    float getBarHeight() const noexcept { return barHeight; }

private:
    int height = 0;
    float value = 0.0f;
    float barHeight = 0.0f;
};
