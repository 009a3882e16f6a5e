// Engine paths that no first-set table takes yet but the table format offers: LED ladders, red
// colour lamps, push buttons that step a knob only while a switch is on, and meters that wait for
// the first refresh. A small table of the test's own, bound to NEVE_33609N's parameters.

#include "tests/standard/PanelFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/Lamps.h"

#include <limits>

namespace tessivox::test
{
namespace
{
using namespace panels;

constexpr const char* led = "NEVE_33609N/neve33609n_led.png";
// One picture per LED: the 22 entries set the ladder's length, so bit 21 is the highest it can
// show.
constexpr const char* ladder[] = { led, led, led, led, led, led, led, led, led, led, led,
                                   led, led, led, led, led, led, led, led, led, led, led };

// The tests find Step by its row, 2, so a row inserted above it shifts that index. Lamps and
// meters are found by their meter index instead. Step moves control 2, the hidden knob, while
// control 4 is on.
constexpr Item items[] = {
    sliderDiscrete (2, "Limit Recovery L", "NEVE_33609N/neve33609n_knob2_6f.png", 6, 10, 10).hidden (),
    switchCustom (4, "Limit On L", "NEVE_33609N/neve33609n_switch.png", 80, 10),
    imageButton ("Step", "NEVE_33609N/neve33609n_switch.png", 120, 10, 2).steppingWhile (4),
    ledArray (0, ladder, 10, 80, 277, 15),
    rgbIndicator (1, 300, 10, 12, 12),
    indicator (2, "NEVE_33609N/neve33609n_meter_120f.png", 120, 320, 10),
};

constexpr Table testTable { "NEVE_33609N", "NEVE_33609N/neve33609n_bg.png", items, {}, {}, {}, {}, false };

class EnginePanel : public StandardPanel
{
public:
    EnginePanel (Session& s, EquipPtr e, const ParameterList* list) : StandardPanel (s, std::move (e), list, testTable) {}
};

class EngineTest : public PanelTest
{
};

TEST_F (EngineTest, LedLaddersShowTheMasksMagnitude)
{
    auto panel = make<EnginePanel> ("NEVE_33609N");
    auto& leds = meterWidget<LEDArray> (*panel, 0);
    ASSERT_EQ (leds.getNumLeds(), 22);
    EXPECT_EQ (leds.getBounds(), juce::Rectangle<int> (10, 80, 277, 15));

    // One character per LED, with LED 0, the lowest bit, at the left.
    const auto lit = [&]
    {
        juce::String pattern;

        for (int i = 0; i < leds.getNumLeds(); ++i)
            pattern << (leds.getLed (i).getState() ? "#" : ".");

        return pattern;
    };

    // LED i shows bit i of the value without its sign: -5 is read as 5, binary 101, and lights
    // LEDs 0 and 2. NaN and 1e300 fit no integer and light nothing.
    const std::pair<double, const char*> cases[] = {
        { 3, "##...................." },
        { 2097152, ".....................#" },
        { 4194304, "......................" },   // bit 22: beyond the ladder
        { -5, "#.#..................." },
        { std::numeric_limits<double>::quiet_NaN(), "......................" },
        { 1e300, "......................" },
    };

    for (const auto& [value, pattern] : cases)
    {
        // The cases share one panel, so their order matters: bit 22 and NaN each follow a lit
        // pattern and must clear it.
        showMeter (*panel, 0, value);
        EXPECT_EQ (lit(), pattern) << value;
    }
}

TEST_F (EngineTest, RedLampsTakeTheRedByteAndNeverGoBelowHalf)
{
    auto panel = make<EnginePanel> ("NEVE_33609N");
    auto& lamp = meterWidget<RGBIndicator> (*panel, 1);
    EXPECT_EQ (lamp.getLampColour(), 0u);   // transparent until the first refresh

    // Bits 16 to 23 give the red, raised to at least 0x80; green and blue are dropped. So 0x810000
    // keeps its 0x81, while 0x7FFFFF has 0x7F there and becomes 0x80. Infinity and 1e300 count as
    // 0.
    const std::pair<double, std::uint32_t> cases[] = {
        { 0, 0xFF800000u }, { (double) 0xFF0000, 0xFFFF0000u }, { (double) 0x810000, 0xFF810000u },
        { (double) 0x7FFFFF, 0xFF800000u }, { (double) 0x12FF34, 0xFF800000u },
        { std::numeric_limits<double>::infinity(), 0xFF800000u }, { 1e300, 0xFF800000u },
    };

    for (const auto& [value, colour] : cases)
    {
        showMeter (*panel, 1, value);
        EXPECT_EQ (lamp.getLampColour(), colour) << value;
    }
}

TEST_F (EngineTest, PushButtonsStepOnlyWhileTheirSwitchIsOnAndMetersCanWait)
{
    auto equip = record ("NEVE_33609N", "NEVE_33609N_1");
    // Reported before the panel exists, so a meter that did not wait would already show a frame
    // other than 0.
    equip->setMeter (2, 1.0);
    EnginePanel panel (session(), equip, &session().getDeviceParams ("NEVE_33609N_1"));
    EXPECT_EQ (meterWidget<Indicator> (panel, 2).getFrame(), 0);   // waits for the first refresh

    auto& step = rowWidget<juce::ImageButton> (panel, 2);
    setFromHost ("NEVE_33609N_1", 4, 0.0f);
    // The knob starts at 1 with the switch off, where a click must leave it. The same click with
    // the switch on takes it to 2.
    setFromHost ("NEVE_33609N_1", 2, 1.0f);

    clickButton (step);
    EXPECT_EQ (valueOf ("NEVE_33609N_1", 2), 1.0f);

    setFromHost ("NEVE_33609N_1", 4, 1.0f);
    clickButton (step);
    EXPECT_EQ (valueOf ("NEVE_33609N_1", 2), 2.0f);

    // Full scale on 120 frames is the last one, 119.
    panel.refreshMeters();
    EXPECT_EQ (meterWidget<Indicator> (panel, 2).getFrame(), 119);
}
} // namespace
} // namespace tessivox::test
