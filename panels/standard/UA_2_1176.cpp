/*
 * Lays out a two-channel panel as constant data for StandardPanel, with no behaviour of its own.
 * Left and right controls are separate parameters, and the link table names which of them belong
 * together. The constructor hands the finished table to the base class.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// The right half repeats the left 504 units further right: Attack at x 51 and 555, the meters at
// 230 and 734. The Link switch takes number 6 between the halves, so a right-hand control is its
// left twin plus 7.
constexpr Item items[] = {
    sliderContinuous (0, "Attack L", "UA_2_1176/knob_90f.png", 90, 51, 63),
    sliderContinuous (1, "Input L", "UA_2_1176/knob_90f.png", 90, 51, 180),
    sliderContinuous (2, "Release L", "UA_2_1176/knob_90f.png", 90, 146, 63),
    sliderContinuous (3, "Output L", "UA_2_1176/knob_90f.png", 90, 146, 180),
    sliderDiscrete (4, "Meter Sel L", "UA_2_1176/knob_2f.png", 2, 335, 180),
    sliderDiscrete (5, "Ratio L", "UA_2_1176/knob_6f.png", 6, 240, 180),
    switchCustom (6, "Link", "UA_2_1176/switch_2f.png", 454, 160),
    sliderContinuous (7, "Attack R", "UA_2_1176/knob_90f.png", 90, 555, 63),
    sliderContinuous (8, "Input R", "UA_2_1176/knob_90f.png", 90, 555, 180),
    sliderContinuous (9, "Release R", "UA_2_1176/knob_90f.png", 90, 650, 63),
    sliderContinuous (10, "Output R", "UA_2_1176/knob_90f.png", 90, 650, 180),
    sliderDiscrete (11, "Meter Sel R", "UA_2_1176/knob_2f.png", 2, 839, 180),
    sliderDiscrete (12, "Ratio R", "UA_2_1176/knob_6f.png", 6, 744, 180),
    indicator (0, "UA_2_1176/meter_90f.png", 90, 230, 36),
    indicator (1, "UA_2_1176/meter_90f.png", 90, 734, 36)
};

// Pairs hold control numbers, left n with right n + 7, as in Ratio 5 and 12. Both ends have the
// same slider kind and frame count. Link itself, control 6, has no partner.
constexpr LinkPair links[] = {
    sliderPair (0, 7), sliderPair (1, 8), sliderPair (2, 9), sliderPair (3, 10), sliderPair (4, 11),
    sliderPair (5, 12)
};

// Channels are matched through the link pairs here, so both dual lists stay empty.
constexpr Table panelTable { "UA_2_1176", "UA_2_1176/background.jpg", items, {}, links, {}, {}, true, false };
} // namespace

UA_2_1176::UA_2_1176 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
