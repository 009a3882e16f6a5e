/*
 * Supplies StandardPanel with the images, positions and control numbers of seven knobs in one row.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Control 6, HPF Freq, comes last in the table but second on screen: its x of 157 lies between
// Gain at 23 and Low Shelf Gain at 285.
constexpr Item items[] = {
    sliderDiscrete (0, "Gain", "NEVE_1064/neve_1064_knob1_5f.png", 5, 23, 26),
    sliderContinuous (1, "High Shelf Gain", "NEVE_1064/neve_1064_knob2_90f.png", 90, 772, 26),
    sliderContinuous (2, "Mid Gain", "NEVE_1064/neve_1064_knob2_90f.png", 90, 521, 26),
    sliderDiscrete (3, "Mid Freq", "NEVE_1064/neve_1064_knob3_6f.png", 6, 644, 25),
    sliderContinuous (4, "Low Shelf Gain", "NEVE_1064/neve_1064_knob2_90f.png", 90, 285, 26),
    sliderDiscrete (5, "Low Freq", "NEVE_1064/neve_1064_knob5_5f.png", 5, 398, 28),
    sliderDiscrete (6, "HPF Freq", "NEVE_1064/neve_1064_knob4_5f.png", 5, 157, 26)
};

constexpr int dualSliders[] = { 0, 1, 2, 3, 4, 5, 6 };

constexpr Table panelTable { "NEVE_1064", "NEVE_1064/neve_1064_bg.jpg", items, {}, {}, dualSliders, {} };
} // namespace

NEVE_1064::NEVE_1064 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
