/*
 * Supplies StandardPanel with the table for a panel of one switch, five knobs and two needle
 * meters; the class adds no behaviour.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The number after a picture name is the frame count for sliders and indicators. A switchCustom
// takes none, so the 7 in Crush is its x position.
constexpr Item items[] = {
    switchCustom (0, "Crush", "SM_C2/sm_c2_crush.png", 7, 57),
    sliderContinuous (1, "Threshold Left", "SM_C2/sm_c2_knob3_90f.png", 90, 196, 26),
    sliderDiscrete (2, "Ratio Left", "SM_C2/sm_c2_knob1_6f.png", 6, 309, 26),
    sliderDiscrete (3, "Attack Left", "SM_C2/sm_c2_knob2_7f.png", 7, 423, 26),
    sliderDiscrete (4, "Release Left", "SM_C2/sm_c2_knob1_6f.png", 6, 538, 24),
    sliderContinuous (5, "Makeup Gain Left", "SM_C2/sm_c2_knob3_90f.png", 90, 659, 24),
    indicator (0, "SM_C2/sm_c2_meter_90f.png", 90, 50, 2),
    indicator (1, "SM_C2/sm_c2_meter_90f.png", 90, 780, 2)
};

constexpr Table panelTable { "SM_C2", "SM_C2/sm_c2_bg.jpg", items, {}, {}, {}, {} };
} // namespace

SM_C2::SM_C2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
