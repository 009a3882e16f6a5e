/*
 * Builds the panel from a table of knobs, switches, state images and two meters that StandardPanel
 * turns into controls. Several stepped parameters appear twice, as an image button and as a
 * discrete slider showing the state, and both rows carry the same number. The constructor supplies
 * the table and has no further setup.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// An image button's last argument is the number of the slider it belongs to: the one at 362, 116
// ends in 5, and Knee is 5. These extra rows make row and parameter number drift apart, so Knee is
// parameter 5 but row 6, and Meter Select is parameter 15 but row 21.
constexpr Item items[] = {
    sliderContinuous (0, "Threshold", "API_2500P/knob_90f_gray.png", 90, 12, 27),
    sliderDiscrete (1, "Attack", "API_2500P/knob_7f.png", 7, 58, 92),
    sliderDiscrete (2, "Ratio", "API_2500P/knob_7f.png", 7, 139, 92),
    sliderDiscrete (3, "Release", "API_2500P/knob_7f.png", 7, 224, 92),
    sliderContinuous (4, "Variable", "API_2500P/knob_90f_gray.png", 90, 284, 27),
    imageButton ("", "API_2500P/btn_base.png", 362, 116, 5),
    sliderDiscrete (5, "Knee", "API_2500P/3state_red_yellow_green.png", 3, 356, 60),
    imageButton ("", "API_2500P/btn_base.png", 399, 116, 6),
    sliderDiscrete (6, "Thrust", "API_2500P/3state_red_yellow_green.png", 3, 394, 60),
    imageButton ("", "API_2500P/btn_base.png", 436, 116, 7),
    sliderDiscrete (7, "Type", "API_2500P/2state_yellow_green.png", 2, 433, 74),
    sliderDiscrete (8, "Link", "API_2500P/knob_7f.png", 7, 481, 92),
    imageButton ("", "API_2500P/btn_base.png", 479, 43, 9),
    sliderDiscrete (9, "Shape", "API_2500P/4state_green.png", 4, 520, 45),
    switchDiscrete (10, "Gain Type", "API_2500P/btn_red.png", 2, 584, 57),
    sliderContinuous (11, "Gain", "API_2500P/knob_90f_red.png", 90, 563, 104),
    switchDiscrete (12, "In", "API_2500P/btn_green.png", 2, 665, 14),
    imageButton ("", "API_2500P/btn_base.png", 665, 60, 13),
    sliderDiscrete (13, "Blend", "API_2500P/3state_green.png", 3, 645, 57),
    sliderContinuous (14, "Mix", "API_2500P/knob_90f_blue.png", 90, 645, 104),
    imageButton ("", "API_2500P/btn_base.png", 836, 116, 15),
    sliderDiscrete (15, "Meter Select", "API_2500P/3state_red_yellow_green.png", 3, 833, 60),
    indicator (0, "API_2500P/meter_90f.png", 90, 723, 13),
    indicator (1, "API_2500P/meter_90f.png", 90, 723, 103)
};

constexpr Table panelTable { "API_2500P", "API_2500P/api_2500p_bg.jpg", items, {}, {}, {}, {}, false, false };
} // namespace

API_2500P::API_2500P (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
