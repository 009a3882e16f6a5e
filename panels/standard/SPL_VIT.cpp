/*
 * Lays out a panel of knobs, two-state switches and two meters as constant data, which the
 * constructor passes to StandardPanel. Parameters 0 to 14 fill the first fifteen rows in order and
 * the meters follow as rows 15 and 16, so row and parameter numbers agree for the controls.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Drive", "SPL_VIT/spl_vit_knob1_90f.png", 90, 14, 130),
    sliderContinuous (1, "Bass", "SPL_VIT/spl_vit_knob1_90f.png", 90, 96, 130),
    switchCustom (2, "LC Filter 1", "SPL_VIT/spl_vit_button_2f.png", 162, 191),
    sliderContinuous (3, "High Comp", "SPL_VIT/spl_vit_knob1_90f.png", 90, 180, 33),
    sliderContinuous (4, "Bass Comp", "SPL_VIT/spl_vit_knob1_90f.png", 90, 180, 130),
    sliderContinuous (5, "High Freq", "SPL_VIT/spl_vit_knob1_90f.png", 90, 269, 33),
    sliderContinuous (6, "Hi Mid Freq", "SPL_VIT/spl_vit_knob1_90f.png", 90, 267, 130),
    sliderContinuous (7, "Intensity", "SPL_VIT/spl_vit_knob1_90f.png", 90, 355, 33),
    sliderContinuous (8, "Process Level", "SPL_VIT/spl_vit_knob1_90f.png", 90, 355, 130),
    switchCustom (9, "LC Filter 2", "SPL_VIT/spl_vit_button_2f.png", 432, 79),
    switchCustom (10, "Tubes", "SPL_VIT/spl_vit_button_2f.png", 459, 190),
    sliderContinuous (11, "Atten Left", "SPL_VIT/spl_vit_knob2_90f.png", 90, 535, 125),
    switchCustom (12, "Limit/Atten Left", "SPL_VIT/spl_vit_switch_2f.png", 636, 163),
    sliderContinuous (13, "Atten Right", "SPL_VIT/spl_vit_knob2_90f.png", 90, 694, 125),
    switchCustom (14, "Limit/Atten Right", "SPL_VIT/spl_vit_switch_2f.png", 792, 163),
    indicator (0, "SPL_VIT/spl_vit_meter_180f.png", 180, 520, 20),
    indicator (1, "SPL_VIT/spl_vit_meter_180f.png", 180, 681, 20)
};

// Holds each row once, and a new item needs an entry here too. The buttons LC Filter 1, LC Filter
// 2 and Tubes (rows 2, 9 and 10) are moved behind all knobs and the two Limit/Atten switches, with
// the meters last.
constexpr int zOrder[] = { 0, 1, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 2, 9, 10, 15, 16 };

constexpr Table panelTable { "SPL_VIT", "SPL_VIT/spl_vit_bg.jpg", items, zOrder, {}, {}, {} };
} // namespace

SPL_VIT::SPL_VIT (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
