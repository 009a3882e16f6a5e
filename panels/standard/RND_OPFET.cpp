/*
 * Builds a two-section compressor panel from a constant table and adds two rules that tie widgets
 * together. Eight routing lamps are worked out from two switches, and one switch enables or
 * disables another. The constructor applies both rules once and then listens to the three switches
 * involved; after that buttonClicked runs the rule that belongs to the switch that changed. The
 * rules read the toggle states of the buttons and keep no state of their own, so running one again
 * does no harm.
 */
#include "panels/standard/SecondSetModels.h"
#include "panels/framework/Lamps.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Input Gain", "RND_OPFET/knob_red_90f.png", 90, 23, 110),
    sliderContinuous (1, "FET Attack", "RND_OPFET/knob_white_90f.png", 90, 97, 24),
    switchCustom (2, "FET In", "RND_OPFET/button_green_2f.png", 108, 124),
    sliderContinuous (3, "FET Threshold", "RND_OPFET/knob_blue_90f.png", 90, 141, 110),
    switchCustom (4, "FET SC HPF", "RND_OPFET/button_green_2f.png", 201, 124),
    sliderContinuous (5, "FET Gain", "RND_OPFET/knob_red_90f.png", 90, 236, 110),
    sliderContinuous (6, "FET Release", "RND_OPFET/knob_white_90f.png", 90, 288, 23),
    switchCustom (7, "FET Ratio", "RND_OPFET/button_white_2f.png", 284, 124),
    switchCustom (8, "FET Grit", "RND_OPFET/button_yellow_2f.png", 347, 38),
    sliderContinuous (9, "FET Blend", "RND_OPFET/knob_white_90f.png", 90, 338, 111),
    switchCustom (10, "X Over In", "RND_OPFET/button_yellow_2f.png", 404, 23),
    sliderContinuous (11, "X Over Freq", "RND_OPFET/knob_blue_90f.png", 90, 421, 110),
    switchCustom (12, "Flip", "RND_OPFET/button_red_2f.png", 460, 23),
    sliderContinuous (13, "Opto Attack", "RND_OPFET/knob_white_90f.png", 90, 505, 24),
    switchCustom (14, "Opto In", "RND_OPFET/button_green_2f.png", 516, 124),
    sliderContinuous (15, "Opto Threshold", "RND_OPFET/knob_blue_90f.png", 90, 549, 110),
    switchCustom (16, "Opto SC HPF", "RND_OPFET/button_green_2f.png", 609, 124),
    sliderContinuous (17, "Opto Gain", "RND_OPFET/knob_red_90f.png", 90, 644, 110),
    sliderContinuous (18, "Opto Release", "RND_OPFET/knob_white_90f.png", 90, 696, 23),
    switchCustom (19, "Opto Ratio", "RND_OPFET/button_white_2f.png", 692, 124),
    switchCustom (20, "Opto Grit", "RND_OPFET/button_yellow_2f.png", 755, 38),
    sliderContinuous (21, "Opto Blend", "RND_OPFET/knob_white_90f.png", 90, 747, 110),
    sliderContinuous (22, "Output Gain", "RND_OPFET/knob_red_90f.png", 90, 810, 110),
    led ("RND_OPFET/light_green_2f.png", 404, 67),
    led ("RND_OPFET/light_green_2f.png", 404, 80),
    led ("RND_OPFET/light_green_2f.png", 416, 67),
    led ("RND_OPFET/light_green_2f.png", 416, 80),
    led ("RND_OPFET/light_green_2f.png", 458, 67),
    led ("RND_OPFET/light_green_2f.png", 458, 80),
    led ("RND_OPFET/light_green_2f.png", 470, 67),
    led ("RND_OPFET/light_green_2f.png", 470, 80),
    indicator (0, "RND_OPFET/meter_r_l_9f.png", 9, 146, 26, Feed::HighestBit),
    indicator (1, "RND_OPFET/meter_r_l_9f.png", 9, 554, 26, Feed::HighestBit),
    indicator (2, "RND_OPFET/meter_l_r_9f.png", 9, 806, 26, Feed::HighestBit),
    indicator (3, "RND_OPFET/light_green_red_3f.png", 3, 32, 70, Feed::ThreeStep)
};

// Parameter numbers. Together with dualButtons this names each parameter from 0 to 22 exactly
// once, so a new control needs an entry in one of the two lists.
constexpr int dualSliders[] = { 0, 1, 3, 5, 6, 9, 11, 13, 15, 17, 18, 21, 22 };

constexpr int dualButtons[] = { 2, 4, 7, 8, 10, 12, 14, 16, 19, 20 };

constexpr Table panelTable { "RND_OPFET", "RND_OPFET/rnd_opfet_bg.jpg", items, {}, {}, dualSliders, dualButtons, false, true };
} // namespace

namespace
{
// Parameter numbers, which equal the row numbers here because the 23 parameter controls come first
// in items.
constexpr int fetScHpf = 4, fetGrit = 8, xOverIn = 10, flip = 12;
// The row of the first led, straight after parameter 22. The eight led rows must stay together and
// in the order of routing, since updateLights adds the lamp index to this number. A control
// inserted above them moves it.
constexpr int firstRoutingLamp = 23;

// When each routing lamp is lit: for X Over In (A) and Flip (B) as { A, B }. The lamps form two
// blocks of 2 x 2; the column is X Over In, the first block's top row means Flip off, the
// second's Flip on.
constexpr bool routing[8][2] = { { false, false }, { false, true }, { true, false }, { true, true },
                                 { false, true }, { false, false }, { true, true }, { true, false } };
} // namespace

RND_OPFET::RND_OPFET (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    // The starting look is set directly, because the listeners are added further down and no click
    // has reported the current switch states.
    updateLights();
    applyGritRule();

    for (auto control : { xOverIn, flip, fetGrit })
        buttonOf (control).addListener (this);
}

RND_OPFET::~RND_OPFET()
{
    // This runs before the base class is destroyed, while buttonOf can still reach the widgets,
    // and it must name the same three switches as the constructor.
    for (auto control : { xOverIn, flip, fetGrit })
        buttonOf (control).removeListener (this);
}

// Sets all eight lamps on each call, so lamps of the previous state go out without separate
// handling.
void RND_OPFET::updateLights()
{
    const bool a = buttonOf (xOverIn).getToggleState();
    const bool b = buttonOf (flip).getToggleState();

    // Each pair of states occurs once per block of four, so exactly two lamps are lit. With X Over
    // In on and Flip off, lamps 2 and 7 match, which are rows 25 and 30.
    for (int lamp = 0; lamp < 8; ++lamp)
        rowAs<LED> (firstRoutingLamp + lamp).setState (routing[lamp][0] == a && routing[lamp][1] == b);
}

// Works in both directions: Grit on disables the filter switch and Grit off enables it again. Opto
// Grit has no such rule.
void RND_OPFET::applyGritRule()
{
    // FET Grit takes the FET side-chain filter out of use; its parameter keeps its value.
    buttonOf (fetScHpf).setEnabled (! buttonOf (fetGrit).getToggleState());
}

void RND_OPFET::buttonClicked (juce::Button* button)
{
    // Every change of these switches reaches here: a click, automation, a preset, a restored
    // state or the partner panel of a dual-mono slot.
    if (button == &buttonOf (xOverIn) || button == &buttonOf (flip))
        updateLights();

    // Compared by address, since the callback passes just the widget and not its parameter number.
    if (button == &buttonOf (fetGrit))
        applyGritRule();

    // Reached for every button, including the three handled above, so the rules here add to the
    // base class handling and do not replace it.
    StandardPanel::buttonClicked (button);
}
