/*
 * Supplies StandardPanel with a table of five knobs, two switches and a meter, plus a stacking
 * order that differs from the item order.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Threshold", "AS_BCOMP/bcomp_knob_90f.png", 90, 232, 42),
    sliderDiscrete (1, "Ratio", "AS_BCOMP/bcomp_knob_3f.png", 3, 315, 42),
    sliderDiscrete (2, "Attack", "AS_BCOMP/bcomp_knob_6f.png", 6, 400, 42),
    sliderDiscrete (3, "Release", "AS_BCOMP/bcomp_knob_5f.png", 5, 495, 42),
    sliderContinuous (4, "Makeup Gain", "AS_BCOMP/bcomp_knob_90f.png", 90, 585, 42),
    switchCustom (5, "Sidechain In/Out", "AS_BCOMP/bcomp_switch.png", 653, 36),
    switchCustom (6, "Compress In/Out", "AS_BCOMP/bcomp_switch.png", 720, 36),
    indicator (0, "AS_BCOMP/bcomp_needle_90f.png", 90, 112, 32)
};

// Rows 5 and 6 trade places, so the Sidechain switch is stacked after the Compress switch. Row 7
// is the meter, whose own number is 0.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 6, 5, 7 };

constexpr Table panelTable { "AS_BCOMP", "AS_BCOMP/bcomp_bg.jpg", items, zOrder, {}, {}, {} };
} // namespace

AS_BCOMP::AS_BCOMP (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
