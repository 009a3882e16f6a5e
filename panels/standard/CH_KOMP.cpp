/*
 * Lays out twelve controls and two meters in a table for StandardPanel. The control rows run from
 * left to right across the panel, independently of their numbers.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The first argument is not the row: the item in row 0 has number 2, and number 0 is in row 5. The
// controls use 0 to 11 once each, so a reordering must keep each number with its image and
// position.
constexpr Item items[] = {
    sliderContinuous (2, "", "CH_KOMP/chudy_knob2_90f.png", 90, 50, 58),
    sliderContinuous (1, "", "CH_KOMP/chudy_knob2_90f.png", 90, 127, 58),
    sliderDiscrete (5, "", "CH_KOMP/chudy_knob1_3f.png", 3, 127, 132),
    switchCustom (4, "", "CH_KOMP/chudy_switch_2f.png", 260, 152),
    switchCustom (3, "", "CH_KOMP/chudy_switch_2f.png", 325, 152),
    switchCustom (0, "", "CH_KOMP/chudy_switch_2f.png", 433, 34),
    switchCustom (6, "", "CH_KOMP/chudy_switch_2f.png", 433, 95),
    switchCustom (10, "", "CH_KOMP/chudy_switch_2f.png", 540, 152),
    switchCustom (9, "", "CH_KOMP/chudy_switch_2f.png", 605, 152),
    sliderContinuous (7, "", "CH_KOMP/chudy_knob2_90f.png", 90, 690, 58),
    sliderDiscrete (11, "", "CH_KOMP/chudy_knob1_3f.png", 3, 690, 135),
    sliderContinuous (8, "", "CH_KOMP/chudy_knob2_90f.png", 90, 774, 58),
    indicator (0, "CH_KOMP/chudy_meter_90f.png", 90, 221, 24),
    indicator (1, "CH_KOMP/chudy_meter_90f.png", 90, 497, 24)
};

// The parameter set has no parameters for this model, so its controls show unbound and inactive.
constexpr Table panelTable { "CH_KOMP", "CH_KOMP/chudy_bg.png", items, {}, {}, {}, {}, true, true, true };
} // namespace

CH_KOMP::CH_KOMP (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
