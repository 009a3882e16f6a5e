/*
 * Describes a two-channel equaliser panel as constant data for StandardPanel, with a Buy button
 * besides the controls. The button holds the first row, so row numbers and control numbers differ
 * by one here, and the tables below do not all count the same way.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    textButton ("", "Buy", 740, 8, 45, 20, "IA_LH95 buy").coloured (0xFF610000u),
    sliderDiscrete (0, "Low Gain Left", "IA_LH95/ia_lh95_knob1_11f.png", 11, 24, 83),
    sliderDiscrete (1, "Mid Gain Left", "IA_LH95/ia_lh95_knob2_9f.png", 9, 137, 84),
    switchCustom (2, "Low Pass Left", "IA_LH95/ia_lh95_switch_2f.png", 172, 179),
    switchCustom (3, "High Pass Left", "IA_LH95/ia_lh95_switch_2f.png", 220, 179),
    sliderDiscrete (4, "Mid Freq Left", "IA_LH95/ia_lh95_knob3_6f.png", 6, 243, 83),
    sliderDiscrete (5, "High Gain Left", "IA_LH95/ia_lh95_knob1_11f.png", 11, 353, 83),
    sliderDiscrete (6, "Low Gain Right", "IA_LH95/ia_lh95_knob1_11f.png", 11, 479, 83),
    sliderDiscrete (7, "Mid Gain Right", "IA_LH95/ia_lh95_knob2_9f.png", 9, 594, 84),
    switchCustom (8, "Low Pass Right", "IA_LH95/ia_lh95_switch_2f.png", 622, 179),
    switchCustom (9, "High Pass Right", "IA_LH95/ia_lh95_switch_2f.png", 670, 179),
    sliderDiscrete (10, "Mid Freq Right", "IA_LH95/ia_lh95_knob3_6f.png", 6, 699, 83),
    sliderDiscrete (11, "High Gain Right", "IA_LH95/ia_lh95_knob1_11f.png", 11, 808, 83)
};

// Counts rows: 0 is the Buy button, moved to the end behind the twelve controls, and control n is
// row n + 1.
constexpr int zOrder[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0 };

// Counts controls, not rows: (0, 6) joins the two Low Gain knobs, which are rows 1 and 7. Each
// right control is its left one plus 6, and switches need buttonPair.
constexpr LinkPair links[] = {
    sliderPair (0, 6), sliderPair (1, 7), buttonPair (2, 8), buttonPair (3, 9), sliderPair (4, 10),
    sliderPair (5, 11)
};

constexpr Table panelTable { "IA_LH95", "IA_LH95/ia_lh95_bg.jpg", items, zOrder, links, {}, {} };
} // namespace

IA_LH95::IA_LH95 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
