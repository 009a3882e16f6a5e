/*
 * Defines a two-channel panel entirely through constant tables, from which StandardPanel is
 * constructed. Left and right controls stand on either side of a middle group, and two meters
 * complete the layout.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchCustom (0, "Bypass L", "MA_VAMSTR/ma_vamstr_switch_ver_2f.png", 75, 158),
    switchCustom (1, "Limit/Compress L", "MA_VAMSTR/ma_vamstr_switch_ver_2f.png", 210, 122),
    sliderDiscrete (2, "Recovery L", "MA_VAMSTR/ma_vamstr_knob_5f.png", 5, 274, 59),
    sliderContinuous (3, "Threshold L", "MA_VAMSTR/ma_vamstr_knob_90f.png", 90, 274, 138),
    sliderContinuous (4, "Output L", "MA_VAMSTR/ma_vamstr_knob_90f.png", 90, 350, 59),
    sliderDiscrete (5, "Attack L", "MA_VAMSTR/ma_vamstr_knob_11f.png", 11, 349, 137),
    switchCustom (6, "Mid Side In", "MA_VAMSTR/ma_vamstr_switch_ver_2f.png", 415, 139),
    sliderDiscrete (7, "Dual Input", "MA_VAMSTR/ma_vamstr_knob_5f.png", 5, 429, 59),
    switchCustom (8, "link", "MA_VAMSTR/ma_vamstr_switch_hor_2f.png", 431, 182),
    switchCustom (9, "Mid Side Out", "MA_VAMSTR/ma_vamstr_switch_ver_2f.png", 461, 139),
    sliderContinuous (10, "Output R", "MA_VAMSTR/ma_vamstr_knob_90f.png", 90, 509, 59),
    sliderDiscrete (11, "Attack R", "MA_VAMSTR/ma_vamstr_knob_11f.png", 11, 509, 137),
    sliderDiscrete (12, "Recovery R", "MA_VAMSTR/ma_vamstr_knob_5f.png", 5, 584, 59),
    sliderContinuous (13, "Threshold R", "MA_VAMSTR/ma_vamstr_knob_90f.png", 90, 584, 138),
    switchCustom (14, "Limit/Compress R", "MA_VAMSTR/ma_vamstr_switch_ver_2f.png", 663, 122),
    switchCustom (15, "Bypass R", "MA_VAMSTR/ma_vamstr_switch_ver_2f.png", 800, 158),
    indicator (0, "MA_VAMSTR/ma_vamstr_meter_90f.png", 90, 51, 7),
    indicator (1, "MA_VAMSTR/ma_vamstr_meter_90f.png", 90, 690, 7)
};

// Offsets differ, 10 for Recovery and Threshold but 6 for Output and Attack, so the partner of a
// control has to be read from the item table. Mid Side In and Mid Side Out (6 and 9) are joined
// like a left/right pair; Dual Input (7) and link (8) have no partner.
constexpr LinkPair links[] = {
    sliderPair (2, 12), sliderPair (3, 13), sliderPair (4, 10), sliderPair (5, 11),
    buttonPair (0, 15), buttonPair (1, 14), buttonPair (6, 9)
};

constexpr Table panelTable { "MA_VAMSTR", "MA_VAMSTR/ma_vamstr_bg.jpg", items, {}, links, {}, {} };
} // namespace

// The base receives e by move, so code added to this body must not use e afterwards.
MA_VAMSTR::MA_VAMSTR (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
