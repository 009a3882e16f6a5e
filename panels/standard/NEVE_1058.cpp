/*
 * Builds a five-knob panel from constant data through StandardPanel, without link pairs.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderDiscrete (0, "Gain", "NEVE_1058/neve_1058_knob1_3f.png", 3, 77, 14),
    sliderContinuous (1, "High Shelf Gain", "NEVE_1058/neve_1058_knob2_90f.png", 90, 733, 22),
    sliderContinuous (2, "Mid Gain", "NEVE_1058/neve_1058_knob2_90f.png", 90, 413, 22),
    sliderDiscrete (3, "Mid Freq", "NEVE_1058/neve_1058_knob3_6f.png", 6, 555, 22),
    sliderContinuous (4, "Low Shelf Gain", "NEVE_1058/neve_1058_knob2_90f.png", 90, 257, 22)
};

// Holds control numbers and covers every knob in the item table, 0 to 4. A knob added there needs
// its own entry here to be treated like the others.
constexpr int dualSliders[] = { 0, 1, 2, 3, 4 };

constexpr Table panelTable { "NEVE_1058", "NEVE_1058/neve_1058_bg.jpg", items, {}, {}, dualSliders, {} };
} // namespace

NEVE_1058::NEVE_1058 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
