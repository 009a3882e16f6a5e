#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "", "LG_AR1/lg_ar1_knob1_90f.png", 90, 152, 40),
    sliderContinuous (1, "", "LG_AR1/lg_ar1_knob1_90f.png", 90, 273, 40),
    sliderContinuous (2, "", "LG_AR1/lg_ar1_knob2_90f.png", 90, 566, 21),
    sliderContinuous (3, "", "LG_AR1/lg_ar1_knob2_90f.png", 90, 566, 102),
    sliderDiscrete (4, "", "LG_AR1/lg_ar1_knob3_12f.png", 12, 660, 45),
    textButton ("", "Buy", 840, 75, 45, 20, "LG_AR1 buy").coloured (0xFF610000u),
    indicator (0, "LG_AR1/lg_ar1_meter_90f.png", 90, 382, 5)
};

constexpr int zOrder[] = { 0, 1, 2, 3, 4, 6, 5 };

// The meter waits for the first refresh. The parameter set has no parameters for this model, so
// its controls show unbound and inactive.
constexpr Table panelTable { "LG_AR1", "LG_AR1/lg_ar1_bg.jpg", items, zOrder, {}, {}, {}, false, true, true };
} // namespace

LG_AR1::LG_AR1 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
