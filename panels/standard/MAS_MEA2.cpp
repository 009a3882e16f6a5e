/*
 * Describes a two-channel equaliser panel as constant data for StandardPanel. Each channel has
 * four bands of three stepped knobs, and the link table joins the channels knob by knob. Both
 * enable switches, the MS switch and the Spread knob stand between the two halves.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Within a channel the knobs run band by band as Oct, Freq, Gain, so control 7 is band 7 / 3 = 2,
// High Mid, and place 7 % 3 = 1, Freq. The table has no indicators or other extra rows, so row and
// control numbers agree.
constexpr Item items[] = {
    sliderDiscrete (0, "Low Oct L", "MAS_MEA2/knob_6f.png", 6, 31, 11),
    sliderDiscrete (1, "Low Freq L", "MAS_MEA2/knob_21f.png", 21, 19, 82),
    sliderDiscrete (2, "Low Gain L", "MAS_MEA2/knob_21f.png", 21, 19, 193),
    sliderDiscrete (3, "Low Mid Oct L", "MAS_MEA2/knob_6f.png", 6, 139, 11),
    sliderDiscrete (4, "Low Mid Freq L", "MAS_MEA2/knob_21f.png", 21, 127, 82),
    sliderDiscrete (5, "Low Mid Gain L", "MAS_MEA2/knob_21f.png", 21, 127, 193),
    sliderDiscrete (6, "High Mid Oct L", "MAS_MEA2/knob_6f.png", 6, 250, 11),
    sliderDiscrete (7, "High Mid Freq L", "MAS_MEA2/knob_21f.png", 21, 238, 82),
    sliderDiscrete (8, "High Mid Gain L", "MAS_MEA2/knob_21f.png", 21, 238, 193),
    sliderDiscrete (9, "High Oct L", "MAS_MEA2/knob_6f.png", 6, 360, 11),
    sliderDiscrete (10, "High Freq L", "MAS_MEA2/knob_21f.png", 21, 350, 82),
    sliderDiscrete (11, "High Gain L", "MAS_MEA2/knob_21f.png", 21, 349, 193),
    switchCustom (12, "Ch1 Enable", "MAS_MEA2/button_2f.png", 438, 5),
    switchCustom (13, "Ch2 Enable", "MAS_MEA2/button_2f.png", 473, 5),
    sliderDiscrete (14, "Low Oct R", "MAS_MEA2/knob_6f.png", 6, 529, 11),
    sliderDiscrete (15, "Low Freq R", "MAS_MEA2/knob_21f.png", 21, 517, 82),
    sliderDiscrete (16, "Low Gain R", "MAS_MEA2/knob_21f.png", 21, 517, 193),
    sliderDiscrete (17, "Low Mid Oct R", "MAS_MEA2/knob_6f.png", 6, 639, 11),
    sliderDiscrete (18, "Low Mid Freq R", "MAS_MEA2/knob_21f.png", 21, 626, 82),
    sliderDiscrete (19, "Low Mid Gain R", "MAS_MEA2/knob_21f.png", 21, 627, 193),
    sliderDiscrete (20, "High Mid Oct R", "MAS_MEA2/knob_6f.png", 6, 749, 11),
    sliderDiscrete (21, "High Mid Freq R", "MAS_MEA2/knob_21f.png", 21, 738, 82),
    sliderDiscrete (22, "High Mid Gain R", "MAS_MEA2/knob_21f.png", 21, 737, 193),
    sliderDiscrete (23, "High Oct R", "MAS_MEA2/knob_6f.png", 6, 859, 11),
    sliderDiscrete (24, "High Freq R", "MAS_MEA2/knob_21f.png", 21, 850, 82),
    sliderDiscrete (25, "High Gain R", "MAS_MEA2/knob_21f.png", 21, 849, 193),
    switchCustom (26, "MS Mode", "MAS_MEA2/square_button_2f.png", 453, 254),
    sliderDiscrete (27, "Spread", "MAS_MEA2/knob_spread_21f.png", 21, 445, 157)
};

// Each right knob is its left one plus 14, because the enable switches 12 and 13 are numbered
// between the channels: High Gain is (11, 25). Those two switches pair with each other. Controls
// 26 and 27 have no twin and stay out.
constexpr LinkPair links[] = {
    sliderPair (0, 14), sliderPair (1, 15), sliderPair (2, 16), sliderPair (3, 17), sliderPair (4, 18),
    sliderPair (5, 19), sliderPair (6, 20), sliderPair (7, 21), sliderPair (8, 22), sliderPair (9, 23),
    sliderPair (10, 24), sliderPair (11, 25), buttonPair (12, 13)
};

// The empty list after the items is the row order and the two at the end are the dual lists; this
// panel links its channels by pairs alone.
constexpr Table panelTable { "MAS_MEA2", "MAS_MEA2/mas_mea2_bg.jpg", items, {}, links, {}, {} };
} // namespace

MAS_MEA2::MAS_MEA2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
