/*
 * Describes the RND_MBP panel purely as data: 34 controls followed by four bit-driven meters. The
 * constructor hands the table to StandardPanel, which creates the widgets, binds them by control
 * number and feeds the meters. No step is added afterwards, so a change to this panel's content is
 * a change to its rows.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Row and control numbers agree from 0 to 33, and the right-hand controls 13 to 24 repeat 0 to 11
// in the same order, 13 higher. The meters are rows 34 to 37. With 17 frames, HighestBit looks at
// bits 0 to 15: a reading of 256 has bit 8 as its highest, so frame 9 shows. A reading of 65536
// sets only bit 16, which lies outside that range, so frame 0 shows.
constexpr Item items[] = {
    sliderContinuous (0, "Gain Left", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 19, 121),
    sliderContinuous (1, "Attack Left", "RND_MBP/rnd_mbp_knob_black_90f.png", 90, 52, 48),
    switchCustom (2, "Feed F/B Left", "RND_MBP/rnd_mbp_button_yellow_2f.png", 68, 131),
    sliderContinuous (3, "Threshold Left", "RND_MBP/rnd_mbp_knob_red_90f.png", 90, 55, 179),
    sliderContinuous (4, "Blend Left", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 96, 121),
    switchCustom (5, "Rms/Peak Left", "RND_MBP/rnd_mbp_button_yellow_2f.png", 130, 60),
    switchCustom (6, "Comp In Left", "RND_MBP/rnd_mbp_button_green_2f.png", 160, 60),
    sliderContinuous (7, "Texture Left", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 159, 121),
    sliderContinuous (8, "Release Left", "RND_MBP/rnd_mbp_knob_black_90f.png", 90, 202, 48),
    switchDiscrete (9, "Silk Left", "RND_MBP/rnd_mbp_button_silk_3f.png", 3, 211, 131),
    sliderContinuous (10, "Ratio Left", "RND_MBP/rnd_mbp_knob_red_90f.png", 90, 204, 179),
    sliderContinuous (11, "Limit Left", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 247, 121),
    switchCustom (12, "Link", "RND_MBP/rnd_mbp_button_red_2f.png", 289, 185),
    sliderContinuous (13, "Gain Right", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 309, 121),
    sliderContinuous (14, "Attack Right", "RND_MBP/rnd_mbp_knob_black_90f.png", 90, 340, 48),
    switchCustom (15, "Feed F/B Right", "RND_MBP/rnd_mbp_button_yellow_2f.png", 354, 131),
    sliderContinuous (16, "Threshold Right", "RND_MBP/rnd_mbp_knob_red_90f.png", 90, 342, 179),
    sliderContinuous (17, "Blend Right", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 382, 121),
    switchCustom (18, "Rms/Peak Right", "RND_MBP/rnd_mbp_button_yellow_2f.png", 416, 60),
    switchCustom (19, "Comp In Right", "RND_MBP/rnd_mbp_button_green_2f.png", 446, 60),
    sliderContinuous (20, "Texture Right", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 445, 120),
    sliderContinuous (21, "Release Right", "RND_MBP/rnd_mbp_knob_black_90f.png", 90, 487, 48),
    switchDiscrete (22, "Silk Right", "RND_MBP/rnd_mbp_button_silk_3f.png", 3, 497, 131),
    sliderContinuous (23, "Ratio Right", "RND_MBP/rnd_mbp_knob_red_90f.png", 90, 490, 179),
    sliderContinuous (24, "Limit Right", "RND_MBP/rnd_mbp_knob_white_90f.png", 90, 533, 121),
    switchCustom (25, "SFE To Comp", "RND_MBP/rnd_mbp_button_yellow_2f.png", 562, 190),
    switchCustom (26, "Depth In", "RND_MBP/rnd_mbp_button_green_2f.png", 604, 133),
    sliderDiscrete (27, "Depth EQ", "RND_MBP/rnd_mbp_knob_black_4f.png", 4, 609, 52),
    sliderContinuous (28, "Depth", "RND_MBP/rnd_mbp_knob_black_90f.png", 90, 607, 174),
    switchCustom (29, "Depth EQ In", "RND_MBP/rnd_mbp_button_blue_2f.png", 638, 133),
    switchCustom (30, "Width In", "RND_MBP/rnd_mbp_button_green_2f.png", 673, 133),
    sliderDiscrete (31, "Width EQ", "RND_MBP/rnd_mbp_knob_black_4f.png", 4, 687, 53),
    sliderContinuous (32, "Width", "RND_MBP/rnd_mbp_knob_black_90f.png", 90, 678, 175),
    switchCustom (33, "Width EQ In", "RND_MBP/rnd_mbp_button_blue_2f.png", 706, 133),
    indicator (0, "RND_MBP/rnd_mbp_reduction_17f.png", 17, 760, 91, Feed::HighestBit),
    indicator (1, "RND_MBP/rnd_mbp_meter_17f.png", 17, 775, 90, Feed::HighestBit),
    indicator (2, "RND_MBP/rnd_mbp_reduction_17f.png", 17, 830, 91, Feed::HighestBit),
    indicator (3, "RND_MBP/rnd_mbp_meter_17f.png", 17, 845, 90, Feed::HighestBit)
};

// The empty lists mean creation order for stacking, no left/right pairs coupled inside the panel
// and no controls paired in a dual-mono slot. The flags keep their defaults, so the meters show
// the Equip's values as soon as the panel is built, and each refresh ends by repainting every
// meter row whole.
constexpr Table panelTable { "RND_MBP", "RND_MBP/rnd_mbp_bg.jpg", items, {}, {}, {}, {} };
} // namespace

RND_MBP::RND_MBP (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
