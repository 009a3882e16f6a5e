/*
 * Describes a channel strip as constant data, lets StandardPanel build the widgets from it, then
 * adjusts two of them in the constructor. The red button takes row 0 without a parameter, so
 * parameter n sits in row n + 1, and the two kinds of number must not be mixed. zOrder and rowAs
 * count rows, while the dual lists and buttonOf count parameters.
 */
#include "panels/standard/SecondSetModels.h"
#include "panels/framework/ImageRoots.h"

namespace
{
using namespace panels;

// The position of an entry is its row number, so inserting or moving one shifts zOrder and
// redButtonRow, but not the parameter numbers.
constexpr Item items[] = {
    imageButton ("", "RND_NEWT/button_red_2f.png", 2, 54).sized (28, 56),
    sliderDiscrete (0, "Mic Gain", "RND_NEWT/knob_mic_4f.png", 4, 44, 52),
    switchCustom (1, "Phase", "RND_NEWT/button_yellow_2f.png", 104, 69),
    sliderContinuous (2, "Trim", "RND_NEWT/knob_white_90f.png", 90, 130, 57),
    switchCustom (3, "HPF", "RND_NEWT/button_green_2f.png", 178, 69),
    sliderContinuous (4, "HPF Freq", "RND_NEWT/knob_black_90f.png", 90, 205, 58),
    switchCustom (5, "EQ In", "RND_NEWT/button_green_2f.png", 266, 69),
    sliderContinuous (6, "LF Gain", "RND_NEWT/knob_red_90f.png", 90, 292, 58),
    switchCustom (7, "LF Freq", "RND_NEWT/button_white_2f.png", 347, 73),
    sliderContinuous (8, "Mid Freq", "RND_NEWT/knob_black_90f.png", 90, 373, 58),
    sliderContinuous (9, "Mid Gain", "RND_NEWT/knob_red_90f.png", 90, 436, 59),
    switchCustom (10, "HF Freq", "RND_NEWT/button_white_2f.png", 492, 73),
    sliderContinuous (11, "HF Gain", "RND_NEWT/knob_red_90f.png", 90, 514, 59),
    switchCustom (12, "Comp In", "RND_NEWT/button_green_2f.png", 578, 72),
    sliderContinuous (13, "Threshold", "RND_NEWT/knob_black_90f.png", 90, 609, 59),
    sliderContinuous (14, "Release", "RND_NEWT/knob_white_90f.png", 90, 668, 58),
    sliderContinuous (15, "Gain", "RND_NEWT/knob_red_90f.png", 90, 729, 59),
    switchCustom (16, "Pre EQ", "RND_NEWT/button_white_2f.png", 779, 77),
    switchDiscrete (17, "Silk", "RND_NEWT/button_silk_3f.png", 3, 825, 39),
    sliderContinuous (18, "Texture", "RND_NEWT/knob_white_90f.png", 90, 875, 24),
    indicator (0, "RND_NEWT/meter_top_9f.png", 9, 809, 100, Feed::HighestBit),
    indicator (1, "RND_NEWT/meter_bottom_9f.png", 9, 809, 128, Feed::HighestBit)
};

// Rows 17 and 18 are swapped, so Silk (row 18) comes before Pre EQ (row 17). The others keep the
// order of the table.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 17, 19, 20, 21 };

// Silk, parameter 17, is listed here although it is a switch: a switchDiscrete goes with the
// sliders and a switchCustom with the buttons. Phase, 1, is in neither list.
constexpr int dualSliders[] = { 0, 2, 4, 6, 8, 9, 11, 13, 14, 15, 18, 17 };

constexpr int dualButtons[] = { 3, 5, 7, 10, 12, 16 };

constexpr Table panelTable { "RND_NEWT", "RND_NEWT/newton_bg.jpg", items, zOrder, {}, dualSliders, dualButtons, false, true };
} // namespace

namespace
{
constexpr int redButtonRow = 0;
// A parameter number for buttonOf. As a row number, 1 would be Mic Gain.
constexpr int phase = 1;
} // namespace

RND_NEWT::RND_NEWT (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    // Phase cannot be used from here: the switch is shown disabled, with the parameter's own state,
    // which the host, presets and saved projects still set.
    buttonOf (phase).setEnabled (false);

    // The red button only changes its own look: pressed or toggled on shows its lower half.
    auto& red = rowAs<juce::ImageButton> (redButtonRow);
    // Without this the button would show its down picture just while the mouse holds it; the
    // toggle state makes the look stay after the click.
    red.setClickingTogglesState (true);

    const auto width = images::loadEquipmentImage (getTable().items[redButtonRow].image).getWidth();
    juce::Logger::writeToLog (" normal: " + juce::String (width) + ", down: " + juce::String (width));
}
