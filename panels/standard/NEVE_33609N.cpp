/*
 * Describes a two-channel panel in constant tables, with the left controls in an upper row and the
 * right ones below them. StandardPanel is built from the table, and the constructor body adds
 * nothing. Besides two meters there are six lamps, arranged in twos beside the bypass and
 * Stereo/Mono switches.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// From 0 to 21 even numbers are left and odd numbers right; 22 is the single Stereo/Mono switch.
// The fifth argument of a lamp repeats a switch number, 20, 21 or 22, and the two lamps sharing a
// number differ in the last argument, false for the lower one. Indicator indices run on from the
// meters (0 and 1) to the lamps (2 to 7) and are separate from the control numbers.
constexpr Item items[] = {
    sliderDiscrete (0, "Limit Thresh L", "NEVE_33609N/neve33609n_knob1_23f.png", 23, 59, 42),
    sliderDiscrete (1, "Limit Thresh R", "NEVE_33609N/neve33609n_knob1_23f.png", 23, 59, 132),
    sliderDiscrete (2, "Limit Recovery L", "NEVE_33609N/neve33609n_knob2_6f.png", 6, 129, 43),
    sliderDiscrete (3, "Limit Recovery R", "NEVE_33609N/neve33609n_knob2_6f.png", 6, 129, 134),
    switchCustom (4, "Limit On L", "NEVE_33609N/neve33609n_switch.png", 189, 42),
    switchCustom (5, "Limit On R", "NEVE_33609N/neve33609n_switch.png", 189, 133),
    switchCustom (6, "Limit Attack L", "NEVE_33609N/neve33609n_switch.png", 212, 42),
    switchCustom (7, "Limit Attack R", "NEVE_33609N/neve33609n_switch.png", 212, 133),
    sliderDiscrete (8, "Comp Thresh L", "NEVE_33609N/neve33609n_knob3_16f.png", 16, 258, 42),
    sliderDiscrete (9, "Comp Thresh R", "NEVE_33609N/neve33609n_knob3_16f.png", 16, 258, 133),
    sliderDiscrete (10, "Comp Recovery L", "NEVE_33609N/neve33609n_knob2_6f.png", 6, 324, 42),
    sliderDiscrete (11, "Comp Recovery R", "NEVE_33609N/neve33609n_knob2_6f.png", 6, 324, 133),
    sliderDiscrete (12, "Comp Gain L", "NEVE_33609N/neve33609n_knob4_11f.png", 11, 388, 42),
    sliderDiscrete (13, "Comp Gain R", "NEVE_33609N/neve33609n_knob4_11f.png", 11, 388, 133),
    sliderDiscrete (14, "Comp Ratio L", "NEVE_33609N/neve33609n_knob5_5f.png", 5, 457, 43),
    sliderDiscrete (15, "Comp Ratio R", "NEVE_33609N/neve33609n_knob5_5f.png", 5, 457, 134),
    switchCustom (16, "Comp On L", "NEVE_33609N/neve33609n_switch.png", 513, 42),
    switchCustom (17, "Comp On R", "NEVE_33609N/neve33609n_switch.png", 513, 133),
    switchCustom (18, "Comp Attack L", "NEVE_33609N/neve33609n_switch.png", 543, 42),
    switchCustom (19, "Comp Attack R", "NEVE_33609N/neve33609n_switch.png", 543, 133),
    switchCustom (20, "Bypass L", "NEVE_33609N/neve33609n_switch.png", 577, 38),
    switchCustom (21, "Bypass R", "NEVE_33609N/neve33609n_switch.png", 577, 130),
    switchCustom (22, "Stereo/Mono", "NEVE_33609N/neve33609n_switch.png", 609, 38),
    indicator (0, "NEVE_33609N/neve33609n_meter_120f.png", 120, 655, 43),
    indicator (1, "NEVE_33609N/neve33609n_meter_120f.png", 120, 752, 78),
    indicatorLamp (2, "NEVE_33609N/neve33609n_led.png", 596, 43, 20),
    indicatorLamp (3, "NEVE_33609N/neve33609n_led.png", 596, 61, 20, false),
    indicatorLamp (4, "NEVE_33609N/neve33609n_led.png", 596, 135, 21),
    indicatorLamp (5, "NEVE_33609N/neve33609n_led.png", 596, 153, 21, false),
    indicatorLamp (6, "NEVE_33609N/neve33609n_led.png", 628, 43, 22),
    indicatorLamp (7, "NEVE_33609N/neve33609n_led.png", 628, 61, 22, false)
};

// Each pair is a left control n and its right neighbour n + 1, such as 8 and 9 for Comp Thresh.
// Paired knobs have equal counts, 16 and 16 in that case, so a position on one also exists on the
// other. Control 22 has no counterpart and is left out.
constexpr LinkPair links[] = {
    sliderPair (0, 1), sliderPair (2, 3), sliderPair (8, 9), sliderPair (10, 11),
    sliderPair (12, 13), sliderPair (14, 15), buttonPair (4, 5), buttonPair (6, 7),
    buttonPair (16, 17), buttonPair (18, 19), buttonPair (20, 21)
};

constexpr Table panelTable { "NEVE_33609N", "NEVE_33609N/neve33609n_bg.png", items, {}, links, {}, {} };
} // namespace

NEVE_33609N::NEVE_33609N (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
