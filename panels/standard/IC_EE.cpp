/*
 * Describes a small panel with one switch and one six-step knob as constant data for
 * StandardPanel.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchCustom (0, "Enable", "IC_EE/green_btn_2f.png", 603, 85),
    sliderDiscrete (1, "Freq", "IC_EE/knob_6f.png", 6, 717, 66)
};

// Reverses the two rows, so the Freq knob comes before the Enable switch.
constexpr int zOrder[] = { 1, 0 };

constexpr Table panelTable { "IC_EE", "IC_EE/eliptical_filter_bg.jpg", items, zOrder, {}, {}, {} };
} // namespace

IC_EE::IC_EE (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
