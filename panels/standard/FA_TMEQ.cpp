/*
 * Describes a two-channel equaliser front with 49 parameters and one lamp, and passes it to
 * StandardPanel. The numbers run section by section across the panel, and within a section all
 * left controls come before the right ones. Sections differ in size, so the distance between
 * partners changes along the panel, and the link list has to spell out each pair. Bypass sits in
 * the middle and is the one control shared by both channels.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Sections are 0 to 5 (input and low cut), 6 to 13 (low boost), 14 to 23 (low mid), 24 (Bypass),
// 25 to 34 (high mid), 35 to 42 (high boost) and 43 to 48 (output and high cut). Knob strips
// depend on the job: 19 frames for gains, 17 for input, output and band frequencies, 11 for the
// cut frequencies. The lamp shares x 460 with the Bypass switch and sits just below it.
constexpr Item items[] = {
    sliderDiscrete (0, "Input Left", "FA_TMEQ/knob_17f.png", 17, 59, 10),
    switchCustom (1, "Lo Cut On Left", "FA_TMEQ/switch_2f.png", 10, 60),
    sliderDiscrete (2, "Lo Cut Freq Left", "FA_TMEQ/knob_11f.png", 11, 58, 87),
    sliderDiscrete (3, "Input Right", "FA_TMEQ/knob_17f.png", 17, 59, 161),
    switchCustom (4, "Lo Cut On Right", "FA_TMEQ/switch_2f.png", 10, 204),
    sliderDiscrete (5, "Lo Cut Freq Right", "FA_TMEQ/knob_11f.png", 11, 58, 235),
    sliderDiscrete (6, "Lo Boost Gain Left", "FA_TMEQ/knob_19f.png", 19, 185, 10),
    switchCustom (7, "Lo Boost Range Left", "FA_TMEQ/switch_2f.png", 150, 60),
    switchCustom (8, "Lo Boost On Left", "FA_TMEQ/switch_2f.png", 240, 60),
    sliderDiscrete (9, "Lo Boost Freq Left", "FA_TMEQ/knob_17f.png", 17, 184, 87),
    sliderDiscrete (10, "Lo Boost Gain Right", "FA_TMEQ/knob_19f.png", 19, 185, 161),
    switchCustom (11, "Lo Boost Range Right", "FA_TMEQ/switch_2f.png", 150, 203),
    switchCustom (12, "Lo Boost On Right", "FA_TMEQ/switch_2f.png", 240, 203),
    sliderDiscrete (13, "Lo Boost Freq Right", "FA_TMEQ/knob_17f.png", 17, 184, 235),
    sliderDiscrete (14, "Lo Mid Gain Left", "FA_TMEQ/knob_19f.png", 19, 327, 10),
    switchCustom (15, "Lo Mid B/C Left", "FA_TMEQ/switch_2f.png", 290, 60),
    switchDiscrete (16, "Lo Mid Q Left", "FA_TMEQ/switch_3f.png", 3, 278, 14),
    switchCustom (17, "Lo Mid On Left", "FA_TMEQ/switch_2f.png", 382, 60),
    sliderDiscrete (18, "Lo Mid Freq Left", "FA_TMEQ/knob_17f.png", 17, 329, 87),
    sliderDiscrete (19, "Lo Mid Gain Right", "FA_TMEQ/knob_19f.png", 19, 327, 161),
    switchCustom (20, "Lo Mid B/C Right", "FA_TMEQ/switch_2f.png", 290, 203),
    switchDiscrete (21, "Lo Mid Q Right", "FA_TMEQ/switch_3f.png", 3, 278, 157),
    switchCustom (22, "Lo Mid On Right", "FA_TMEQ/switch_2f.png", 382, 203),
    sliderDiscrete (23, "Lo Mid Freq Right", "FA_TMEQ/knob_17f.png", 17, 329, 235),
    switchCustom (24, "Bypass", "FA_TMEQ/switch_2f.png", 460, 60),
    sliderDiscrete (25, "Hi Mid Gain Left", "FA_TMEQ/knob_19f.png", 19, 569, 10),
    switchCustom (26, "Hi Mid B/C Left", "FA_TMEQ/switch_2f.png", 532, 60),
    switchDiscrete (27, "Hi Mid Q Left", "FA_TMEQ/switch_3f.png", 3, 634, 13),
    switchCustom (28, "Hi Mid On Left", "FA_TMEQ/switch_2f.png", 624, 60),
    sliderDiscrete (29, "Hi Mid Freq Left", "FA_TMEQ/knob_17f.png", 17, 571, 87),
    sliderDiscrete (30, "Hi Mid Gain Right", "FA_TMEQ/knob_19f.png", 19, 569, 161),
    switchCustom (31, "Hi Mid B/C Right", "FA_TMEQ/switch_2f.png", 532, 203),
    switchDiscrete (32, "Hi Mid Q Right", "FA_TMEQ/switch_3f.png", 3, 637, 158),
    switchCustom (33, "Hi Mid On Right", "FA_TMEQ/switch_2f.png", 624, 203),
    sliderDiscrete (34, "Hi Mid Freq Right", "FA_TMEQ/knob_17f.png", 17, 571, 235),
    sliderDiscrete (35, "Hi Boost Gain Left", "FA_TMEQ/knob_19f.png", 19, 713, 10),
    switchCustom (36, "Hi Boost Range Left", "FA_TMEQ/switch_2f.png", 679, 60),
    switchCustom (37, "Hi Boost On Left", "FA_TMEQ/switch_2f.png", 770, 60),
    sliderDiscrete (38, "Hi Boost Freq Left", "FA_TMEQ/knob_17f.png", 17, 715, 87),
    sliderDiscrete (39, "Hi Boost Gain Right", "FA_TMEQ/knob_19f.png", 19, 713, 161),
    switchCustom (40, "Hi Boost Range Right", "FA_TMEQ/switch_2f.png", 679, 203),
    switchCustom (41, "Hi Boost On Right", "FA_TMEQ/switch_2f.png", 770, 203),
    sliderDiscrete (42, "Hi Boost Freq Right", "FA_TMEQ/knob_17f.png", 17, 715, 235),
    sliderDiscrete (43, "Output Left", "FA_TMEQ/knob_17f.png", 17, 839, 10),
    switchCustom (44, "Hi Cut On Left", "FA_TMEQ/switch_2f.png", 910, 61),
    sliderDiscrete (45, "Hi Cut Freq Left", "FA_TMEQ/knob_11f.png", 11, 838, 87),
    sliderDiscrete (46, "Output Right", "FA_TMEQ/knob_17f.png", 17, 839, 161),
    switchCustom (47, "Hi Cut On Right", "FA_TMEQ/switch_2f.png", 910, 204),
    sliderDiscrete (48, "Hi Cut Freq Right", "FA_TMEQ/knob_11f.png", 11, 838, 235),
    indicatorLamp (0, "FA_TMEQ/red_light_2f.png", 460, 87, 24, false)
};

// The distance between partners equals the number of controls per channel in the section: 3 at
// both ends (0 with 3, 43 with 46), 4 in the boosts (6 with 10, 35 with 39) and 5 in the mids (14
// with 19, 25 with 30). The Q switches 16, 21, 27 and 32 are made with switchDiscrete and are
// linked with sliderPair, unlike the two-frame switchCustom ones. The 24 pairs cover every
// parameter except Bypass.
constexpr LinkPair links[] = {
    buttonPair (1, 4), buttonPair (7, 11), buttonPair (8, 12), buttonPair (15, 20), buttonPair (17, 22),
    buttonPair (26, 31), buttonPair (28, 33), buttonPair (36, 40), buttonPair (37, 41), buttonPair (44, 47),
    sliderPair (0, 3), sliderPair (2, 5), sliderPair (6, 10), sliderPair (9, 13), sliderPair (14, 19),
    sliderPair (16, 21), sliderPair (18, 23), sliderPair (25, 30), sliderPair (27, 32), sliderPair (29, 34),
    sliderPair (35, 39), sliderPair (38, 42), sliderPair (43, 46), sliderPair (45, 48)
};

constexpr Table panelTable { "FA_TMEQ", "FA_TMEQ/fairman_bg.jpg", items, {}, links, {}, {} };
} // namespace

FA_TMEQ::FA_TMEQ (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
