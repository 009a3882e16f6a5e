/*
 * Lays out seven knobs in one row from constant tables and passes the table to StandardPanel. No
 * pairs are linked; instead all seven control numbers are listed in dualSliders.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The order follows the control numbers, not the screen: High Shelf Gain is control 1 but stands
// farthest right at x 777.
constexpr Item items[] = {
    sliderDiscrete (0, "Gain", "NEVE_1057/neve_1057_knob1_3f.png", 3, 50, 24),
    sliderContinuous (1, "High Shelf Gain", "NEVE_1057/neve_1057_knob4_90f.png", 90, 777, 22),
    sliderDiscrete (2, "High Freq", "NEVE_1057/neve_1057_knob3_5f.png", 5, 172, 21),
    sliderContinuous (3, "Mid Gain", "NEVE_1057/neve_1057_knob4_90f.png", 90, 534, 22),
    sliderDiscrete (4, "Mid Freq", "NEVE_1057/neve_1057_knob2_6f.png", 6, 650, 21),
    sliderContinuous (5, "Low Shelf Gain", "NEVE_1057/neve_1057_knob4_90f.png", 90, 298, 22),
    sliderDiscrete (6, "Low Freq", "NEVE_1057/neve_1057_knob3_5f.png", 5, 413, 21)
};

constexpr int dualSliders[] = { 0, 1, 2, 3, 4, 5, 6 };

constexpr Table panelTable { "NEVE_1057", "NEVE_1057/neve_1057_bg.jpg", items, {}, {}, dualSliders, {} };
} // namespace

NEVE_1057::NEVE_1057 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
