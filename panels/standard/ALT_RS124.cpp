/*
 * Lays out three knobs and a meter as a table for StandardPanel, with all three knobs also listed
 * as dual sliders.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Attack/Release is continuous although its strip has 10 frames. The meter's 0 belongs to a
// separate numbering from Volume's 0.
constexpr Item items[] = {
    sliderContinuous (0, "Volume", "ALT_RS124/altec_rs124_knob1_90f.png", 90, 77, 76),
    sliderContinuous (1, "Attack/Release", "ALT_RS124/altec_rs124_knob2_10f.png", 10, 225, 83),
    sliderDiscrete (2, "Output", "ALT_RS124/altec_rs124_knob3_6f.png", 6, 563, 80),
    indicator (0, "ALT_RS124/altec_rs124_meter_90f.png", 90, 358, 20)
};

constexpr int dualSliders[] = { 0, 1, 2 };

constexpr Table panelTable { "ALT_RS124", "ALT_RS124/altec_rs124_bg.png", items, {}, {}, dualSliders, {}, false };
} // namespace

ALT_RS124::ALT_RS124 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
