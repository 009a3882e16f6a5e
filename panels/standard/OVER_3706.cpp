/*
 * Defines eight controls, an engage lamp and two meters as constant data for StandardPanel. The
 * controls have no left/right counterparts, so the link list is empty.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// The lamp is tied to switch 0 by lampOfSwitch in the table itself, so the class needs no listener
// code for it. Both meters ask for Feed::HighestBit explicitly and pass 9, in agreement with the
// image name.
constexpr Item items[] = {
    switchCustom (0, "Engage", "OVER_3706/button_2f.png", 115, 105),
    switchCustom (1, "Non Linear", "OVER_3706/button_2f.png", 152, 105),
    sliderContinuous (2, "Input", "OVER_3706/over_knob_large_90f.png", 90, 218, 43),
    sliderContinuous (3, "Output", "OVER_3706/over_knob_large_90f.png", 90, 330, 43),
    sliderContinuous (4, "Blend", "OVER_3706/over_knob_large_90f.png", 90, 443, 43),
    sliderContinuous (5, "Attack", "OVER_3706/over_knob_small_90f.png", 90, 554, 18),
    sliderContinuous (6, "Release", "OVER_3706/over_knob_small_90f.png", 90, 554, 99),
    sliderDiscrete (7, "Ratio", "OVER_3706/over_knob_large_5f.png", 5, 641, 43),
    led ("OVER_3706/engage_led_2f.png", 128, 79).lampOfSwitch (0, true),
    indicator (0, "OVER_3706/over_meter_9f.png", 9, 746, 60, Feed::HighestBit),
    indicator (1, "OVER_3706/over_meter_9f.png", 9, 746, 75, Feed::HighestBit)
};

constexpr Table panelTable { "OVER_3706", "OVER_3706/over_bg.jpg", items, {}, {}, {}, {} };
} // namespace

OVER_3706::OVER_3706 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
