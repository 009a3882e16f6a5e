/*
 * Supplies StandardPanel with the table for a panel of seven knobs and one meter; the class adds
 * no behaviour.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Parameter numbers run down each column before moving right. Select and Meter Select share one
// three-frame picture, so a change to it affects both.
constexpr Item items[] = {
    sliderContinuous (0, "Gain", "TT_CL1B/tt_cl1b_knob1_90f.png", 90, 152, 30),
    sliderContinuous (1, "Attack", "TT_CL1B/tt_cl1b_knob1_90f.png", 90, 152, 145),
    sliderContinuous (2, "Ratio", "TT_CL1B/tt_cl1b_knob1_90f.png", 90, 294, 30),
    sliderContinuous (3, "Release", "TT_CL1B/tt_cl1b_knob1_90f.png", 90, 294, 145),
    sliderContinuous (4, "Threshold", "TT_CL1B/tt_cl1b_knob1_90f.png", 90, 433, 30),
    sliderDiscrete (5, "Select", "TT_CL1B/tt_cl1b_knob2_3f.png", 3, 445, 143),
    sliderDiscrete (6, "Meter Select", "TT_CL1B/tt_cl1b_knob2_3f.png", 3, 557, 35),
    indicator (0, "TT_CL1B/tt_cl1b_meter_90f.png", 90, 642, 28)
};

constexpr Table panelTable { "TT_CL1B", "TT_CL1B/tt_cl1b_bg.jpg", items, {}, {}, {}, {} };
} // namespace

TT_CL1B::TT_CL1B (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
