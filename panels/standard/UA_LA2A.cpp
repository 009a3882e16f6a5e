/*
 * Supplies the layout of a single-meter panel as static tables and passes them to StandardPanel,
 * which does the rest.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Numbering follows the parameter order, not the position on the panel, so switches 0 and 4
// enclose the knobs.
constexpr Item items[] = {
    switchCustom (0, "Limit/Compress", "UA_LA2A/la2a_switch_stack.png", 90, 79),
    sliderContinuous (1, "Gain", "UA_LA2A/la2a_knob_90f.png", 90, 225, 51),
    sliderContinuous (2, "Peak Reduction", "UA_LA2A/la2a_knob_90f.png", 90, 605, 52),
    sliderDiscrete (3, "Meter Select", "UA_LA2A/la2a_knob_3f.png", 3, 732, 54),
    switchCustom (4, "Link", "UA_LA2A/la2a_switch_stack.png", 442, 126),
    indicator (0, "UA_LA2A/la2a_meter_180f.png", 180, 396, 70)
};

// Sliders and buttons go into separate lists, so the switches 0 and 4 are missing here and appear
// in the next one.
constexpr int dualSliders[] = { 1, 2, 3 };

constexpr int dualButtons[] = { 0, 4 };

constexpr Table panelTable { "UA_LA2A", "UA_LA2A/la2a_bg.png", items, {}, {}, dualSliders, dualButtons };
} // namespace

UA_LA2A::UA_LA2A (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
