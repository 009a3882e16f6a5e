/*
 * Builds a two-channel panel from a table, then drives its two level lamps by hand. StandardPanel
 * sets up the rows, the constructor raises the lamps, and refreshMeters turns their meter values
 * into opacities after the base class has done its own refresh. The lamps are marked Feed::None
 * because this class feeds them, whereas the two HighestBit meters are left to the base.
 */
#include "panels/standard/SecondSetModels.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/MeterValues.h"

namespace
{
using namespace panels;

// Both level lamps: red circles of 10 pixels whose opacity follows the level.
constexpr LampStyle glow { true, 10, 10, 0xFFE0001Bu };

constexpr Item items[] = {
    sliderContinuous (0, "Input L", "AS_XL305R/knob_90f.png", 90, 129, 38),
    sliderContinuous (1, "Input R", "AS_XL305R/knob_90f.png", 90, 129, 154),
    sliderContinuous (2, "Mix L", "AS_XL305R/knob_90f.png", 90, 208, 38),
    sliderContinuous (3, "Mix R", "AS_XL305R/knob_90f.png", 90, 208, 154),
    sliderContinuous (4, "LowFreq L", "AS_XL305R/knob_90f.png", 90, 286, 38),
    sliderContinuous (5, "LowFreq R", "AS_XL305R/knob_90f.png", 90, 286, 154),
    sliderContinuous (6, "LowMidFreq L", "AS_XL305R/knob_90f.png", 90, 363, 38),
    sliderContinuous (7, "LowMidFreq R", "AS_XL305R/knob_90f.png", 90, 363, 154),
    sliderContinuous (8, "HighMidFreq L", "AS_XL305R/knob_90f.png", 90, 442, 38),
    sliderContinuous (9, "HighMidFreq R", "AS_XL305R/knob_90f.png", 90, 442, 154),
    sliderContinuous (10, "HighFreq L", "AS_XL305R/knob_90f.png", 90, 517, 38),
    sliderContinuous (11, "HighFreq R", "AS_XL305R/knob_90f.png", 90, 517, 154),
    switchCustom (12, "Parallel L", "AS_XL305R/switch_2f.png", 605, 41),
    switchCustom (13, "Parallel R", "AS_XL305R/switch_2f.png", 605, 157),
    switchCustom (14, "Mono Drive", "AS_XL305R/button_2f.png", 684, 39),
    switchCustom (15, "Mono Return", "AS_XL305R/button_2f.png", 684, 153),
    fillLEDIndicator (0, glow, 102, 58).fed (Feed::None),
    fillLEDIndicator (1, glow, 102, 174).fed (Feed::None),
    led ("AS_XL305R/red_bulb_2f.png", 94, 49).withOpacity (0.9f),
    led ("AS_XL305R/red_bulb_2f.png", 94, 165).withOpacity (0.9f),
    indicator (2, "AS_XL305R/meter_9f.png", 9, 780, 91, Feed::HighestBit),
    indicator (3, "AS_XL305R/meter_9f.png", 9, 780, 144, Feed::HighestBit)
};

// Lamp rows 16 and 17 come last, after bulbs 18 and 19, so a glow is stacked over its bulb.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 16, 17 };

constexpr LinkPair links[] = {
    sliderPair (0, 1), sliderPair (2, 3), sliderPair (4, 5), sliderPair (6, 7), sliderPair (8, 9),
    sliderPair (10, 11), buttonPair (12, 13)
};

constexpr Table panelTable { "AS_XL305R", "AS_XL305R/xl305r_bg.jpg", items, zOrder, links, {}, {} };
} // namespace

namespace
{
// Positions in items, not meter numbers, which are 0 and 1 for these lamps. Inserting an item
// above them shifts the rows, and rowAs would then be asked for the wrong type.
constexpr int lampRows[] = { 16, 17 };

// Once the device has reported, a level lamp never glows dimmer than this opacity.
constexpr int glowFloor = 102;
} // namespace

AS_XL305R::AS_XL305R (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    // Each lamp glows over its dimmed bulb; both stay transparent until the first refresh.
    for (auto row : lampRows)
        rowAs<FillLEDIndicator> (row).setAlwaysOnTop (true);
}

void AS_XL305R::refreshMeters()
{
    StandardPanel::refreshMeters();

    for (auto row : lampRows)
    {
        auto& lamp = rowAs<FillLEDIndicator> (row);
        // The reading is scaled so that 1.0 becomes 255. With the clamp below, 0.6 gives 153, 0.2
        // gives 51 and is raised to 102, and 1.5 is cut to 255.
        const auto level = meters::toInt ((double) meters::toSingle (meterValue (lamp.getMeterIndex())) * 255.0);
        lamp.setLevel (juce::jlimit (glowFloor, 255, level));
        lamp.repaint();
    }
}
