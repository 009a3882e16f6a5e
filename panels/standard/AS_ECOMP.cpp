/*
 * Supplies StandardPanel with a table of knobs, switches and a meter. Parameter numbers equal row
 * positions for the twelve controls, while the meter in row 12 has a number 0 of its own. The
 * separate stacking order changes where one knob is layered, not its parameter.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchCustom (0, "Link", "AS_ECOMP/switch_2f.png", 222, 10),
    switchCustom (1, "Slam", "AS_ECOMP/switch_2f.png", 222, 67),
    sliderContinuous (2, "Blend", "AS_ECOMP/knob_90f.png", 90, 281, 33),
    sliderContinuous (3, "Width", "AS_ECOMP/knob_90f.png", 90, 339, 33),
    sliderContinuous (4, "Threshold", "AS_ECOMP/knob_90f.png", 90, 397, 33),
    sliderDiscrete (5, "Ratio", "AS_ECOMP/knob_ratio_6f.png", 6, 464, 36),
    sliderDiscrete (6, "Attack", "AS_ECOMP/knob_11f.png", 11, 534, 36),
    sliderDiscrete (7, "Release", "AS_ECOMP/knob_11f.png", 11, 604, 36),
    sliderContinuous (8, "Makeup Gain", "AS_ECOMP/knob_90f.png", 90, 668, 33),
    sliderDiscrete (9, "Sidechain", "AS_ECOMP/knob_sc_6f.png", 6, 740, 36),
    switchCustom (10, "Iron", "AS_ECOMP/button_2f.png", 801, 32),
    switchCustom (11, "Compress", "AS_ECOMP/button_2f.png", 862, 32),
    indicator (0, "AS_ECOMP/meter_90f.png", 90, 86, 10)
};

// Row 9, the Sidechain knob, is listed later than 10 and 11 and so is stacked after the two
// buttons to its right.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 12 };

constexpr Table panelTable { "AS_ECOMP", "AS_ECOMP/ecomp_bg.jpg", items, zOrder, {}, {}, {} };
} // namespace

AS_ECOMP::AS_ECOMP (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
