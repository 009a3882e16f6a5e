/*
 * Supplies StandardPanel with a two-channel layout of knobs, switches and two meters, all held in
 * constant tables. The link table joins left and right controls by number.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// The count after an image agrees with its file name, such as 5 with knob_5f and 11 with knob_11f,
// so changing an image means checking the count as well. Switches pass no count.
constexpr Item items[] = {
    switchCustom (0, "Bypass L", "MA_VAMU_V9/ma_vamu_v9_switch_ver_2f.png", 87, 161),
    switchCustom (1, "Limit/Compress L", "MA_VAMU_V9/ma_vamu_v9_switch_ver_2f.png", 230, 122),
    sliderDiscrete (2, "Recovery L", "MA_VAMU_V9/ma_vamu_v9_knob_5f.png", 5, 296, 59),
    sliderContinuous (3, "Threshold L", "MA_VAMU_V9/ma_vamu_v9_knob_90f.png", 90, 296, 138),
    sliderContinuous (4, "Output L", "MA_VAMU_V9/ma_vamu_v9_knob_90f.png", 90, 371, 59),
    sliderContinuous (5, "Attack L", "MA_VAMU_V9/ma_vamu_v9_knob_90f.png", 90, 371, 137),
    switchCustom (6, "SCHP L", "MA_VAMU_V9/ma_vamu_v9_switch_ver_2f.png", 437, 142),
    sliderDiscrete (7, "Dual Input", "MA_VAMU_V9/ma_vamu_v9_knob_11f.png", 11, 450, 56),
    switchCustom (8, "Link", "MA_VAMU_V9/ma_vamu_v9_switch_hor_2f.png", 453, 175),
    switchCustom (9, "SC HP R", "MA_VAMU_V9/ma_vamu_v9_switch_ver_2f.png", 483, 142),
    sliderContinuous (10, "Output R", "MA_VAMU_V9/ma_vamu_v9_knob_90f.png", 90, 531, 59),
    sliderContinuous (11, "Attack R", "MA_VAMU_V9/ma_vamu_v9_knob_90f.png", 90, 531, 137),
    sliderDiscrete (12, "Recovery R", "MA_VAMU_V9/ma_vamu_v9_knob_5f.png", 5, 606, 59),
    sliderContinuous (13, "Threshold R", "MA_VAMU_V9/ma_vamu_v9_knob_90f.png", 90, 608, 138),
    switchCustom (14, "Limit/Compress R", "MA_VAMU_V9/ma_vamu_v9_switch_ver_2f.png", 686, 122),
    switchCustom (15, "Bypass R", "MA_VAMU_V9/ma_vamu_v9_switch_ver_2f.png", 832, 161),
    indicator (0, "MA_VAMU_V9/ma_vamu_v9_meter_90f.png", 90, 65, 7),
    indicator (1, "MA_VAMU_V9/ma_vamu_v9_meter_90f.png", 90, 720, 7)
};

// The switches fold inward, 0 with 15, 1 with 14 and 6 with 9, while the knobs sit at offsets of
// 10 or 6. Both members of a pair have the same kind and the same count. Pairs hold numbers alone,
// so the spelling of the labels plays no part in them.
constexpr LinkPair links[] = {
    sliderPair (2, 12), sliderPair (3, 13), sliderPair (4, 10), sliderPair (5, 11), buttonPair (0, 15),
    buttonPair (1, 14), buttonPair (6, 9)
};

constexpr Table panelTable { "MA_VAMU_V9", "MA_VAMU_V9/ma_vamu_v9_bg.jpg", items, {}, links, {}, {} };
} // namespace

MA_VAMU_V9::MA_VAMU_V9 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
