/*
 * Describes a large two-channel compressor front as constant data and passes it to StandardPanel.
 * The left channel uses parameters 0 to 20, the shared centre buttons 21 to 23, and the right
 * channel 24 to 44 in the same order as the left. That fixed distance of 24 is what the link list
 * is built on. Four indicators, numbered separately from 0, complete the panel.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Within a channel the numbers run column by column, six to a column: knobs at y 12 and 116,
// buttons at y 253, 56 and 149, then a knob at y 208. The fourth column has just the first three
// of these, for example 18, 19 and 20 on the left. The right channel is the left one shifted by
// about 555 pixels: Threshold goes from x 20 to 575, and Ratio from 310 to 865. Keep both halves
// in step when editing, since numbering and links assume the same order.
constexpr Item items[] = {
    sliderContinuous (0, "Threshold Left", "ELY_ALPHA/alpha_knob1_90f.png", 90, 20, 12),
    sliderContinuous (1, "EQ Gain Left", "ELY_ALPHA/alpha_knob2_90f.png", 90, 24, 116),
    switchCustom (2, "Direct Left", "ELY_ALPHA/alpha_button_white_2f.png", 38, 253),
    switchCustom (3, "Feed Fwd Left", "ELY_ALPHA/alpha_button_white_2f.png", 85, 56),
    switchCustom (4, "EQ On Left", "ELY_ALPHA/alpha_button_white_2f.png", 87, 149),
    sliderContinuous (5, "Mix Left", "ELY_ALPHA/alpha_knob1_90f.png", 90, 67, 208),
    sliderContinuous (6, "Attack Left", "ELY_ALPHA/alpha_knob1_90f.png", 90, 119, 12),
    sliderContinuous (7, "EQ Freq Left", "ELY_ALPHA/alpha_knob2_90f.png", 90, 123, 116),
    switchCustom (8, "Compressed Left", "ELY_ALPHA/alpha_button_white_2f.png", 137, 253),
    switchCustom (9, "Attack Auto Left", "ELY_ALPHA/alpha_button_white_2f.png", 184, 56),
    switchCustom (10, "EQ x10 Left", "ELY_ALPHA/alpha_button_white_2f.png", 187, 149),
    sliderContinuous (11, "Gain Left", "ELY_ALPHA/alpha_knob1_90f.png", 90, 167, 208),
    sliderContinuous (12, "Release Left", "ELY_ALPHA/alpha_knob1_90f.png", 90, 216, 12),
    sliderContinuous (13, "SC Gain Left", "ELY_ALPHA/alpha_knob2_90f.png", 90, 219, 116),
    switchCustom (14, "Trans Left", "ELY_ALPHA/alpha_button_white_2f.png", 235, 253),
    switchCustom (15, "Release Auto Left", "ELY_ALPHA/alpha_button_white_2f.png", 281, 56),
    switchCustom (16, "SC On Left", "ELY_ALPHA/alpha_button_white_2f.png", 283, 149),
    sliderContinuous (17, "Soft Clip Left", "ELY_ALPHA/alpha_knob1_90f.png", 90, 263, 208),
    sliderContinuous (18, "Ratio Left", "ELY_ALPHA/alpha_knob1_90f.png", 90, 310, 12),
    sliderContinuous (19, "SC Freq Left", "ELY_ALPHA/alpha_knob2_90f.png", 90, 313, 116),
    switchCustom (20, "Soft Clip On Left", "ELY_ALPHA/alpha_button_white_2f.png", 328, 253),
    switchCustom (21, "Mid Side", "ELY_ALPHA/alpha_button_white_2f.png", 411, 253),
    switchCustom (22, "Active", "ELY_ALPHA/alpha_button_blue_2f.png", 466, 253),
    switchCustom (23, "Link", "ELY_ALPHA/alpha_button_white_2f.png", 521, 253),
    sliderContinuous (24, "Threshold Right", "ELY_ALPHA/alpha_knob1_90f.png", 90, 575, 12),
    sliderContinuous (25, "EQ Gain Right", "ELY_ALPHA/alpha_knob2_90f.png", 90, 578, 116),
    switchCustom (26, "Direct Right", "ELY_ALPHA/alpha_button_white_2f.png", 593, 253),
    switchCustom (27, "Feed Fwd Right", "ELY_ALPHA/alpha_button_white_2f.png", 640, 56),
    switchCustom (28, "EQ On Right", "ELY_ALPHA/alpha_button_white_2f.png", 642, 149),
    sliderContinuous (29, "Mix Right", "ELY_ALPHA/alpha_knob1_90f.png", 90, 622, 208),
    sliderContinuous (30, "Attack Right", "ELY_ALPHA/alpha_knob1_90f.png", 90, 674, 12),
    sliderContinuous (31, "EQ Freq Right", "ELY_ALPHA/alpha_knob2_90f.png", 90, 677, 116),
    switchCustom (32, "Compressed Right", "ELY_ALPHA/alpha_button_white_2f.png", 693, 253),
    switchCustom (33, "Attack Auto Right", "ELY_ALPHA/alpha_button_white_2f.png", 740, 56),
    switchCustom (34, "EQ x10 Right", "ELY_ALPHA/alpha_button_white_2f.png", 743, 149),
    sliderContinuous (35, "Gain Right", "ELY_ALPHA/alpha_knob1_90f.png", 90, 722, 208),
    sliderContinuous (36, "Release Right", "ELY_ALPHA/alpha_knob1_90f.png", 90, 770, 12),
    sliderContinuous (37, "SC Gain Right", "ELY_ALPHA/alpha_knob2_90f.png", 90, 772, 116),
    switchCustom (38, "Trans Right", "ELY_ALPHA/alpha_button_white_2f.png", 790, 253),
    switchCustom (39, "Release Auto Right", "ELY_ALPHA/alpha_button_white_2f.png", 836, 56),
    switchCustom (40, "SC On Right", "ELY_ALPHA/alpha_button_white_2f.png", 838, 149),
    sliderContinuous (41, "Soft Clip Right", "ELY_ALPHA/alpha_knob1_90f.png", 90, 818, 208),
    sliderContinuous (42, "Ratio Right", "ELY_ALPHA/alpha_knob1_90f.png", 90, 865, 12),
    sliderContinuous (43, "SC Freq Right", "ELY_ALPHA/alpha_knob2_90f.png", 90, 867, 116),
    switchCustom (44, "Soft Clip On Right", "ELY_ALPHA/alpha_button_white_2f.png", 884, 253),
    indicator (0, "ELY_ALPHA/alpha_meter_left_17f.png", 17, 388, 42, Feed::HighestBit),
    indicator (1, "ELY_ALPHA/alpha_meter_right_17f.png", 17, 504, 42, Feed::HighestBit),
    indicator (2, "ELY_ALPHA/alpha_led.png", 2, 448, 33),
    indicator (3, "ELY_ALPHA/alpha_led.png", 2, 482, 33)
};

// The right partner is the left number plus 24: 0 with 24, 20 with 44. The eleven knob pairs come
// first, then the ten button pairs, together covering all 21 controls of a channel. Mid Side,
// Active and Link (21 to 23) act for the whole unit and have no partner. A pair's kind follows the
// item: sliderContinuous needs sliderPair, switchCustom needs buttonPair.
constexpr LinkPair links[] = {
    sliderPair (0, 24), sliderPair (1, 25), sliderPair (5, 29), sliderPair (6, 30), sliderPair (7, 31),
    sliderPair (11, 35), sliderPair (12, 36), sliderPair (13, 37), sliderPair (17, 41), sliderPair (18, 42),
    sliderPair (19, 43), buttonPair (2, 26), buttonPair (3, 27), buttonPair (4, 28), buttonPair (8, 32),
    buttonPair (9, 33), buttonPair (10, 34), buttonPair (14, 38), buttonPair (15, 39), buttonPair (16, 40),
    buttonPair (20, 44)
};

// The two trailing values fill the eighth and ninth fields. Because fields are matched by
// position, the ninth can't be given without the eighth, and the empty braces before them must
// stay.
constexpr Table panelTable { "ELY_ALPHA", "ELY_ALPHA/alpha_bg.jpg", items, {}, links, {}, {}, false, false };
} // namespace

// The record e is moved into the base class, so code added to this body should not read e
// afterwards.
ELY_ALPHA::ELY_ALPHA (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
