/*
 * Turns meter readings in dB into bar heights, line positions and label text, without drawing. A
 * reading is cleaned of non-finite values, converted to a key in hundredths of a dB and looked up
 * in a table that gives its position along the bar. The level meter keeps two separate states per
 * refresh, a smoothed level for bar and label and a peak that follows the raw level. Layout must
 * be set before positions mean anything, and it empties the bars until an update reports a new
 * value.
 */
#include "panels/special/BmMeterScale.h"

#include <cmath>

namespace bmmeter
{
namespace
{
// The four linear pieces, with the constants as the device's manual gives them (decimal
// literals, not exact fractions: key 2400 reads 1.0000004).
std::array<float, maxKey + 1> makeScale() noexcept
{
    // Each piece starts where the one before it ends: key 500 gives 0.5 + 100 * 0.000625 = 0.5625,
    // and key 900 gives 0.625 + 300 * 0.000416667, about 0.75. The mix of float and double decides
    // the last bits, so regrouping the casts can change the values.
    std::array<float, maxKey + 1> scale {};

    for (int k = 0; k <= maxKey; ++k)
    {
        float f;

        if (k < 400)
            f = static_cast<float> (k) * 0.00125f;
        else if (k < 600)
            f = static_cast<float> (0.5 + static_cast<double> (static_cast<float> (k - 400) * 0.000625f));
        else if (k < 1200)
            f = static_cast<float> (0.625 + static_cast<double> (static_cast<float> (k - 600) * 0.000416667f));
        else
            f = static_cast<float> (0.875 + static_cast<double> (k - 1200) * 0.000104167);

        scale[static_cast<std::size_t> (k)] = f;
    }

    return scale;
}
} // namespace

float fraction (int key) noexcept
{
    // Built on the first call and shared by later ones; C++ makes this initialisation thread-safe.
    static const auto scale = makeScale();

    if (key < 0 || key > maxKey)
        return 0.0f;

    return scale[static_cast<std::size_t> (key)];
}

int keyOf (float hundredthsOfDb) noexcept
{
    if (! std::isfinite (hundredthsOfDb))
        return 0;

    // Clamping before the cast keeps the value within int, since converting an out-of-range float
    // is undefined.
    return static_cast<int> (std::round (juce::jlimit (-1.0e6f, 1.0e6f, hundredthsOfDb)));
}

float sanitiseLevel (float level) noexcept
{
    if (! std::isfinite (level))
        return silenceDb;

    return juce::jlimit (silenceDb, -silenceDb, level);
}
} // namespace bmmeter

//==============================================================================
void BmLevelBallistics::setLayout (int newBarTop, int newBarLength) noexcept
{
    barTop = newBarTop;
    barLength = newBarLength;
    barY = 8.0f;
    barHeight = 0.0f;
    // A peak that has been placed is moved to the new geometry; before that the line rests at the
    // bottom of the bar.
    peakY = peakPlaced ? lineYFor (peak) : barTop + barLength;
}

int BmLevelBallistics::lineYFor (float dB) const noexcept
{
    // With barTop 7 and barLength 100, -4 dB is key 400, fraction 0.5, and gives y 57. Fractions
    // of a pixel are cut off.
    return static_cast<int> (static_cast<float> (barLength) * bmmeter::fraction (bmmeter::keyOf (-dB * 100.0f))
                             + static_cast<float> (barTop));
}

bool BmLevelBallistics::update (float level, float newOver) noexcept
{
    level = bmmeter::sanitiseLevel (level);
    // NaN compares unequal to everything, so letting it through would report a change on each
    // refresh.
    newOver = std::isfinite (newOver) ? newOver : 0.0f;
    bool changed = false;

    // Smoothing: instant attack, one-pole release.
    if (level > smoothedLevel)
        smoothedLevel = level;
    else
        smoothedLevel += (level - smoothedLevel) * bmmeter::releaseCoefficient;

    // Exact comparison is enough: once the level stops moving, bar and label need no work. The
    // start values, 0 smoothed and -24 displayed, make the first refresh count as a change.
    if (smoothedLevel != displayedLevel)
    {
        const auto s = smoothedLevel;
        displayedLevel = s;

        if (s <= -40.0f)
        {
            barHeight = 0.0f;
            labelText = "---";
        }
        else
        {
            // Between -40 and -24 dB the bar is empty but the label still shows the number. This
            // case must come before the lookup, because a key above 2400 reads as fraction 0 and
            // would fill the bar.
            if (s <= -24.0f)
            {
                barHeight = 0.0f;
            }
            else if (s >= 0.0f)
            {
                barY = static_cast<float> (barTop);
                barHeight = static_cast<float> (barLength);
            }
            else
            {
                // The bottom edge stays put while the top moves. At -6 dB, with barTop 7 and
                // barLength 100, f is 0.625, so the bar starts at 69.5 and is 37.5 high, ending at
                // 107.
                const auto f = bmmeter::fraction (bmmeter::keyOf (-s * 100.0f));
                barY = static_cast<float> (barLength) * f + static_cast<float> (barTop);
                barHeight = (1.0f - f) * static_cast<float> (barLength);
            }

            labelText = juce::String::formatted ("%02.1f", static_cast<double> (s));
        }

        changed = true;
    }

    // Peak hold follows the raw level.
    if ((level <= -24.0f && peak == -24.0f) || (level >= 0.0f && peak == 0.0f))
    {
        // The peak already sits at the end of the scale that the level is at or beyond, so there
        // is nothing to move and the hold starts afresh.
        holdCount = 0;
    }
    else if (level > peak)
    {
        peak = juce::jmin (level, 0.0f);
        holdCount = 0;
        peakY = lineYFor (peak);
        peakPlaced = true;
        changed = true;
    }
    else
    {
        // The peak holds for 20 refreshes, falls 0.1 dB on each of the next 20 and 0.2 dB from the
        // 41st on. A level equal to the peak also counts here, so under a steady level the line
        // dips by one step and is then raised again.
        ++holdCount;
        float drop = 0.0f;

        if (holdCount > 40)
            drop = 0.2f;
        else if (holdCount > 20)
            drop = 0.1f;

        if (drop > 0.0f)
        {
            // The clamp lands on exactly -24, which the equality test at the top of this chain
            // needs in order to recognise a peak at rest.
            peak = juce::jmax (peak - drop, -24.0f);
            peakY = lineYFor (peak);
            peakPlaced = true;
            changed = true;
        }
    }

    if (newOver != over)
    {
        over = newOver;
        changed = true;
    }

    return changed;
}

void BmLevelBallistics::setGainMarker (float gainDb) noexcept
{
    // The key grows with the gain, so the marker moves down as gain rises: 1 dB gives key 400,
    // half way, and 6 dB gives 900, three quarters down. Below about -2.7 dB the key falls under
    // 30 and the marker is hidden; a non-finite gain hides it too.
    const auto hundredths = (static_cast<double> (gainDb) + 3.0) * 100.0;
    gainMarkerKey = std::isfinite (hundredths) ? static_cast<int> (std::round (juce::jlimit (-1.0e6, 1.0e6, hundredths)))
                                               : 0;
}

int BmLevelBallistics::getGainMarkerY() const noexcept
{
    return static_cast<int> (static_cast<float> (barLength) * bmmeter::fraction (gainMarkerKey)
                             + static_cast<float> (barTop));
}

//==============================================================================
void BmGainReductionBallistics::setHeight (int componentHeight) noexcept
{
    height = componentHeight;
    barHeight = 0.0f;
}

bool BmGainReductionBallistics::update (float reductionDb) noexcept
{
    // Without this a NaN would never equal the stored value and would force a repaint on each
    // refresh.
    if (! std::isfinite (reductionDb))
        reductionDb = 0.0f;

    if (reductionDb == value)
        return false;

    value = reductionDb;

    // Both ends are handled before the lookup, since a key past 2400 reads as 0 and would empty
    // the bar at 25 dB. In between, 4 dB fills half the height.
    if (value <= 0.0f)
        barHeight = 0.0f;
    else if (value >= 24.0f)
        barHeight = static_cast<float> (height);
    else
        barHeight = static_cast<float> (height) * bmmeter::fraction (bmmeter::keyOf (value * 100.0f));

    return true;
}
