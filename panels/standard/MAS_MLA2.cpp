/*
 * Describes a two-channel compressor panel as constant data for StandardPanel, each channel with
 * its own knobs, switches and meter. The link table joins the channels control by control, while
 * the Link switch itself serves both and is left out.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Controls 0 to 14 fill the rows of the same number, and the meters follow as rows 15 and 16,
// numbered 0 and 1 as indicators, left before right.
constexpr Item items[] = {
    sliderDiscrete (0, "Ratio Left", "MAS_MLA2/knob_6f.png", 6, 42, 25),
    sliderDiscrete (1, "Input Left", "MAS_MLA2/knob_21f.png", 21, 56, 145),
    sliderDiscrete (2, "Attack Left", "MAS_MLA2/knob_6f.png", 6, 124, 25),
    sliderDiscrete (3, "Output Left", "MAS_MLA2/knob_21f.png", 21, 175, 145),
    sliderDiscrete (4, "Release Left", "MAS_MLA2/knob_6f.png", 6, 205, 25),
    switchCustom (5, "Meter Select Left", "MAS_MLA2/switch_2f.png", 293, 148),
    switchCustom (6, "Comp In Left", "MAS_MLA2/switch_2f.png", 375, 148),
    switchCustom (7, "Link", "MAS_MLA2/switch_2f.png", 378, 206),
    sliderDiscrete (8, "Ratio Right", "MAS_MLA2/knob_6f.png", 6, 498, 25),
    sliderDiscrete (9, "Input Right", "MAS_MLA2/knob_21f.png", 21, 512, 145),
    sliderDiscrete (10, "Attack Right", "MAS_MLA2/knob_6f.png", 6, 579, 25),
    sliderDiscrete (11, "Output Right", "MAS_MLA2/knob_21f.png", 21, 631, 145),
    sliderDiscrete (12, "Release Right", "MAS_MLA2/knob_6f.png", 6, 662, 25),
    switchCustom (13, "Meter Select Right", "MAS_MLA2/switch_2f.png", 748, 148),
    switchCustom (14, "Comp In Right", "MAS_MLA2/switch_2f.png", 826, 148),
    indicator (0, "MAS_MLA2/meter_90f.png", 90, 285, 7),
    indicator (1, "MAS_MLA2/meter_90f.png", 90, 740, 7)
};

// Each right control is its left one plus 8, not 7, because the Link switch takes number 7 between
// the channels: Comp In is (6, 14).
constexpr LinkPair links[] = {
    sliderPair (0, 8), sliderPair (1, 9), sliderPair (2, 10), sliderPair (3, 11), sliderPair (4, 12),
    buttonPair (5, 13), buttonPair (6, 14)
};

constexpr Table panelTable { "MAS_MLA2", "MAS_MLA2/mas_mla2_bg.jpg", items, {}, links, {}, {} };
} // namespace

MAS_MLA2::MAS_MLA2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
