/*
 * Lays out five continuous knobs over a background image and passes that table to StandardPanel.
 * The numbers run from 0 to 4 in row order. There are no links or meters, so the remaining lists
 * stay empty.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Mix 1", "ALT_1567A/altec_1567a_knob1_90f.png", 90, 251, 151),
    sliderContinuous (1, "Mix 2", "ALT_1567A/altec_1567a_knob1_90f.png", 90, 361, 151),
    sliderContinuous (2, "Bass", "ALT_1567A/altec_1567a_knob2_90f.png", 90, 370, 36),
    sliderContinuous (3, "Treble", "ALT_1567A/altec_1567a_knob2_90f.png", 90, 473, 36),
    sliderContinuous (4, "Master", "ALT_1567A/altec_1567a_knob1_90f.png", 90, 559, 151)
};

constexpr Table panelTable { "ALT_1567A", "ALT_1567A/altec_1567a_bg.jpg", items, {}, {}, {}, {} };
} // namespace

ALT_1567A::ALT_1567A (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
