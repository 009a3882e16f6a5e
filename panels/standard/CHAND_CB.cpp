/*
 * Describes a two-channel equaliser as constant tables and hands them to StandardPanel. The items
 * are numbered largely by their place on the panel, with the outer filters of the right channel at
 * its far edge, and the links restore which left control belongs to which right one. Linked knobs
 * have equal step counts.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// High Pass is 0 on the left but 34 on the right. The Q switches have three positions and are
// built with switchDiscrete and a frame count; the In and Shelf/Bell switches use switchCustom,
// which is given none. Bass Freq has 8 steps where the other frequency knobs have 9.
constexpr Item items[] = {
    sliderDiscrete (0, "High Pass L", "CHAND_CB/black_11f.png", 11, 18, 143),
    sliderDiscrete (1, "Low Pass L", "CHAND_CB/black_11f.png", 11, 18, 218),
    switchCustom (2, "Bass Shelf/Bell L", "CHAND_CB/switch_2f.png", 39, 12),
    sliderDiscrete (3, "Bass Freq L", "CHAND_CB/red_8f.png", 8, 90, 14),
    sliderDiscrete (4, "Bass Gain L", "CHAND_CB/blue_21f.png", 21, 89, 105),
    switchDiscrete (5, "Bass Q L", "CHAND_CB/switch_3f_L.png", 3, 101, 218),
    sliderDiscrete (6, "Pres2 Freq L", "CHAND_CB/red_9f.png", 9, 173, 14),
    sliderDiscrete (7, "Pres2 Gain L", "CHAND_CB/blue_21f.png", 21, 172, 105),
    switchDiscrete (8, "Pres2 Q L", "CHAND_CB/switch_3f_L.png", 3, 186, 218),
    sliderDiscrete (9, "Pres1 Freq L", "CHAND_CB/red_9f.png", 9, 263, 14),
    sliderDiscrete (10, "Pres1 Gain L", "CHAND_CB/blue_21f.png", 21, 262, 105),
    switchDiscrete (11, "Pres1 Q L", "CHAND_CB/switch_3f_L.png", 3, 274, 218),
    sliderDiscrete (12, "Treble Freq L", "CHAND_CB/red_9f.png", 9, 352, 14),
    sliderDiscrete (13, "Treble Gain L", "CHAND_CB/blue_21f.png", 21, 351, 105),
    switchDiscrete (14, "Treble Q L", "CHAND_CB/switch_3f_L.png", 3, 350, 218),
    switchCustom (15, "Treble Shelf/Bell L", "CHAND_CB/switch_2f.png", 427, 12),
    sliderDiscrete (16, "Output L", "CHAND_CB/red_21f.png", 21, 401, 221),
    switchCustom (17, "In L", "CHAND_CB/button_2f.png", 435, 126),
    switchCustom (18, "In R", "CHAND_CB/button_2f.png", 482, 126),
    switchCustom (19, "Bass Shelf/Bell R", "CHAND_CB/switch_2f.png", 479, 12),
    sliderDiscrete (20, "Output R", "CHAND_CB/red_21f.png", 21, 475, 221),
    sliderDiscrete (21, "Bass Freq R", "CHAND_CB/red_8f.png", 8, 522, 14),
    sliderDiscrete (22, "Bass Gain R", "CHAND_CB/blue_21f.png", 21, 521, 105),
    switchDiscrete (23, "Bass Q R", "CHAND_CB/switch_3f_R.png", 3, 550, 218),
    sliderDiscrete (24, "Pres2 Freq R", "CHAND_CB/red_9f.png", 9, 608, 14),
    sliderDiscrete (25, "Pres2 Gain R", "CHAND_CB/blue_21f.png", 21, 609, 105),
    switchDiscrete (26, "Pres2 Q R", "CHAND_CB/switch_3f_R.png", 3, 627, 218),
    sliderDiscrete (27, "Pres1 Freq R", "CHAND_CB/red_9f.png", 9, 696, 14),
    sliderDiscrete (28, "Pres1 Gain R", "CHAND_CB/blue_21f.png", 21, 695, 105),
    switchDiscrete (29, "Pres1 Q R", "CHAND_CB/switch_3f_R.png", 3, 712, 218),
    sliderDiscrete (30, "Treble Freq R", "CHAND_CB/red_9f.png", 9, 785, 14),
    sliderDiscrete (31, "Treble Gain R", "CHAND_CB/blue_21f.png", 21, 785, 105),
    switchDiscrete (32, "Treble Q R", "CHAND_CB/switch_3f_R.png", 3, 802, 218),
    switchCustom (33, "Treble Shelf/Bell R", "CHAND_CB/switch_2f.png", 866, 12),
    sliderDiscrete (34, "High Pass R", "CHAND_CB/black_11f.png", 11, 875, 143),
    sliderDiscrete (35, "Low Pass R", "CHAND_CB/black_11f.png", 11, 875, 218)
};

// There is no single offset from left to right: 3 to 15 add 18, but 0 and 1 add 34, 2 adds 17, 16
// adds 4 and 17 adds 1. The three-way Q switches go through sliderPair like the knobs, and the
// switchCustom controls use buttonPair. The 18 pairs cover all 36 controls, so a renumbered item
// needs its pair changed as well.
constexpr LinkPair links[] = {
    sliderPair (0, 34), sliderPair (1, 35), buttonPair (2, 19), sliderPair (3, 21), sliderPair (4, 22),
    sliderPair (5, 23), sliderPair (6, 24), sliderPair (7, 25), sliderPair (8, 26), sliderPair (9, 27),
    sliderPair (10, 28), sliderPair (11, 29), sliderPair (12, 30), sliderPair (13, 31), sliderPair (14, 32),
    buttonPair (15, 33), sliderPair (16, 20), buttonPair (17, 18)
};

constexpr Table panelTable { "CHAND_CB", "CHAND_CB/background.jpg", items, {}, links, {}, {} };
} // namespace

CHAND_CB::CHAND_CB (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
