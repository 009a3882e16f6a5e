/*
 * Describes a compressor panel as constant data for StandardPanel. It has one set of controls
 * rather than left and right ones, so it passes no link pairs and fills the two dual lists
 * instead.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Input", "HD_BG2/hd_bg2_knob_90f.png", 90, 64, 22),
    switchCustom (1, "Impedance", "HD_BG2/hd_bg2_hor_switch.png", 78, 149),
    switchCustom (2, "Feedback", "HD_BG2/hd_bg2_hor_switch.png", 170, 149),
    sliderContinuous (3, "Output", "HD_BG2/hd_bg2_knob_90f.png", 90, 185, 22),
    switchCustom (4, "Attack", "HD_BG2/hd_bg2_hor_switch.png", 253, 149),
    switchCustom (5, "Compression", "HD_BG2/hd_bg2_vert_switch.png", 337, 21),
    sliderDiscrete (6, "Release", "HD_BG2/hd_bg2_knob_6f.png", 6, 308, 79),
    switchCustom (7, "Link", "HD_BG2/hd_bg2_vert_switch.png", 728, 22),
    indicator (0, "HD_BG2/hd_bg2_meter_160f.png", 160, 532, 6)
};

// The two dual lists split the controls by widget type and together name each of 0 to 7 once. A
// new knob belongs here, a new switch in the list below.
constexpr int dualSliders[] = { 0, 3, 6 };

constexpr int dualButtons[] = { 1, 2, 4, 5, 7 };

constexpr Table panelTable { "HD_BG2", "HD_BG2/hd_bg2_bg.png", items, {}, {}, dualSliders, dualButtons };
} // namespace

HD_BG2::HD_BG2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
