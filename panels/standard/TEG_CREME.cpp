/*
 * Supplies StandardPanel with the table for a compressor panel of stepped and continuous controls
 * with one meter; the class adds no behaviour.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchDiscrete (0, "SC Lowcut", "TEG_CREME/switch_3f.png", 3, 58, 114),
    switchCustom (1, "SC EQ Comp Order", "TEG_CREME/switch_2f.png", 100, 114),
    sliderDiscrete (2, "Low Boost", "TEG_CREME/knob_6f.png", 6, 112, 2),
    sliderContinuous (3, "Threshold", "TEG_CREME/knob_90f.png", 90, 171, 88),
    sliderDiscrete (4, "Low Freq", "TEG_CREME/knob_6f.png", 6, 226, 2),
    sliderDiscrete (5, "Attack", "TEG_CREME/knob_6f.png", 6, 284, 82),
    sliderDiscrete (6, "High Freq", "TEG_CREME/knob_6f.png", 6, 341, 2),
    sliderDiscrete (7, "Release", "TEG_CREME/knob_5f.png", 5, 402, 86),
    sliderDiscrete (8, "High Boost", "TEG_CREME/knob_6f.png", 6, 457, 2),
    sliderDiscrete (9, "Ratio", "TEG_CREME/knob_4f.png", 4, 525, 88),
    sliderContinuous (10, "Output", "TEG_CREME/knob_90f.png", 90, 574, 8),
    indicator (0, "TEG_CREME/meter_90f.png", 90, 689, 11)
};

// The values are matched by position, so the four empty braces for order, links and the two dual
// lists have to stay in front of the closing flags. Dropping one would move the flags into the
// wrong place.
constexpr Table panelTable { "TEG_CREME", "TEG_CREME/creme_bg.jpg", items, {}, {}, {}, {}, false, true };
} // namespace

TEG_CREME::TEG_CREME (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
