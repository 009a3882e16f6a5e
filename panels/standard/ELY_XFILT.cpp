/*
 * Describes a single set of equaliser knobs and five buttons, each button with its own red lamp,
 * and passes it to StandardPanel. The lamps take their state from a button's parameter rather than
 * from a meter feed. Two numberings meet here: parameter numbers in the items and array positions
 * in the z-order.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Low Gain", "ELY_XFILT/knob_90f.png", 90, 62, 14),
    sliderContinuous (1, "Low Freq", "ELY_XFILT/knob_90f.png", 90, 169, 13),
    sliderContinuous (2, "Low Mid Gain", "ELY_XFILT/knob_90f.png", 90, 62, 123),
    sliderContinuous (3, "Low Mid Freq", "ELY_XFILT/knob_90f.png", 90, 169, 123),
    switchCustom (5, "Low Cut", "ELY_XFILT/button_2f.png", 328, 102),
    switchCustom (6, "Low Mid Q", "ELY_XFILT/button_2f.png", 379, 102),
    switchCustom (7, "High Mid Q", "ELY_XFILT/button_2f.png", 526, 102),
    switchCustom (8, "High Cut", "ELY_XFILT/button_2f.png", 577, 102),
    switchCustom (9, "Passive Massage", "ELY_XFILT/button_2f.png", 629, 102),
    sliderContinuous (10, "High Mid Gain", "ELY_XFILT/knob_90f.png", 90, 707, 123),
    sliderContinuous (11, "High Mid Freq", "ELY_XFILT/knob_90f.png", 90, 816, 123),
    sliderContinuous (12, "High Gain", "ELY_XFILT/knob_90f.png", 90, 707, 14),
    sliderContinuous (13, "High Freq", "ELY_XFILT/knob_90f.png", 90, 816, 14),
    indicator (7, "ELY_XFILT/red_light_2f.png", 2, 360, 112, Feed::None).following (5),
    indicator (7, "ELY_XFILT/red_light_2f.png", 2, 411, 112, Feed::None).following (6),
    indicator (7, "ELY_XFILT/red_light_2f.png", 2, 559, 112, Feed::None).following (7),
    indicator (7, "ELY_XFILT/red_light_2f.png", 2, 610, 112, Feed::None).following (8),
    indicator (7, "ELY_XFILT/red_light_2f.png", 2, 661, 112, Feed::None).following (9)
};

// These are positions in items, not parameter numbers. Number 4 is unused by the items, so Low
// Cut, parameter 5, is at position 4. Each button is followed directly by its lamp: 4 then 13, 5
// then 14, up to 8 then 17. All 18 positions appear once; adding or moving an item means
// renumbering this list.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 13, 5, 14, 6, 15, 7, 16, 8, 17, 9, 10, 11, 12 };

constexpr Table panelTable { "ELY_XFILT", "ELY_XFILT/xfilter_bg.jpg", items, zOrder, {}, {}, {} };
} // namespace

ELY_XFILT::ELY_XFILT (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
