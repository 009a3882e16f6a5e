/*
 * Defines a panel of five 90-frame knobs and three stepped ones as constant data, and passes it to
 * StandardPanel, which builds and runs it.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Low Boost", "PU_EQP1A/eqp1a_large_knob_90f.png", 90, 56, 48),
    sliderDiscrete (1, "Low Freq", "PU_EQP1A/eqp1a_cps_knob_4f.png", 4, 170, 97),
    sliderContinuous (2, "Low Atten", "PU_EQP1A/eqp1a_large_knob_90f.png", 90, 269, 48),
    sliderContinuous (3, "Bandwidth", "PU_EQP1A/eqp1a_large_knob_90f.png", 90, 379, 86),
    sliderContinuous (4, "High Boost", "PU_EQP1A/eqp1a_large_knob_90f.png", 90, 483, 48),
    sliderDiscrete (5, "High Boost Freq", "PU_EQP1A/eqp1a_kcs_knob_7f.png", 7, 582, 98),
    sliderContinuous (6, "High Atten", "PU_EQP1A/eqp1a_large_knob_90f.png", 90, 684, 48),
    sliderDiscrete (7, "High Atten Freq", "PU_EQP1A/eqp1a_atten_knob_3f.png", 3, 804, 50)
};

// These are control numbers, not row numbers, although the two coincide here; getLinkSliders looks
// each one up and returns the sliders in this order.
constexpr int dualSliders[] = { 0, 1, 2, 3, 4, 5, 6, 7 };

constexpr Table panelTable { "PU_EQP1A", "PU_EQP1A/eqp1a_bg.png", items, {}, {}, dualSliders, {} };
} // namespace

PU_EQP1A::PU_EQP1A (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
