/*
 * Describes a single compressor panel entirely as constant data and hands it to StandardPanel,
 * which does all the work. The class adds no state or behaviour, so a change to the layout is a
 * change to the rows.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Indicators are numbered apart from controls, so meter 0 does not clash with control 0. The count
// after each knob or meter image agrees with the number in its file name, such as 11 for
// knob_small_11f.
constexpr Item items[] = {
    sliderContinuous (0, "Input", "GT_GLORY/knob_cont_large_90f.png", 90, 44, 24),
    sliderDiscrete (1, "Threshold", "GT_GLORY/knob_small_11f.png", 11, 166, 40),
    sliderDiscrete (2, "SideChainLF", "GT_GLORY/knob_small_11f.png", 11, 167, 158),
    sliderDiscrete (3, "Attack", "GT_GLORY/knob_small_11f.png", 11, 256, 40),
    sliderDiscrete (4, "SideChainHF", "GT_GLORY/knob_small_11f.png", 11, 257, 158),
    sliderDiscrete (5, "Release", "GT_GLORY/knob_small_11f.png", 11, 361, 40),
    switchCustom (6, "Release Mode", "GT_GLORY/switch_2f.png", 375, 150),
    sliderDiscrete (7, "Ratio", "GT_GLORY/knob_small_11f.png", 11, 451, 40),
    sliderContinuous (8, "Glory", "GT_GLORY/knob_cont_small_90f.png", 90, 451, 162),
    sliderContinuous (9, "Output", "GT_GLORY/knob_cont_large_90f.png", 90, 690, 25),
    sliderDiscrete (10, "Meter Select", "GT_GLORY/knob_meter_9f.png", 9, 693, 158),
    indicator (0, "GT_GLORY/meter_90f.png", 90, 542, 40)
};

constexpr Table panelTable { "GT_GLORY", "GT_GLORY/glory_bg.jpg", items, {}, {}, {}, {} };
} // namespace

GT_GLORY::GT_GLORY (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
