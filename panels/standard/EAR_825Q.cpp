/*
 * Describes a two-channel, five-band equaliser front and passes it to StandardPanel. Each band has
 * a stepped frequency knob and a continuous gain knob per channel. Left and right alternate
 * throughout the numbering, and the link list relies on that.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Even numbers are left and odd numbers right. The right-hand knobs sit 160 pixels below their
// left partners, with small differences in x, so a moved control needs its partner moved as well.
// The frequency knobs use strips of 4, 5 or 6 frames depending on the band, and the count passed
// here has to agree with the image.
constexpr Item items[] = {
    switchCustom (0, "Bypass L", "EAR_825Q/switch_2f.png", 3, 7),
    switchCustom (1, "Bypass R", "EAR_825Q/switch_2f.png", 3, 140),
    sliderDiscrete (2, "Low Freq L", "EAR_825Q/triangle_knob_4f.png", 4, 42, 48),
    sliderDiscrete (3, "Low Freq R", "EAR_825Q/triangle_knob_4f.png", 4, 32, 208),
    sliderContinuous (4, "Low Gain L", "EAR_825Q/round_knob_90f.png", 90, 130, 16),
    sliderContinuous (5, "Low Gain R", "EAR_825Q/round_knob_90f.png", 90, 119, 176),
    sliderDiscrete (6, "Low Mid Freq L", "EAR_825Q/triangle_knob_6f.png", 6, 213, 48),
    sliderDiscrete (7, "Low Mid Freq R", "EAR_825Q/triangle_knob_6f.png", 6, 205, 208),
    sliderContinuous (8, "Low Mid Gain L", "EAR_825Q/round_knob_90f.png", 90, 320, 16),
    sliderContinuous (9, "Low Mid Gain R", "EAR_825Q/round_knob_90f.png", 90, 309, 176),
    sliderDiscrete (10, "Mid Freq L", "EAR_825Q/triangle_knob_5f.png", 5, 395, 45),
    sliderDiscrete (11, "Mid Freq R", "EAR_825Q/triangle_knob_5f.png", 5, 385, 205),
    sliderContinuous (12, "Mid Gain L", "EAR_825Q/round_knob_90f.png", 90, 500, 16),
    sliderContinuous (13, "Mid Gain R", "EAR_825Q/round_knob_90f.png", 90, 490, 176),
    sliderDiscrete (14, "High Mid Freq L", "EAR_825Q/triangle_knob_5f.png", 5, 573, 45),
    sliderDiscrete (15, "High Mid Freq R", "EAR_825Q/triangle_knob_5f.png", 5, 566, 205),
    sliderContinuous (16, "High Mid Gain L", "EAR_825Q/round_knob_90f.png", 90, 677, 16),
    sliderContinuous (17, "High Mid Gain R", "EAR_825Q/round_knob_90f.png", 90, 670, 176),
    sliderDiscrete (18, "High Freq L", "EAR_825Q/triangle_knob2_4f.png", 4, 755, 45),
    sliderDiscrete (19, "High Freq R", "EAR_825Q/triangle_knob2_4f.png", 4, 751, 205),
    sliderContinuous (20, "High Gain L", "EAR_825Q/round_knob_90f.png", 90, 856, 16),
    sliderContinuous (21, "High Gain R", "EAR_825Q/round_knob_90f.png", 90, 852, 176)
};

// Each even number pairs with the next odd one, from 0 and 1 up to 20 and 21, which covers all 22
// parameters. Only the bypass switches are buttons.
constexpr LinkPair links[] = {
    buttonPair (0, 1), sliderPair (2, 3), sliderPair (4, 5), sliderPair (6, 7), sliderPair (8, 9),
    sliderPair (10, 11), sliderPair (12, 13), sliderPair (14, 15), sliderPair (16, 17), sliderPair (18, 19),
    sliderPair (20, 21)
};

constexpr Table panelTable { "EAR_825Q", "EAR_825Q/ear_825q_bg.jpg", items, {}, links, {}, {} };
} // namespace

EAR_825Q::EAR_825Q (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
