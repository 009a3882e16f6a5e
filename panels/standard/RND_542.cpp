/*
 * Supplies the table of the RND_542 panel; StandardPanel builds the components from it, and the
 * constructor adds nothing of its own.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Rows 0 to 13 match their control numbers, with the meters behind them as rows 14 to 17. With
// nine frames, HighestBit looks at bits 0 to 7: a reading of 5 has bit 2 as its highest, so frame
// 3 shows, and a reading of 0 shows frame 0.
constexpr Item items[] = {
    sliderContinuous (0, "Trim L", "RND_542/knob_red.png", 91, 33, 81),
    sliderContinuous (1, "Saturation L", "RND_542/knob_blue.png", 91, 143, 81),
    switchCustom (2, "IPS L", "RND_542/button_white.png", 209, 56),
    sliderContinuous (3, "Blend L", "RND_542/knob_blue.png", 91, 253, 81),
    switchDiscrete (4, "Silk L", "RND_542/button_silk_3f.png", 3, 332, 55),
    sliderContinuous (5, "Texture L", "RND_542/knob_white.png", 91, 363, 81),
    sliderContinuous (6, "Trim R", "RND_542/knob_red.png", 91, 522, 81),
    sliderContinuous (7, "Saturation R", "RND_542/knob_blue.png", 91, 632, 81),
    switchCustom (8, "IPS R", "RND_542/button_white.png", 698, 56),
    sliderContinuous (9, "Blend R", "RND_542/knob_blue.png", 91, 742, 81),
    switchDiscrete (10, "Silk R", "RND_542/button_silk_3f.png", 3, 821, 55),
    sliderContinuous (11, "Texture R", "RND_542/knob_white.png", 91, 852, 81),
    switchCustom (12, "Tape Effect L", "RND_542/button_green.png", 109, 55),
    switchCustom (13, "Tape Effect R", "RND_542/button_green.png", 599, 55),
    indicator (0, "RND_542/meter_9f.png", 9, 94, 19, Feed::HighestBit),
    indicator (1, "RND_542/meter_9f.png", 9, 246, 19, Feed::HighestBit),
    indicator (2, "RND_542/meter_9f.png", 9, 583, 19, Feed::HighestBit),
    indicator (3, "RND_542/meter_9f.png", 9, 735, 19, Feed::HighestBit)
};

// Row 12, the left Tape Effect switch, is stacked with the left-hand controls, ahead of row 6.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 12, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17 };

// The three-position Silk switches 4 and 10 pair as sliders; the two-state switches pair as
// buttons.
constexpr LinkPair links[] = {
    sliderPair (0, 6), sliderPair (1, 7), sliderPair (3, 9), sliderPair (5, 11), sliderPair (4, 10),
    buttonPair (2, 8), buttonPair (12, 13)
};

constexpr Table panelTable { "RND_542", "RND_542/rnd_542_bg.jpg", items, zOrder, links, {}, {}, false, true };
} // namespace

RND_542::RND_542 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
