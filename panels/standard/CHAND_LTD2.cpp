/*
 * Supplies StandardPanel with a table of two switches, four stepped knobs and a meter. All six
 * controls are named in the dual lists.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchCustom (0, "Link", "CHAND_LTD2/ch_ltd2_switch_2f.png", 78, 40),
    switchCustom (1, "Compress", "CHAND_LTD2/ch_ltd2_switch_2f.png", 275, 40),
    sliderDiscrete (2, "Gain", "CHAND_LTD2/ch_ltd2_knob2_21f.png", 21, 346, 47),
    sliderDiscrete (3, "Threshold", "CHAND_LTD2/ch_ltd2_knob3_16f.png", 16, 431, 46),
    sliderDiscrete (4, "Attack", "CHAND_LTD2/ch_ltd2_knob1_6f.png", 6, 508, 47),
    sliderDiscrete (5, "Release", "CHAND_LTD2/ch_ltd2_knob1_6f.png", 6, 596, 47),
    indicator (0, "CHAND_LTD2/ch_ltd2_meter_90f.png", 90, 128, 0)
};

// Knobs and switches are listed apart: 2 to 5 here, 0 and 1 in dualButtons. A control given
// another number has to be updated in its list.
constexpr int dualSliders[] = { 2, 3, 4, 5 };

constexpr int dualButtons[] = { 0, 1 };

constexpr Table panelTable { "CHAND_LTD2", "CHAND_LTD2/ch_ltd2_bg.png", items, {}, {}, dualSliders, dualButtons };
} // namespace

CHAND_LTD2::CHAND_LTD2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
