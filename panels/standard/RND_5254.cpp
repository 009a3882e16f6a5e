/*
 * Builds the RND_5254 panel from constant rows that StandardPanel turns into widgets, then adjusts
 * three of those widgets. The base constructor has to finish first, because the body looks up
 * components it has created. Two numberings are in play: the Link switch is found by its control
 * number, the two unbound push buttons by their row.
 */
#include "panels/standard/SecondSetModels.h"
#include "panels/special/tables/Rnd5254Texts.h"

namespace
{
using namespace panels;

// The two imageButton rows have no control, so row and control numbers drift apart: control 2 sits
// in row 3, and from control 14 on the row is the control plus two. Inserting or moving a row
// changes the row numbers used further down.
constexpr Item items[] = {
    sliderContinuous (0, "HPF Freq L", "RND_5254/knob_black_90f.png", 90, 10, 26),
    switchCustom (1, "HPF L", "RND_5254/button_green_2f.png", 18, 100),
    imageButton ("", "RND_5254/button_white_2f.png", 73, 31).sized (25, 25),
    sliderContinuous (2, "Threshold L", "RND_5254/knob_black_90f.png", 90, 64, 89),
    sliderDiscrete (3, "Ratio L", "RND_5254/knob_black_6f.png", 6, 124, 26),
    switchCustom (4, "Fast L", "RND_5254/button_yellow_2f.png", 192, 31),
    sliderContinuous (5, "Gain L", "RND_5254/knob_red_90f.png", 90, 180, 88),
    sliderDiscrete (6, "Timing L", "RND_5254/knob_white_6f.png", 6, 238, 27),
    sliderContinuous (7, "Blend L", "RND_5254/knob_white_90f.png", 90, 272, 89),
    switchCustom (8, "Comp In", "RND_5254/button_green_2f.png", 416, 115),
    switchCustom (9, "Meter Sel L", "RND_5254/button_white_2f.png", 420, 154),
    switchCustom (10, "Link", "RND_5254/button_white_2f.png", 510, 117),
    switchCustom (11, "Meter Sel R", "RND_5254/button_white_2f.png", 510, 154),
    sliderContinuous (12, "HPF Freq R", "RND_5254/knob_black_90f.png", 90, 628, 26),
    switchCustom (13, "HPF R", "RND_5254/button_green_2f.png", 636, 100),
    imageButton ("", "RND_5254/button_white_2f.png", 691, 31).sized (25, 25),
    sliderContinuous (14, "Threshold R", "RND_5254/knob_black_90f.png", 90, 684, 89),
    sliderDiscrete (15, "Ratio R", "RND_5254/knob_black_6f.png", 6, 744, 26),
    switchCustom (16, "Fast R", "RND_5254/button_yellow_2f.png", 810, 31),
    sliderContinuous (17, "Gain R", "RND_5254/knob_red_90f.png", 90, 800, 88),
    sliderDiscrete (18, "Timing R", "RND_5254/knob_white_6f.png", 6, 858, 27),
    sliderContinuous (19, "Blend R", "RND_5254/knob_white_90f.png", 90, 889, 89),
    indicator (0, "RND_5254/meter_90f_ext.png", 90, 328, 7),
    indicator (1, "RND_5254/peak_light_2f.png", 2, 347, 133),
    indicator (2, "RND_5254/meter_90f_ext.png", 90, 473, 7),
    indicator (3, "RND_5254/peak_light_2f.png", 2, 581, 133)
};

// Right is left plus 12, except for the meter selectors 9 and 11. The stepped Ratio and Timing
// knobs pair as sliders.
constexpr LinkPair links[] = {
    sliderPair (0, 12), sliderPair (2, 14), sliderPair (3, 15), sliderPair (5, 17), sliderPair (6, 18),
    sliderPair (7, 19), buttonPair (1, 13), buttonPair (4, 16), buttonPair (9, 11)
};

// The empty stacking list keeps the creation order.
constexpr Table panelTable { "RND_5254", "RND_5254/rnd_5254_bg.jpg", items, {}, links, {}, {}, false, true };
} // namespace

namespace
{
// A control number; the switch itself is in row 11.
constexpr int linkSwitch = 10;
// Row numbers, which must keep pointing at the imageButton entries of items.
constexpr int inertButtonRows[] = { 2, 15 };
} // namespace

RND_5254::RND_5254 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    buttonOf (linkSwitch).setTooltip (rnd5254LinkTooltip);

    // Two buttons of the device's front that do nothing here: shown disabled, with a tooltip.
    for (auto row : inertButtonRows)
    {
        auto& button = rowAs<juce::ImageButton> (row);
        button.setClickingTogglesState (true);
        button.setEnabled (false);
        button.setTooltip (rnd5254InactiveTooltip);
    }
}
