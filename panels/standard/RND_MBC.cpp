/*
 * Builds the RND_MBC panel from its table and adds one rule: while the Transformer switch is off,
 * the Silk switch is disabled and hidden under a picture. buttonClicked applies the rule to the
 * widget and asks for a redraw; paintOverChildren then reads the switch again to decide whether to
 * draw the cover. The constructor applies the rule once before it starts listening, and the
 * destructor stops listening.
 */
#include "panels/standard/SecondSetModels.h"
#include "panels/framework/ImageRoots.h"

namespace
{
using namespace panels;

// The LED ladders: ten green, ten yellow and two red LEDs, LED 0 (leftmost) for bit 0.
constexpr const char* ladder[] = {
    "RND_MBC/led_green.png", "RND_MBC/led_green.png", "RND_MBC/led_green.png", "RND_MBC/led_green.png",
    "RND_MBC/led_green.png", "RND_MBC/led_green.png", "RND_MBC/led_green.png", "RND_MBC/led_green.png",
    "RND_MBC/led_green.png", "RND_MBC/led_green.png", "RND_MBC/led_yellow.png", "RND_MBC/led_yellow.png",
    "RND_MBC/led_yellow.png", "RND_MBC/led_yellow.png", "RND_MBC/led_yellow.png", "RND_MBC/led_yellow.png",
    "RND_MBC/led_yellow.png", "RND_MBC/led_yellow.png", "RND_MBC/led_yellow.png", "RND_MBC/led_yellow.png",
    "RND_MBC/led_red.png", "RND_MBC/led_red.png"
};

// Rows 0 to 14 match their control numbers. The ladders read meters 0 and 2 and the nine-frame
// meters read 1 and 3, so row order is not meter order. A ladder reading of 5 lights LEDs 0 and 2.
constexpr Item items[] = {
    switchCustom (0, "SC HPF Left", "RND_MBC/button_green_2f.png", 90, 63),
    sliderContinuous (1, "freqLeft", "RND_MBC/knob_black_90f.png", 90, 82, 122),
    sliderContinuous (2, "gainLeft", "RND_MBC/knob_red_90f.png", 90, 162, 123),
    sliderContinuous (3, "thresholdLeft", "RND_MBC/knob_black_90f.png", 90, 246, 124),
    sliderContinuous (4, "releaseLeft", "RND_MBC/knob_white_90f.png", 90, 332, 123),
    switchCustom (5, "Limiter", "RND_MBC/button_green_2f.png", 422, 27),
    switchCustom (6, "Transformer", "RND_MBC/button_yellow_2f.png", 422, 75),
    switchCustom (7, "Link", "RND_MBC/button_red_2f.png", 492, 27),
    switchDiscrete (8, "Silk", "RND_MBC/button_red_blue_3f.png", 3, 492, 75),
    sliderContinuous (9, "Texture", "RND_MBC/knob_white_90f.png", 90, 486, 125),
    switchCustom (10, "SC HPF Right", "RND_MBC/button_green_2f.png", 578, 63),
    sliderContinuous (11, "freqRight", "RND_MBC/knob_black_90f.png", 90, 570, 122),
    sliderContinuous (12, "gainRight", "RND_MBC/knob_red_90f.png", 90, 650, 123),
    sliderContinuous (13, "thresholdRight", "RND_MBC/knob_black_90f.png", 90, 734, 124),
    sliderContinuous (14, "releaseRight", "RND_MBC/knob_white_90f.png", 90, 820, 123),
    ledArray (0, ladder, 73, 26, 277, 15),
    ledArray (2, ladder, 560, 26, 277, 15),
    indicator (1, "RND_MBC/meter_bottom_9f.png", 9, 245, 47, Feed::HighestBit),
    indicator (3, "RND_MBC/meter_bottom_9f.png", 9, 733, 47, Feed::HighestBit)
};

// The meter rows 15 to 18 are stacked between control 9 and the right-hand controls.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 10, 11, 12, 13, 14 };

// Right is left plus 10; controls 5 to 9 exist once and have no partner.
constexpr LinkPair links[] = {
    buttonPair (0, 10), sliderPair (1, 11), sliderPair (2, 12), sliderPair (3, 13), sliderPair (4, 14)
};

// With the last flag false, a meter repaints only when what it shows has changed.
constexpr Table panelTable { "RND_MBC", "RND_MBC/mbc_bg.jpg", items, zOrder, links, {}, {}, false, false };
} // namespace

namespace
{
// The switches of the Transformer rule, and where the cover lies: on the Silk switch.
constexpr int transformer = 6;
// A three-position switch, so it is reached through sliderOf, not buttonOf.
constexpr int silk = 8;
// Must equal the position of the Silk row in items, or the cover misses the switch.
constexpr int coverX = 492, coverY = 75;
} // namespace

RND_MBC::RND_MBC (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable),
      silkCover (images::loadEquipmentImage ("RND_MBC/button_off.png"))
{
    // The rule as the switch stands now, then for every change of the switch's parameter.
    buttonClicked (&buttonOf (transformer));
    buttonOf (transformer).addListener (this);
}

RND_MBC::~RND_MBC()
{
    // The base part of the panel is destroyed after this body, so its switch must not keep a
    // pointer to this listener.
    buttonOf (transformer).removeListener (this);
}

void RND_MBC::buttonClicked (juce::Button* button)
{
    if (button == &buttonOf (transformer))
    {
        // Disabling changes no value: a Silk change by automation or a preset still goes out.
        sliderOf (silk).setEnabled (button->getToggleState());
        repaint();
    }

    // Reached for the Transformer switch too, so the base still handles its click.
    StandardPanel::buttonClicked (button);
}

// JUCE calls this after the children are painted, which puts the cover on top of the Silk switch.
// If the picture did not load, nothing is drawn, but the switch is still disabled.
void RND_MBC::paintOverChildren (juce::Graphics& g)
{
    if (! buttonOf (transformer).getToggleState() && silkCover.isValid())
        g.drawImageAt (silkCover, coverX, coverY);
}
