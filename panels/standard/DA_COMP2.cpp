/*
 * Describes a two-channel compressor front with a left block, two shared buttons and a right
 * block, plus two meters. The link list refers to the controls by parameter number, and the
 * finished table goes to StandardPanel through the constructor.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Comp Left", "DA_COMP2/da_comp2_knob_90f.png", 90, 112, 42),
    sliderContinuous (1, "Output Left", "DA_COMP2/da_comp2_knob_90f.png", 90, 173, 42),
    switchCustom (2, "Release Left", "DA_COMP2/da_comp2_button_orange.png", 229, 59),
    switchCustom (3, "Attack Left", "DA_COMP2/da_comp2_button_red.png", 265, 59),
    switchCustom (4, "Ratio Left", "DA_COMP2/da_comp2_button_orange.png", 300, 59),
    switchCustom (5, "Meter Select", "DA_COMP2/da_comp2_button_orange.png", 435, 59),
    switchCustom (6, "Link", "DA_COMP2/da_comp2_button_red.png", 471, 59),
    sliderContinuous (7, "Comp Right", "DA_COMP2/da_comp2_knob_90f.png", 90, 618, 42),
    sliderContinuous (8, "Output Right", "DA_COMP2/da_comp2_knob_90f.png", 90, 677, 42),
    switchCustom (9, "Release Right", "DA_COMP2/da_comp2_button_orange.png", 736, 59),
    switchCustom (10, "Attack Right", "DA_COMP2/da_comp2_button_red.png", 770, 59),
    switchCustom (11, "Ratio Right", "DA_COMP2/da_comp2_button_orange.png", 805, 59),
    indicator (0, "DA_COMP2/da_comp2_meter_90f.png", 90, 332, 10),
    indicator (1, "DA_COMP2/da_comp2_meter_90f.png", 90, 509, 10)
};

// The right channel repeats the left one seven numbers later, so 0 pairs with 7 and 4 with 11.
// Shared buttons 5 and 6 stay out. Knobs take sliderPair and switchCustom items take buttonPair,
// so changing a control's kind means changing its pair too.
constexpr LinkPair links[] = {
    sliderPair (0, 7), sliderPair (1, 8), buttonPair (2, 9), buttonPair (3, 10), buttonPair (4, 11)
};

constexpr Table panelTable { "DA_COMP2", "DA_COMP2/da_comp2_bg.jpg", items, {}, links, {}, {} };
} // namespace

DA_COMP2::DA_COMP2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
