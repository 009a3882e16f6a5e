/*
 * Gives StandardPanel a five-knob layout in constant tables, with each knob listed in dualSliders.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Gain is control 0 yet sits at the right end, x 715, and Low Freq, control 3, at the left end, x
// 48. The coordinates alone place a knob.
constexpr Item items[] = {
    sliderContinuous (0, "Gain", "NEVE_2057/neve_2057_knob1_90f.png", 90, 715, 34),
    sliderDiscrete (1, "Presence Freq", "NEVE_2057/neve_2057_knob2_5f.png", 5, 374, 32),
    sliderContinuous (2, "Presence Gain", "NEVE_2057/neve_2057_knob1_90f.png", 90, 526, 34),
    sliderDiscrete (3, "Low Freq", "NEVE_2057/neve_2057_knob3_4f.png", 4, 48, 28),
    sliderContinuous (4, "Low Shelf Gain", "NEVE_2057/neve_2057_knob1_90f.png", 90, 195, 34)
};

constexpr int dualSliders[] = { 0, 1, 2, 3, 4 };

constexpr Table panelTable { "NEVE_2057", "NEVE_2057/neve_2057_bg.jpg", items, {}, {}, dualSliders, {} };
} // namespace

NEVE_2057::NEVE_2057 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
