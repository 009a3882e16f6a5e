/*
 * Describes a compressor front whose three stepped selectors are worked by push buttons, and
 * passes it to StandardPanel. Two switches have lamps that follow their parameters, while the
 * remaining indicators use meter feeds. Instead of left/right links, the table fills the two dual
 * lists.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The last argument of an imageButton is the number of the selector it belongs to, 0 to 2. Those
// sliders ignore the mouse and just show the setting, so clicks go to the buttons. The last two
// lamps have no feed of their own and follow switches 4 and 6.
constexpr Item items[] = {
    imageButton ("Ratio", "EL_DIST/dist_push_button_stack.png", 286, 77, 0),
    imageButton ("Detector", "EL_DIST/dist_push_button_stack.png", 340, 76, 1),
    imageButton ("Audio", "EL_DIST/dist_push_button_stack.png", 388, 76, 2),
    sliderDiscrete (0, "Ratio", "EL_DIST/dist_ratio_stack.png", 8, 95, 94).ignoringMouse (),
    sliderDiscrete (1, "Detector", "EL_DIST/dist_detector_stack.png", 8, 364, 20).ignoringMouse (),
    sliderDiscrete (2, "Audio", "EL_DIST/dist_audio_stack.png", 6, 412, 21).ignoringMouse (),
    sliderContinuous (3, "Input", "EL_DIST/dist_knob_90f.png", 90, 437, 20),
    switchCustom (4, "Link", "EL_DIST/dist_switch_stack.png", 529, 72),
    sliderContinuous (5, "Attack", "EL_DIST/dist_knob_90f.png", 90, 540, 20),
    switchCustom (6, "British Mode", "EL_DIST/dist_switch_stack.png", 633, 72),
    sliderContinuous (7, "Release", "EL_DIST/dist_knob_90f.png", 90, 645, 20),
    sliderContinuous (8, "Output", "EL_DIST/dist_knob_90f.png", 90, 745, 20),
    indicator (0, "EL_DIST/dist_meter_stack.png", 17, 71, 20, Feed::HighestBit),
    indicator (1, "EL_DIST/dist_yellow_led_stack.png", 2, 279, 59, Feed::Bit0),
    indicator (2, "EL_DIST/dist_red_led_stack.png", 2, 279, 42, Feed::Bit0),
    indicator (6, "EL_DIST/dist_red_led_stack.png", 2, 520, 42, Feed::None).following (4),
    indicator (7, "EL_DIST/dist_red_led_stack.png", 2, 624, 42, Feed::None).following (6)
};

// Holds the parameter numbers of all the sliders, including the three that ignore the mouse; with
// dualButtons it covers parameters 0 to 8 once each.
constexpr int dualSliders[] = { 0, 1, 2, 3, 5, 7, 8 };

constexpr int dualButtons[] = { 4, 6 };

constexpr Table panelTable { "EL_DIST", "EL_DIST/dist_bg.png", items, {}, {}, dualSliders, dualButtons };
} // namespace

EL_DIST::EL_DIST (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
