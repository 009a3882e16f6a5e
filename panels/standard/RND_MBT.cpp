#include "panels/standard/SecondSetModels.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/MeterValues.h"

namespace
{
using namespace panels;

// The brightness lamps' meter indices are held by two invisible lamps of this style (their
// opacity stays 0) lying over them.
constexpr LampStyle holder { false, 13, 7, 0xFF34B95Cu };

constexpr Item items[] = {
    sliderContinuous (0, "Input Trim", "RND_MBT/knob_red_large_90f.png", 90, 19, 180),
    sliderContinuous (1, "HPF Freq", "RND_MBT/knob_small_navy_90f.png", 90, 80, 100),
    switchCustom (2, "HPF In", "RND_MBT/button_green_2f.png", 93, 190),
    sliderContinuous (3, "LF Freq", "RND_MBT/knob_small_navy_90f.png", 90, 157, 100),
    sliderContinuous (4, "LF Freq Gain", "RND_MBT/knob_small_red_90f.png", 90, 158, 183),
    switchCustom (5, "EQ In", "RND_MBT/button_green_2f.png", 213, 190),
    sliderContinuous (6, "HF Freq", "RND_MBT/knob_small_navy_90f.png", 90, 245, 100),
    sliderContinuous (7, "HF Freq Gain", "RND_MBT/knob_small_red_90f.png", 90, 246, 183),
    sliderContinuous (8, "Threshold", "RND_MBT/knob_small_navy_90f.png", 90, 318, 183),
    sliderContinuous (9, "SC HPF", "RND_MBT/knob_small_navy_90f.png", 90, 339, 100),
    switchCustom (10, "Comp In", "RND_MBT/button_green_2f.png", 370, 190),
    sliderContinuous (11, "Release", "RND_MBT/knob_small_white_90f.png", 90, 400, 183),
    switchCustom (12, "Ratio In", "RND_MBT/button_white_2f.png", 454, 195),
    switchCustom (12, "Ratio In", "RND_MBT/LO_HI_2f.png", 456, 185),
    sliderContinuous (13, "Blend", "RND_MBT/knob_small_white_90f.png", 90, 459, 100),
    sliderContinuous (14, "Color Gain", "RND_MBT/knob_small_red_90f.png", 90, 479, 183),
    switchCustom (15, "Width In", "RND_MBT/button_green_2f.png", 547, 190),
    sliderContinuous (16, "Width HPF", "RND_MBT/knob_small_navy_90f.png", 90, 566, 100),
    sliderContinuous (17, "Width", "RND_MBT/knob_small_navy_90f.png", 90, 586, 184),
    switchCustom (18, "Silk In", "RND_MBT/button_blue_2f.png", 659, 190),
    sliderContinuous (19, "Blue", "RND_MBT/knob_small_navy_90f.png", 90, 653, 100),
    sliderContinuous (20, "Harmonica", "RND_MBT/knob_small_white_90f.png", 90, 699, 183),
    sliderContinuous (21, "Red", "RND_MBT/knob_small_red_90f.png", 90, 742, 100),
    switchCustom (22, "Zener Drive", "RND_MBT/button_yellow_2f.png", 758, 190),
    sliderContinuous (23, "Output Trim", "RND_MBT/knob_red_large_90f.png", 90, 811, 180),
    switchCustom (24, "Bypass", "RND_MBT/button_red_2f.png", 825, 108),
    indicator (0, "RND_MBT/light_green_red_3f.png", 3, 13, 108, Feed::None),
    indicator (1, "RND_MBT/light_green_red_3f.png", 3, 60, 108, Feed::None),
    fillLEDIndicator (2, holder, 408, 110).fed (Feed::None),
    led ("RND_MBT/light_green_2f.png", 408, 110).litAlways (0.4f),
    fillLEDIndicator (3, holder, 708, 110).fed (Feed::None),
    led ("RND_MBT/light_red_2f.png", 708, 110).litAlways (0.4f),
    indicator (4, "RND_MBT/meter_lights_90f.png", 17, 880, 94, Feed::HighestBit),
    indicator (5, "RND_MBT/meter_lights_90f.png", 17, 915, 93, Feed::HighestBit)
};

constexpr int zOrder[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 26, 27, 29, 28, 31, 30, 32, 33, 25
};

constexpr Table panelTable { "RND_MBT", "RND_MBT/rnd_mbt_interface_bg.jpg", items, zOrder, {}, {}, {}, false, true };
} // namespace

namespace
{
// Rows of the lamps this panel reads itself.
constexpr int colourLampA = 26, colourLampB = 27;
constexpr int greenHolder = 28, greenLamp = 29, redHolder = 30, redLamp = 31;
constexpr int ladderA = 32, ladderB = 33;

// The colour lamps read a packed 0xRRGGBB value: red from this byte on, else green above this.
constexpr std::uint32_t redThreshold = 224, greenThreshold = 96;

// The frame of a colour lamp: 2 for red, 1 for green, else 0. Lamp A takes a red byte of exactly
// the threshold as red, lamp B does not.
int colourFrame (double value, bool redAtThreshold) noexcept
{
    const auto packed = meters::toMask ((double) meters::toSingle (value));
    const auto red = (packed >> 16) & 0xFFu;
    const auto green = (packed >> 8) & 0xFFu;

    if (redAtThreshold ? red >= redThreshold : red > redThreshold)
        return 2;

    return green > greenThreshold ? 1 : 0;
}
} // namespace

RND_MBT::RND_MBT (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    // Until the first refresh the ladders show the raw readings as levels.
    for (auto row : { ladderA, ladderB })
    {
        auto& ladder = rowAs<Indicator> (row);
        ladder.setValue (meters::toUnit (meterValue (ladder.getMeterIndex())));
    }
}

void RND_MBT::refreshMeters()
{
    auto& lampA = rowAs<Indicator> (colourLampA);
    auto& lampB = rowAs<Indicator> (colourLampB);
    lampA.setFrame (colourFrame (meterValue (lampA.getMeterIndex()), true));
    lampB.setFrame (colourFrame (meterValue (lampB.getMeterIndex()), false));

    // The brightness lamps stay lit; their opacity follows the reading, never below a floor.
    const auto green = meters::toSingle (meterValue (rowAs<FillLEDIndicator> (greenHolder).getMeterIndex()));
    const auto red = meters::toSingle (meterValue (rowAs<FillLEDIndicator> (redHolder).getMeterIndex()));
    rowAs<LED> (greenLamp).setAlpha (juce::jlimit (0.4f, 1.0f, green + 0.4f));
    rowAs<LED> (redLamp).setAlpha (juce::jlimit (0.2f, 1.0f, red));

    // The ladders: the highest lit step of sixteen.
    StandardPanel::refreshMeters();
}
