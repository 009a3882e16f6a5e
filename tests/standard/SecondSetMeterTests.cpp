// The second set's meters of their own: the red lamps of FR_315, the LED ladders of RND_MBC, the
// brightness lamps of RND_MBT and AS_XL305R, what every meter of a device without values shows,
// and the bypass lamp of FA_TMEQ. The frames of each model's meters are in MeterRuleTests.cpp.

#include "tests/standard/MeterFixture.h"

#include "panels/framework/Lamps.h"
#include "panels/standard/SecondSetModels.h"

namespace tessivox::test
{
namespace
{
using SecondSetMeterTest = MeterTest;

// The lamp shows bits 16 to 23 of the value as its red, never below 128. Green and blue bits in
// the value have no effect, and neither NaN nor an infinity may brighten the lamp.
TEST_F (SecondSetMeterTest, Fr315LampsTakeTheirRedFromTheRedByte)
{
    auto panel = build ("FR_315", record ("FR_315", "FR_315_1", 1));
    auto& lamp = meterWidget<RGBIndicator> (*panel, 0);
    auto& beyond = meterWidget<RGBIndicator> (*panel, 1);

    // Transparent until the first refresh.
    EXPECT_EQ (lamp.getLampColour(), 0u);
    EXPECT_EQ (beyond.getLampColour(), 0u);

    // 0x810000 carries 0x81, which is 129 and just clears the floor, while 0x7F0000 carries 127
    // and is raised to 128. As an integer -1 has every bit set, so its red byte is 255. 1e300 fits
    // no int and gives the floor; clamping it to the largest int would have given 255.
    const std::pair<double, std::uint32_t> reds[] = {
        { 0, 128 }, { 0xFF0000, 255 }, { 0x00FF00, 128 }, { 0x0000FF, 128 }, { 0x800000, 128 }, { 0x810000, 129 },
        { 0x7F0000, 128 }, { -1, 255 }, { nan, 128 }, { inf, 128 }, { -inf, 128 }, { 1e300, 128 }, { intMin, 128 }
    };

    for (const auto& [value, red] : reds)
    {
        showMeter (*panel, 0, value);
        // The expected colour is opaque with red alone: 129 gives 0xFF810000.
        EXPECT_EQ (lamp.getLampColour(), 0xFF000000u | (red << 16)) << value;
    }

    // Meter 1 lies beyond the device's one value: half-bright red once refreshed.
    EXPECT_EQ (beyond.getLampColour(), 0xFF800000u);
    EXPECT_EQ (beyond.getBounds(), juce::Rectangle<int> (81, 230, 12, 12));
}

// The value is cut to a whole number, its sign is dropped, and bit n then lights LED n. Bits past
// the 22 LEDs light nothing.
TEST_F (SecondSetMeterTest, RndMbcLadderLightsOneLedPerBit)
{
    auto panel = build ("RND_MBC");

    for (auto meter : { 0, 2 })
    {
        auto& ladder = meterWidget<LEDArray> (*panel, meter);
        ASSERT_EQ (ladder.getNumLeds(), 22);
        EXPECT_EQ (ladder.getBounds().getWidth(), 277);
        EXPECT_EQ (ladder.getBounds().getHeight(), 15);

        // LED 0 comes first in the string, so a pattern reads from the lowest bit on the left.
        const auto lit = [&]
        {
            juce::String s;

            for (int i = 0; i < ladder.getNumLeds(); ++i)
                s << (ladder.getLed (i).getState() ? "#" : ".");

            return s;
        };

        // 3 sets bits 0 and 1. 2097152 is bit 21, the last LED, and 4194304 is bit 22, which has
        // none. -3 matches 3, where its raw two's complement bits would light nearly the whole
        // ladder. 2.9 becomes 2 and lights bit 1 alone; rounding to 3 would light two.
        const std::pair<double, juce::String> cases[] = {
            { 3, "##...................." }, { 2097152, ".....................#" }, { 4194304, "......................" },
            { (double) 0x3FFFFF, "######################" }, { -3, "##...................." }, { 2.9, ".#...................." },
        };

        for (const auto& [value, pattern] : cases)
        {
            showMeter (*panel, meter, value);
            EXPECT_EQ (lit(), pattern) << value;
        }

        for (auto value : { nan, inf, -inf, 1e300, -1e300 })
        {
            // Two LEDs are lit first, so a dark ladder afterwards proves that the bad value
            // cleared it and was not just ignored.
            showMeter (*panel, meter, 3);
            showMeter (*panel, meter, value);
            EXPECT_EQ (lit(), "......................") << value;
        }
    }
}

TEST_F (SecondSetMeterTest, RndMbtBrightnessLampsNeverFallBelowTheirFloors)
{
    auto panel = build ("RND_MBT");
    auto& green = rowWidget<LED> (*panel, 29);
    auto& red = rowWidget<LED> (*panel, 31);

    // Lit from the start, at the green floor.
    EXPECT_TRUE (green.getState());
    EXPECT_TRUE (red.getState());
    // A component keeps its alpha in steps of 1/255, so a value read back can differ by about
    // 0.002.
    EXPECT_NEAR (green.getAlpha(), 0.4f, 0.003f);

    // Green fits the value plus 0.4 and red the value itself, each held between its floor and 1.
    // So 0.3 gives 0.7 and 0.3, and 0.6 already fills green. Infinity falls to the floors, while
    // 1e300 is finite and counts as full.
    const struct { double value; float green, red; } cases[] = {
        { 0.0, 0.4f, 0.2f }, { 0.6, 1.0f, 0.6f }, { 1.5, 1.0f, 1.0f }, { 0.3, 0.7f, 0.3f }, { -5.0, 0.4f, 0.2f },
        { nan, 0.4f, 0.2f }, { inf, 0.4f, 0.2f }, { 1e300, 1.0f, 1.0f }, { intMin, 0.4f, 0.2f },
    };

    for (const auto& c : cases)
    {
        panel->getEquip()->setMeter (2, c.value);
        panel->getEquip()->setMeter (3, c.value);
        panel->refreshMeters();
        EXPECT_NEAR (green.getAlpha(), c.green, 0.003f) << c.value;
        EXPECT_NEAR (red.getAlpha(), c.red, 0.003f) << c.value;
    }

    // The holders of the two meter indices paint nothing.
    EXPECT_EQ (rowWidget<FillLEDIndicator> (*panel, 28).getLevel(), 0);
    EXPECT_EQ (rowWidget<FillLEDIndicator> (*panel, 30).getLevel(), 0);
}

TEST_F (SecondSetMeterTest, AsXl305rLampsGlowAtLeastAtTheirFloorOnceRefreshed)
{
    auto panel = build ("AS_XL305R", record ("AS_XL305R", "AS_XL305R_1", 1));
    auto& left = rowWidget<FillLEDIndicator> (*panel, 16);
    auto& right = rowWidget<FillLEDIndicator> (*panel, 17);
    EXPECT_EQ (left.getLevel(), 0);

    // The level is the value times 255 with the fraction cut off, held between 102 and 255: 0.5
    // gives 127.5 and so 127, and 0.4 gives exactly 102, the floor.
    const std::pair<double, int> cases[] = { { 1.0, 255 }, { 0.5, 127 }, { 0.4, 102 }, { 0.0, 102 }, { 3.0, 255 }, { -1.0, 102 },
                                             { nan, 102 }, { inf, 102 }, { 1e300, 255 }, { intMin, 102 } };

    for (const auto& [value, level] : cases)
    {
        showMeter (*panel, 0, value);
        EXPECT_EQ (left.getLevel(), level) << value;
    }

    // Meter 1 lies beyond the device's one value.
    EXPECT_EQ (right.getLevel(), 102);
    // The level becomes the alpha of a fixed colour: 102 is 0x66, and 255 is 0xFF.
    EXPECT_EQ (right.getDrawnColour(), 0x66E0001Bu);

    showMeter (*panel, 0, 1.0);
    EXPECT_EQ (left.getDrawnColour(), 0xFFE0001Bu);
}

TEST_F (SecondSetMeterTest, ADeviceWithoutMeterValuesShowsEveryMeterAtRest)
{
    for (const auto& model : panels::getModelIds())
    {
        if (! hasSecondSetPanel (model))
            continue;

        auto panel = build (model, record (model, instanceOf (model), 0));
        panel->refreshMeters();

        for (size_t row = 0; row < panel->getTable().items.size; ++row)
        {
            const auto& item = panel->getTable().items[row];
            auto* component = panel->getRowComponent ((int) row);

            // Rows without a feed or a meter index have no reading to be at rest.
            if (item.feed == panels::Feed::None || item.meter < 0)
                continue;

            // Widgets of other types pass through this chain unchecked.
            if (auto* indicator = dynamic_cast<Indicator*> (component))
            {
                EXPECT_EQ (indicator->getFrame(), 0) << model << " row " << row;
            }
            else if (auto* ladder = dynamic_cast<LEDArray*> (component))
            {
                for (int i = 0; i < ladder->getNumLeds(); ++i)
                    EXPECT_FALSE (ladder->getLed (i).getState()) << model << " row " << row;
            }
            else if (auto* lamp = dynamic_cast<RGBIndicator*> (component))
            {
                // At rest this lamp is not dark: its floor of 128 leaves red at 0x80.
                EXPECT_EQ (lamp->getLampColour(), 0xFF800000u) << model;
            }
        }
    }
}

TEST_F (SecondSetMeterTest, FaTmeqLampFollowsBypassAndNeverAMeterValue)
{
    auto panel = build ("FA_TMEQ");
    auto& lamp = indicatorOf (*panel, 0);
    EXPECT_EQ (lamp.getFrame(), 1);   // Bypass off: lit from the first paint

    // Each refresh could overwrite the frame, so values that would darken a metered lamp are tried
    // as well.
    for (auto value : { 0.0, 1.0, 0.5, nan })
    {
        showMeter (*panel, 0, value);
        EXPECT_EQ (lamp.getFrame(), 1) << value;
    }

    setFromHost ("FA_TMEQ_1", 24, 1.0f);
    EXPECT_EQ (lamp.getFrame(), 0);
    // With Bypass on, a full reading must not light the lamp again.
    showMeter (*panel, 0, 1.0);
    EXPECT_EQ (lamp.getFrame(), 0);
}
} // namespace
} // namespace tessivox::test
