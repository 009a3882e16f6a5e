/*
 * Builds a panel from a constant table and adds three lamps that show the chosen Mojo type while
 * the Mojo switch is in. The panel listens to the knob and the switch; either one leads to
 * showMojoLamps, which reads both and writes the lamps' values. Each handler then passes the event
 * to the base class, and refreshMeters repaints the lamps.
 */
#include "panels/standard/FirstSetModels.h"
#include "panels/framework/Lamps.h"

namespace
{
using namespace panels;

// The lamps are reached by row number: 13 controls fill rows 0 to 12 and the two bars rows 13 and
// 14, so the first Mojo lamp is row 15. A row inserted above them means changing firstMojoLamp
// too.
constexpr Item items[] = {
    sliderDiscrete (0, "Mojo Type", "LTL_SB/sb_knob3_4f.png", 4, 126, 27),
    switchCustom (1, "Mojo In/Out", "LTL_SB/sb_button.png", 134, 109),
    sliderContinuous (2, "Gain A", "LTL_SB/sb_knob1_90f.png", 90, 220, 99),
    sliderContinuous (3, "Output A", "LTL_SB/sb_knob2_90f.png", 90, 293, 99),
    sliderContinuous (4, "Gain N", "LTL_SB/sb_knob1_90f.png", 90, 385, 99),
    sliderContinuous (5, "Output N", "LTL_SB/sb_knob2_90f.png", 90, 458, 99),
    switchCustom (6, "Tight", "LTL_SB/sb_button.png", 523, 109),
    switchCustom (7, "Tone", "LTL_SB/sb_button.png", 552, 109),
    sliderContinuous (8, "Low Freq", "LTL_SB/sb_knob2_90f.png", 90, 596, 99),
    switchCustom (9, "Bass/Sub", "LTL_SB/sb_button.png", 651, 109),
    switchCustom (10, "Air/Presence", "LTL_SB/sb_button.png", 686, 109),
    sliderContinuous (11, "High Freq", "LTL_SB/sb_knob2_90f.png", 90, 728, 99),
    switchCustom (12, "Vintage", "LTL_SB/sb_button.png", 785, 109),
    indicator (0, "LTL_SB/sb_meter_stack.png", 20, 453, 27, Feed::HighestBitBar),
    indicator (1, "LTL_SB/sb_meter_stack.png", 20, 453, 56, Feed::HighestBitBar),
    indicator (2, "LTL_SB/sb_blue_led.png", 2, 276, 135, Feed::None),
    indicator (3, "LTL_SB/sb_blue_led.png", 2, 359, 135, Feed::None),
    indicator (4, "LTL_SB/sb_blue_led.png", 2, 442, 135, Feed::None),
    indicatorLamp (5, "LTL_SB/sb_blue_led.png", 679, 135, 7)
};

constexpr Table panelTable { "LTL_SB", "LTL_SB/sb_bg.png", items, {}, {}, {}, {} };
} // namespace

namespace
{
// Rows of the three Mojo lamps, and the controls that drive them.
constexpr int firstMojoLamp = 15;
constexpr int mojoType = 0;
constexpr int mojoInOut = 1;
constexpr int tone = 7;
} // namespace

LTL_SB::LTL_SB (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    sliderOf (mojoType).addListener (this);
    buttonOf (mojoInOut).addListener (this);
    // Tone has no branch in buttonClicked; listening to it passes its clicks to the base handler.
    buttonOf (tone).addListener (this);
    // Gives the lamps their starting state, before any change has been reported.
    showMojoLamps();
}

LTL_SB::~LTL_SB()
{
    // The widgets are still alive here, because the base destructor runs after this body.
    sliderOf (mojoType).removeListener (this);
    buttonOf (mojoInOut).removeListener (this);
    buttonOf (tone).removeListener (this);
}

void LTL_SB::refreshMeters()
{
    StandardPanel::refreshMeters();

    for (int lamp = 0; lamp < 3; ++lamp)
        rowAs<Indicator> (firstMojoLamp + lamp).repaint();
}

void LTL_SB::sliderValueChanged (juce::Slider* slider)
{
    // Goes through showMojoLamps rather than showMojoType, so turning the knob while Mojo is out
    // leaves the lamps dark.
    if (slider == &sliderOf (mojoType))
        showMojoLamps();

    StandardPanel::sliderValueChanged (slider);
}

void LTL_SB::buttonClicked (juce::Button* button)
{
    if (button == &buttonOf (mojoInOut))
        showMojoLamps();

    StandardPanel::buttonClicked (button);
}

void LTL_SB::showMojoLamps()
{
    if (buttonOf (mojoInOut).getToggleState())
    {
        // The value is cut to a whole number, which showMojoType uses as an index.
        showMojoType ((int) sliderOf (mojoType).getValue());
    }
    else
    {
        for (int lamp = 0; lamp < 3; ++lamp)
            rowAs<Indicator> (firstMojoLamp + lamp).setValue (0.0f);
    }
}

void LTL_SB::showMojoType (int type)
{
    // The lamps spell the type: 0 first, 1 third, 2 first and third, 3 all three.
    static constexpr bool patterns[4][3] = { { true, false, false },
                                             { false, false, true },
                                             { true, false, true },
                                             { true, true, true } };

    // A type outside the table would read past the patterns, so the lamps keep what they last
    // showed.
    if (type < 0 || type > 3)
        return;

    // Type 2, for example, sets rows 15 and 17 to 1 and row 16 to 0.
    for (int lamp = 0; lamp < 3; ++lamp)
        rowAs<Indicator> (firstMojoLamp + lamp).setValue (patterns[type][lamp] ? 1.0f : 0.0f);
}
