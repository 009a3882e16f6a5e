/*
 * Describes a two-channel panel whose left and right controls are tied together by a list of
 * pairs, and passes it to StandardPanel. The right-hand parameters are not numbered in the same
 * order as the left-hand ones, so the pairs are written out one by one.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Sensitivity Left", "STR_1660/strohm_knob1_90f.png", 90, 85, 15),
    sliderContinuous (1, "Threshold Left", "STR_1660/strohm_knob1_90f.png", 90, 85, 98),
    sliderContinuous (2, "Overdrive Left", "STR_1660/strohm_knob1_90f.png", 90, 85, 185),
    sliderDiscrete (3, "Time Left", "STR_1660/strohm_knob2_6f.png", 6, 181, 15),
    sliderDiscrete (4, "Ratio Left", "STR_1660/strohm_knob3_12f.png", 12, 181, 98),
    sliderContinuous (5, "Attack Left", "STR_1660/strohm_knob1_90f.png", 90, 184, 185),
    sliderDiscrete (6, "Time Right", "STR_1660/strohm_knob2_6f.png", 6, 644, 15),
    sliderDiscrete (7, "Ratio Right", "STR_1660/strohm_knob3_12f.png", 12, 644, 98),
    sliderContinuous (8, "Attack Right", "STR_1660/strohm_knob1_90f.png", 90, 644, 185),
    sliderContinuous (9, "Sensitivity Right", "STR_1660/strohm_knob1_90f.png", 90, 752, 15),
    sliderContinuous (10, "Threshold Right", "STR_1660/strohm_knob1_90f.png", 90, 752, 98),
    sliderContinuous (11, "Overdrive Right", "STR_1660/strohm_knob1_90f.png", 90, 752, 185),
    indicator (0, "STR_1660/strohm_meter_90f.png", 90, 285, 40),
    indicator (1, "STR_1660/strohm_meter_90f.png", 90, 465, 40)
};

// Rows 9 to 11, the outer right column, come before rows 6 to 8, the inner right column. On the
// left the outer column comes first as well.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8, 12, 13 };

// Parameter numbers, left then right. No fixed offset works: Sensitivity is 0 and 9, but Time is 3
// and 6. The six pairs cover all twelve parameters once.
constexpr LinkPair links[] = {
    sliderPair (0, 9), sliderPair (1, 10), sliderPair (2, 11), sliderPair (3, 6),
    sliderPair (4, 7), sliderPair (5, 8)
};

constexpr Table panelTable { "STR_1660", "STR_1660/strohm_bg.jpg", items, zOrder, links, {}, {} };
} // namespace

STR_1660::STR_1660 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
