/*
 * Describes a two-channel compressor front whose controls are all sliders, including the
 * three-position meter switches. The two meters at the end count from 0 again, because indicator
 * numbers are separate from parameter numbers. The table goes to StandardPanel unchanged.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Threshold Left", "DA_FET3/fet3_knob1_90f.png", 90, 66, 55),
    sliderContinuous (1, "HPF Left", "DA_FET3/fet3_knob1_90f.png", 90, 98, 133),
    sliderDiscrete (2, "Ratio Left", "DA_FET3/fet3_knob2_6f.png", 6, 144, 55),
    sliderContinuous (3, "Attack Left", "DA_FET3/fet3_knob1_90f.png", 90, 174, 133),
    sliderContinuous (4, "Release Left", "DA_FET3/fet3_knob1_90f.png", 90, 217, 55),
    sliderContinuous (5, "Gain Left", "DA_FET3/fet3_knob1_90f.png", 90, 248, 133),
    sliderDiscrete (6, "Meter Control Left", "DA_FET3/fet3_switch_3f.png", 3, 338, 145),
    sliderContinuous (7, "Link", "DA_FET3/fet3_knob1_90f.png", 90, 411, 133),
    sliderDiscrete (8, "Meter Control Right", "DA_FET3/fet3_switch_3f.png", 3, 499, 145),
    sliderContinuous (9, "Threshold Right", "DA_FET3/fet3_knob1_90f.png", 90, 602, 55),
    sliderContinuous (10, "HPF Right", "DA_FET3/fet3_knob1_90f.png", 90, 636, 133),
    sliderDiscrete (11, "Ratio Right", "DA_FET3/fet3_knob2_6f.png", 6, 680, 55),
    sliderContinuous (12, "Attack Right", "DA_FET3/fet3_knob1_90f.png", 90, 712, 133),
    sliderContinuous (13, "Release Right", "DA_FET3/fet3_knob1_90f.png", 90, 752, 55),
    sliderContinuous (14, "Gain Right", "DA_FET3/fet3_knob1_90f.png", 90, 782, 133),
    indicator (0, "DA_FET3/fet3_meter_90f.png", 90, 280, 10),
    indicator (1, "DA_FET3/fet3_meter_90f.png", 90, 443, 10)
};

// Parameters 0 to 5 pair with the one nine places higher, for example 2 with 11. The meter
// switches break that pattern: they sit on either side of the shared Link knob 7, so 6 pairs with
// 8. They are built with sliderDiscrete, hence sliderPair despite their switch images.
constexpr LinkPair links[] = {
    sliderPair (0, 9), sliderPair (1, 10), sliderPair (2, 11), sliderPair (3, 12),
    sliderPair (4, 13), sliderPair (5, 14), sliderPair (6, 8)
};

constexpr Table panelTable { "DA_FET3", "DA_FET3/fet3_bg.png", items, {}, links, {}, {} };
} // namespace

DA_FET3::DA_FET3 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
