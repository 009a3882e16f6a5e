/*
 * Describes a two-channel equaliser front with filters, four bands and a set of Vari, Coarse, Med
 * and Fine controls, and passes it to StandardPanel. The left channel fills the upper half and the
 * right channel the lower. Some buttons occur once per band and serve both channels, which makes
 * the numbering irregular, so the link list names each pair. Two colour lamps are placed by
 * coordinates and size and need no image.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Both colour lamps are circles of this size.
constexpr int lampSize = 12;

// Within a band, Q and frequency come as left, left, right, right, while the gains alternate left
// and right. The yellow buttons at y 253 (8, 11, 16, 23 and 32) are shared by both channels. For
// the last group, note that Fine is numbered before Med: 37 and 38 on the left, 39 and 40 on the
// right.
constexpr Item items[] = {
    sliderDiscrete (0, "HPF Left", "FR_315/knob_small_6f_left.png", 6, 23, 25),
    sliderDiscrete (1, "HPF Right", "FR_315/knob_small_6f_left.png", 6, 23, 175),
    sliderDiscrete (2, "LPF Left", "FR_315/knob_small_6f_left.png", 6, 85, 26),
    sliderDiscrete (3, "LPF Right", "FR_315/knob_small_6f_left.png", 6, 85, 175),
    sliderDiscrete (4, "Lo Q Left", "FR_315/knob_small_11f_1.png", 11, 156, 16),
    sliderDiscrete (5, "Lo Freq Left", "FR_315/knob_med_11f.png", 11, 152, 86),
    sliderDiscrete (6, "Lo Q Right", "FR_315/knob_small_11f_1.png", 11, 156, 170),
    sliderDiscrete (7, "Lo Freq Right", "FR_315/knob_med_11f.png", 11, 152, 241),
    switchCustom (8, "Lo Range", "FR_315/button_yellow.png", 228, 253),
    sliderContinuous (9, "Lo Gain Left", "FR_315/knob_large_90f.png", 90, 225, 17),
    sliderContinuous (10, "Lo Gain Right", "FR_315/knob_large_90f.png", 90, 225, 171),
    switchCustom (11, "Lo Shelf", "FR_315/button_yellow.png", 250, 253),
    sliderDiscrete (12, "Lo Mid Q Left", "FR_315/knob_small_11f_1.png", 11, 324, 16),
    sliderDiscrete (13, "Lo Mid Freq Left", "FR_315/knob_med_11f.png", 11, 320, 86),
    sliderDiscrete (14, "Lo Mid Q Right", "FR_315/knob_small_11f_1.png", 11, 324, 170),
    sliderDiscrete (15, "Lo Mid Freq Right", "FR_315/knob_med_11f.png", 11, 320, 241),
    switchCustom (16, "Lo Mid Range", "FR_315/button_yellow.png", 406, 253),
    sliderContinuous (17, "Lo Mid Gain Left", "FR_315/knob_large_90f.png", 90, 393, 17),
    sliderContinuous (18, "Lo Mid Gain Right", "FR_315/knob_large_90f.png", 90, 393, 171),
    sliderDiscrete (19, "Hi Mid Q Left", "FR_315/knob_small_11f_1.png", 11, 492, 16),
    sliderDiscrete (20, "Hi Mid Freq Left", "FR_315/knob_med_11f.png", 11, 488, 86),
    sliderDiscrete (21, "Hi Mid Q Right", "FR_315/knob_small_11f_1.png", 11, 492, 170),
    sliderDiscrete (22, "Hi Mid Freq Right", "FR_315/knob_med_11f.png", 11, 488, 241),
    switchCustom (23, "Hi Mid Range", "FR_315/button_yellow.png", 576, 253),
    sliderContinuous (24, "Hi Mid Gain Left", "FR_315/knob_large_90f.png", 90, 561, 17),
    sliderContinuous (25, "Hi Mid Gain Right", "FR_315/knob_large_90f.png", 90, 561, 171),
    sliderDiscrete (26, "Hi Q Left", "FR_315/knob_small_11f_1.png", 11, 660, 16),
    sliderDiscrete (27, "Hi Freq Left", "FR_315/knob_med_11f.png", 11, 656, 86),
    sliderDiscrete (28, "Hi Q Right", "FR_315/knob_small_11f_1.png", 11, 660, 170),
    sliderDiscrete (29, "Hi Freq Right", "FR_315/knob_med_11f.png", 11, 656, 241),
    sliderContinuous (30, "Hi Gain Left", "FR_315/knob_large_90f.png", 90, 728, 17),
    sliderContinuous (31, "Hi Gain Right", "FR_315/knob_large_90f.png", 90, 728, 171),
    switchCustom (32, "Hi Shelf", "FR_315/button_yellow.png", 744, 253),
    switchCustom (33, "Vari Left", "FR_315/button_red.png", 808, 20),
    sliderDiscrete (34, "Coarse Left", "FR_315/knob_small_6f_right.png", 6, 783, 96),
    switchCustom (35, "Vari Right", "FR_315/button_red.png", 808, 173),
    sliderDiscrete (36, "Coarse Right", "FR_315/knob_small_6f_right.png", 6, 783, 249),
    sliderContinuous (37, "Fine Left", "FR_315/knob_small_90f.png", 90, 845, 21),
    sliderDiscrete (38, "Med Left", "FR_315/knob_small_11f_2.png", 11, 847, 93),
    sliderContinuous (39, "Fine Right", "FR_315/knob_small_90f.png", 90, 846, 175),
    sliderDiscrete (40, "Med Right", "FR_315/knob_small_11f_2.png", 11, 847, 246),
    rgbIndicator (0, 81, 83, lampSize, lampSize),
    rgbIndicator (1, 81, 230, lampSize, lampSize)
};

// Partners are one apart for the filters and gains (0 with 1, 9 with 10) and two apart elsewhere
// (4 with 6, 37 with 39). The 18 pairs cover 36 of the 41 parameters; the other five are the
// shared yellow buttons. Vari, 33 with 35, is the one pair of buttons.
constexpr LinkPair links[] = {
    sliderPair (0, 1), sliderPair (2, 3), sliderPair (4, 6), sliderPair (5, 7), sliderPair (9, 10),
    sliderPair (12, 14), sliderPair (13, 15), sliderPair (17, 18), sliderPair (19, 21), sliderPair (20, 22),
    sliderPair (24, 25), sliderPair (26, 28), sliderPair (27, 29), sliderPair (30, 31), buttonPair (33, 35),
    sliderPair (34, 36), sliderPair (37, 39), sliderPair (38, 40)
};

// The ninth field is true here, where ELY_ALPHA and ELY_XMAX pass false. The eighth has to be
// written out to reach it.
constexpr Table panelTable { "FR_315", "FR_315/focusrite_315_bg.jpg", items, {}, links, {}, {}, false, true };
} // namespace

FR_315::FR_315 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
