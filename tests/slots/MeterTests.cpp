// The slot level meters: the level mapping, the painted bar and lamp, and the meter panels'
// forms, layouts and feeding from the session's link levels.

#include "panels/framework/MeterComp.h"
#include "tests/slots/SlotFixture.h"

#include <cmath>
#include <limits>

using namespace tessivox::test;

namespace
{
// Compares the whole ARGB value, so only opaque black matches. A pixel that was not painted has
// alpha 0 and fails, which lets the tests tell an unlit row from the bare gap.
bool isBlack (juce::Colour c) { return c.getARGB() == 0xff000000; }
} // namespace

TEST (MeterComp, LevelMapping)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // `in` is a linear gain and `shown` the fraction of the bar. Between the clamps the expected
    // value is (40 + dB + 3.0103) / 40: 0.5 is -6.02 dB, which gives 36.99 / 40, about 0.925. An
    // input of 0.7079 is -3.0 dB, so the offset lifts it just past 0 dB and it clamps to 1. NaN
    // must come out as 0, while positive infinity counts as full scale.
    struct Case { float in, shown; };
    const Case cases[] = {
        { 0.0f, 0.0f }, { -1.0f, 0.0f }, { nan, 0.0f }, { -inf, 0.0f }, { 1.0e-30f, 0.0f },
        { 0.00707f, 0.0f },                                   // at or below -40 dB after the offset
        { 1.0f, 1.0f }, { 0.7079f, 1.0f }, { inf, 1.0f }, { std::numeric_limits<float>::max(), 1.0f },
        { 0.5f, (40.0f + 20.0f * std::log10 (0.5f) + 3.0103f) / 40.0f },   // about 0.925
        { std::pow (10.0f, -23.0103f / 20.0f), 0.5f },                     // -20 dB shown
    };

    for (const auto& c : cases)
        EXPECT_NEAR (MeterComp::toDisplayLevel (c.in), c.shown, 1.0e-4f) << c.in;
}

TEST (MeterComp, PaintsLampGapAndBarFromTheBottom)
{
    MeterComp meter;
    // The height of 211 fixes every row checked below: the bar fills rows 6 to 210, 205 rows in
    // all.
    meter.setBounds (0, 0, 5, 211);

    // The inverse of the mapping: -23.0103 dB plus the 3.0103 offset is -20 dB, half of the 40 dB
    // range.
    meter.setLevel (std::pow (10.0f, -23.0103f / 20.0f));   // shown level 0.5
    ASSERT_NEAR (meter.getLevel(), 0.5f, 1.0e-5f);

    auto image = snapshot (meter);
    EXPECT_TRUE (isBlack (image.getPixelAt (2, 0)));          // lamp off
    EXPECT_EQ (image.getPixelAt (2, 4).getAlpha(), 0);        // the gap is not painted
    EXPECT_EQ (image.getPixelAt (2, 5).getAlpha(), 0);

    // 102 unlit rows below the gap, then the lower part of the gradient down to green.
    EXPECT_TRUE (isBlack (image.getPixelAt (2, 6)));
    // Half of 205 rows is 102.5. Rows 6 to 107 are the 102 unlit ones, so 108 is the first lit
    // row; a change in rounding shows up at this pair.
    EXPECT_TRUE (isBlack (image.getPixelAt (2, 107)));
    EXPECT_FALSE (isBlack (image.getPixelAt (2, 108)));
    const auto bottom = image.getPixelAt (2, 210);
    EXPECT_GT (bottom.getGreen(), bottom.getRed());

    // An image keeps the state it was taken in, so each change of level or clip needs a new
    // snapshot before pixels are read.
    meter.setClip (true);
    image = snapshot (meter);
    EXPECT_EQ (image.getPixelAt (2, 1).getARGB(), 0xffb60000u);

    meter.setLevel (0.0f);
    meter.setClip (false);
    image = snapshot (meter);
    EXPECT_TRUE (isBlack (image.getPixelAt (2, 2)));
    EXPECT_TRUE (isBlack (image.getPixelAt (2, 210)));

    // At full level the topmost bar row is lit and shows the upper end of the gradient.
    meter.setLevel (1.0f);
    image = snapshot (meter);
    EXPECT_EQ (image.getPixelAt (2, 6).getARGB(), 0xffffbe48u);
}

//==============================================================================
TEST_F (SlotTest, MeterPanelFormsAndLayouts)
{
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, monoDevice }, { chainDevice, chainDevice },
                 { monoDevice, otherStereo } });

    struct Shown { bool left, right; int leftX, rightX; };
    // Sets the size first, because the x positions are only meaningful once the panel has laid out
    // its meters.
    auto shown = [] (MeterPanelComp& panel)
    {
        panel.setBounds (0, 0, 15, 123);
        return Shown { panel.getLeftMeter().isVisible(), panel.getRightMeter().isVisible(),
                       panel.getLeftMeter().getX(), panel.getRightMeter().getX() };
    };

    SingleMeterPanelComp stereo (0, session(), rack().getChild (0));
    SingleMeterPanelComp mono (1, session(), rack().getChild (1));
    SingleMeterPanelComp chain (2, session(), rack().getChild (2));
    // The fourth slot pairs a one-channel device with a stereo one, and the dual form still shows
    // both meters.
    DualMeterPanelComp dual (3, session(), rack().getChild (3));

    const auto s = shown (stereo), m = shown (mono), c = shown (chain), d = shown (dual);
    EXPECT_TRUE (s.left && s.right);
    EXPECT_EQ (s.leftX, 3);
    EXPECT_EQ (s.rightX, 9);
    EXPECT_TRUE (m.left);
    EXPECT_FALSE (m.right);
    EXPECT_EQ (m.leftX, 6);
    EXPECT_FALSE (c.left || c.right);
    EXPECT_TRUE (d.left && d.right);
    EXPECT_EQ (d.rightX, 9);
    EXPECT_EQ (stereo.getLeftMeter().getBounds(), juce::Rectangle<int> (3, 0, 4, 123));

    // The rack's entries use indices 0 to 3, so 4 is the link after the last device.
    OutputMeterPanelComp output (4, session());
    const auto o = shown (output);
    EXPECT_TRUE (o.left && o.right);

    // A processor with one output channel shows one centred output meter.
    session().setNumChannels (2, 1);
    // Built after the channel change, so its form comes from the new count; the earlier `output`
    // panel is not checked again.
    OutputMeterPanelComp single (4, session());
    const auto o1 = shown (single);
    EXPECT_TRUE (o1.left);
    EXPECT_FALSE (o1.right);
    EXPECT_EQ (o1.leftX, 6);
}

TEST_F (SlotTest, MeterPanelsShowLevelsOnlyWhilePlaying)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    SingleMeterPanelComp panel (0, session(), rack().getChild (0));
    // One past the last valid index of the level map.
    OutputMeterPanelComp beyond (LinkLevelMap::numSlots, session());

    setLevels (0, 1.0f, 0.5f, true, false);
    // Fills the last valid entry with full levels, so an index clamped into the map would show 1
    // on `beyond` instead of the expected 0.
    setLevels (LinkLevelMap::numSlots - 1, 1.0f, 1.0f, true, true);

    panel.updateLevels();
    EXPECT_EQ (panel.getLeftMeter().getLevel(), 0.0f);
    EXPECT_FALSE (panel.getLeftMeter().isClip());

    // Runs a block at once, so the session already reports playing when the panels read their
    // levels. Meters change only through `updateLevels`, hence the call after each change of
    // transport.
    play (true);
    panel.updateLevels();
    beyond.updateLevels();
    EXPECT_EQ (panel.getLeftMeter().getLevel(), 1.0f);
    EXPECT_NEAR (panel.getRightMeter().getLevel(), 0.925f, 1.0e-3f);
    EXPECT_TRUE (panel.getLeftMeter().isClip());
    EXPECT_FALSE (panel.getRightMeter().isClip());
    EXPECT_EQ (beyond.getLeftMeter().getLevel(), 0.0f);   // past the map: zeros

    // Between playbacks the feeding drives the meters to zero and clears the lamps.
    play (false);
    // No new levels were set since the start, so the zero here comes from the stopped transport
    // and not from a quiet link.
    panel.updateLevels();
    EXPECT_EQ (panel.getLeftMeter().getLevel(), 0.0f);
    EXPECT_FALSE (panel.getLeftMeter().isClip());
}
