/*
 * Checks the meter scale and the two ballistics classes built on it, without any component or
 * timer. The scale turns a key, 100 per dB, into a fraction of the bar's height, steeper near the
 * top than at the lower end. The level meter has to be laid out first and is then fed one level
 * and one over value per update; its smoothing, peak hold and label depend on the number of
 * updates, not on time. The gain reduction bar uses the same scale but grows downwards from the
 * top.
 */
#include "panels/special/BmMeterScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Gives the exact bits for comparison, where EXPECT_FLOAT_EQ would accept neighbouring values.
// Copying with memcpy is the defined way to read a float's bytes as an integer.
std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

BmLevelBallistics laidOut()
{
    BmLevelBallistics meter;
    meter.setLayout (7, 200);   // a meter of height 229
    return meter;
}

// Lets the smoothed level fall below the level, then shows it with the instant attack.
void showLevel (BmLevelBallistics& meter, float level)
{
    // A level at or above the smoothed one is taken over at once, a lower one only approached, so
    // the meter must fall first. The loop ends only for levels above -150, which the smoothed
    // level approaches but does not pass.
    while (meter.getSmoothedLevel() >= level)
        meter.update (-150.0f, 0.0f);

    meter.update (level, 0.0f);
}
} // namespace

TEST (BmMeterScale, PiecesAndTheirJoins)
{
    EXPECT_EQ (bitsOf (bmmeter::releaseCoefficient), 0x3D0669D9u);

    EXPECT_EQ (bmmeter::fraction (0), 0.0f);
    EXPECT_FLOAT_EQ (bmmeter::fraction (200), 0.25f);
    EXPECT_EQ (bmmeter::fraction (400), 0.5f);
    EXPECT_EQ (bmmeter::fraction (600), 0.625f);
    EXPECT_EQ (bmmeter::fraction (1200), 0.875f);
    EXPECT_EQ (bmmeter::fraction (2400), 1.0000004f);
    // Outside 0 to 2400 the fraction is 0, the same as at the top, so a caller has to handle
    // levels below -24 dB itself.
    EXPECT_EQ (bmmeter::fraction (2401), 0.0f);
    EXPECT_EQ (bmmeter::fraction (-1), 0.0f);

    // Strictly rising over the whole range, so no join between two pieces has a step back or a
    // flat spot.
    for (int k = 1; k <= bmmeter::maxKey; ++k)
        ASSERT_GT (bmmeter::fraction (k), bmmeter::fraction (k - 1)) << k;
}

TEST (BmLevelBallistics, FullScaleAndTheLabelRanges)
{
    auto meter = laidOut();
    EXPECT_EQ (meter.getBarHeight(), 0.0f);   // laying out empties the bar

    meter.update (1.5f, 0.0f);
    EXPECT_EQ (meter.getLabelText(), "1.5");
    // Above 0 dB the bar stays at its full 200 px from y 7, while the label still shows the real
    // level.
    EXPECT_EQ (meter.getBarY(), 7.0f);
    EXPECT_EQ (meter.getBarHeight(), 200.0f);
    EXPECT_EQ (meter.getPeak(), 0.0f);   // the peak never rises above 0 dB

    // -4 dB: the bar starts half way down and reaches the lower end.
    showLevel (meter, -4.0f);
    EXPECT_EQ (meter.getLabelText(), "-4.0");
    // -4 dB is key 400, fraction 0.5: 7 + 0.5 * 200 = 107, which leaves 100 px of bar below.
    EXPECT_FLOAT_EQ (meter.getBarY(), 107.0f);
    EXPECT_FLOAT_EQ (meter.getBarHeight(), 100.0f);

    // Between -40 and -24 the number shows over an empty bar; at -40 and below "---".
    showLevel (meter, -30.0f);
    EXPECT_EQ (meter.getLabelText(), "-30.0");
    EXPECT_EQ (meter.getBarHeight(), 0.0f);

    showLevel (meter, -40.0f);
    EXPECT_EQ (meter.getLabelText(), "---");
    EXPECT_EQ (meter.getBarHeight(), 0.0f);
}

TEST (BmLevelBallistics, ReleaseAndPeakHold)
{
    auto meter = laidOut();
    meter.update (0.0f, 0.0f);
    const int fullPeakY = meter.getPeakY();

    float expected = 0.0f;

    for (int update = 1; update <= 60; ++update)
    {
        meter.update (-60.0f, 0.0f);
        // The same release step as the meter's, repeated here: each update moves the level by
        // about 3.3 % of the remaining distance, so the first goes from 0 to about -1.97 dB.
        expected += (-60.0f - expected) * bmmeter::releaseCoefficient;
        ASSERT_FLOAT_EQ (meter.getSmoothedLevel(), expected) << update;

        if (update <= 20)
        {
            ASSERT_EQ (meter.getPeak(), 0.0f) << update;
        }
    }

    // Held for 20 updates, then 0.1 dB per update for 20, then 0.2 dB per update.
    EXPECT_NEAR (meter.getPeak(), -(20 * 0.1f + 20 * 0.2f), 1e-4);
    // y grows downwards, so a lower peak has a larger y.
    EXPECT_GT (meter.getPeakY(), fullPeakY);
}

TEST (BmLevelBallistics, QuietPeakSettlesAtTheLowerEnd)
{
    auto meter = laidOut();

    // One update more than the hold of 20, so the peak has just been released. It stops at -24 dB,
    // the end of the scale, although the level is -60.
    for (int update = 1; update <= 21; ++update)
        meter.update (-60.0f, 0.0f);

    EXPECT_EQ (meter.getPeak(), -24.0f);
    EXPECT_EQ (meter.getPeakY(), 7 + 200);
}

TEST (BmLevelBallistics, OverLampOnlyAtExactlyOne)
{
    auto meter = laidOut();

    // These values come before the exact 1.0, so the lamp is still dark when they are tried.
    for (float over : { 0.99f, 2.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        meter.update (-10.0f, over);
        EXPECT_FALSE (meter.isOverLit()) << over;
    }

    meter.update (-10.0f, 1.0f);
    EXPECT_TRUE (meter.isOverLit());
}

TEST (BmLevelBallistics, NonFiniteLevelsCountAsSilence)
{
    auto meter = laidOut();
    // A NaN that got into the smoothed level would stay there, because every later step computes
    // from the previous value.
    meter.update (std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_TRUE (std::isfinite (meter.getSmoothedLevel()));
    EXPECT_LT (meter.getSmoothedLevel(), 0.0f);

    meter.update (std::numeric_limits<float>::infinity(), 0.0f);
    // Infinity followed by minus infinity would give infinity minus infinity in the smoothing,
    // which is NaN.
    meter.update (-std::numeric_limits<float>::infinity(), 0.0f);
    EXPECT_TRUE (std::isfinite (meter.getSmoothedLevel()));

    // A real level afterwards shows at once.
    meter.update (-3.0f, 0.0f);
    EXPECT_EQ (meter.getLabelText(), "-3.0");
    EXPECT_EQ (meter.getSmoothedLevel(), -3.0f);
}

TEST (BmLevelBallistics, GainMarker)
{
    auto meter = laidOut();
    meter.setGainMarker (0.0f);
    // The marker's key is 300 plus 100 per dB, so 0 dB gives 300 and 20 dB gives 2300.
    EXPECT_EQ (meter.getGainMarkerKey(), 300);
    EXPECT_TRUE (meter.hasGainMarker());
    meter.setGainMarker (20.0f);
    EXPECT_EQ (meter.getGainMarkerKey(), 2300);
    meter.setGainMarker (-2.8f);
    EXPECT_FALSE (meter.hasGainMarker());
    meter.setGainMarker (1.0f);   // -4 dB on the scale: half way
    EXPECT_EQ (meter.getGainMarkerY(), 107);
}

TEST (BmGainReductionBallistics, HangsFromTheTop)
{
    BmGainReductionBallistics bar;
    bar.setHeight (200);

    // update returns whether the value changed. A reduction of 4 dB is key 400, half of the 200
    // px.
    EXPECT_TRUE (bar.update (4.0f));
    EXPECT_FLOAT_EQ (bar.getBarHeight(), 100.0f);
    EXPECT_TRUE (bar.update (24.0f));
    EXPECT_EQ (bar.getBarHeight(), 200.0f);
    // A negative reduction counts as 0 and empties the bar; sending it again changes nothing.
    EXPECT_TRUE (bar.update (-1.0f));
    EXPECT_EQ (bar.getBarHeight(), 0.0f);
    EXPECT_FALSE (bar.update (-1.0f));

    // Laying out empties the bar; an unchanged value leaves it empty.
    bar.update (4.0f);
    bar.setHeight (200);
    // The comparison is with the last value, which survives setHeight, so the bar stays empty
    // until another value arrives.
    EXPECT_FALSE (bar.update (4.0f));
    EXPECT_EQ (bar.getBarHeight(), 0.0f);

    bar.update (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (bar.getValue(), 0.0f);
    // NaN is stored as 0. Kept as NaN it would differ from itself and report a change on every
    // update.
    EXPECT_FALSE (bar.update (std::numeric_limits<float>::quiet_NaN()));
}
