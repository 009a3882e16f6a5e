/*
 * Describes a two-channel panel as constant data for StandardPanel, with the left half's controls
 * repeated on the right. The link table joins the halves, and each half has two lights above its
 * Process switch, fed by indicators of their own.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Right-hand controls lie 408 pixels to the right of their twins: Drive is at 70 and 478.
// Indicators 0 and 1 belong to the left half, 2 and 3 to the right.
constexpr Item items[] = {
    sliderContinuous (0, "Drive Left", "LOOP_SA/knob_90f.png", 90, 70, 43),
    switchCustom (1, "Process Left", "LOOP_SA/switch_2f.png", 155, 86),
    switchCustom (2, "Lo Safe Left", "LOOP_SA/switch_2f.png", 205, 86),
    switchCustom (3, "Hi Smooth Left", "LOOP_SA/switch_2f.png", 244, 86),
    sliderContinuous (4, "Dry Left", "LOOP_SA/knob_90f.png", 90, 290, 43),
    sliderContinuous (5, "Wet Left", "LOOP_SA/knob_90f.png", 90, 383, 43),
    sliderContinuous (6, "Drive Right", "LOOP_SA/knob_90f.png", 90, 478, 43),
    switchCustom (7, "Process Right", "LOOP_SA/switch_2f.png", 563, 86),
    switchCustom (8, "Lo Safe Right", "LOOP_SA/switch_2f.png", 613, 86),
    switchCustom (9, "Hi Smooth Right", "LOOP_SA/switch_2f.png", 652, 86),
    sliderContinuous (10, "Dry Right", "LOOP_SA/knob_90f.png", 90, 698, 43),
    sliderContinuous (11, "Wet Right", "LOOP_SA/knob_90f.png", 90, 791, 43),
    indicator (0, "LOOP_SA/orange_light_2f.png", 2, 167, 56, Feed::ThreeStep),
    indicator (1, "LOOP_SA/red_light_2f.png", 2, 167, 40, Feed::ThreeStep),
    indicator (2, "LOOP_SA/orange_light_2f.png", 2, 574, 56, Feed::ThreeStep),
    indicator (3, "LOOP_SA/red_light_2f.png", 2, 574, 40, Feed::ThreeStep)
};

// Each right control is its left one plus 6. Knobs are listed first and switches after them, since
// the two need different pair types.
constexpr LinkPair links[] = {
    sliderPair (0, 6), sliderPair (4, 10), sliderPair (5, 11), buttonPair (1, 7), buttonPair (2, 8),
    buttonPair (3, 9)
};

constexpr Table panelTable { "LOOP_SA", "LOOP_SA/loop_sa_bg.jpg", items, {}, links, {}, {}, false, false };
} // namespace

LOOP_SA::LOOP_SA (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
