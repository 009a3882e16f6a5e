/*
 * Describes a two-channel equaliser front as constant data: stepped frequency knobs, continuous
 * gain knobs and one button, with the link list naming the left/right gains. The constructor adds
 * no behaviour and passes the table to StandardPanel.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderDiscrete (0, "Low Cut Freq", "DANG_BAX/knob_small_8f.png", 8, 88, 49),
    sliderDiscrete (1, "Low Shelf Freq", "DANG_BAX/knob_small_8f.png", 8, 177, 49),
    sliderContinuous (2, "Low Gain Left", "DANG_BAX/knob_large_90f.png", 90, 278, 41),
    sliderContinuous (3, "Low Gain Right", "DANG_BAX/knob_large_90f.png", 90, 385, 41),
    sliderContinuous (4, "High Gain Left", "DANG_BAX/knob_large_90f.png", 90, 495, 41),
    sliderContinuous (5, "High Gain Right", "DANG_BAX/knob_large_90f.png", 90, 604, 41),
    sliderDiscrete (6, "High Shelf Freq", "DANG_BAX/knob_small_8f.png", 8, 711, 49),
    sliderDiscrete (7, "High Cut Freq", "DANG_BAX/knob_small_8f.png", 8, 805, 49),
    switchCustom (8, "Engage", "DANG_BAX/button_2f.png", 459, 114)
};

// Pairs hold parameter numbers. Low gains 2 and 3 and high gains 4 and 5 are linked; the frequency
// knobs and Engage exist once for both channels, so they have no partner.
constexpr LinkPair links[] = {
    sliderPair (2, 3), sliderPair (4, 5)
};

constexpr Table panelTable { "DANG_BAX", "DANG_BAX/bax_bg.jpg", items, {}, links, {}, {} };
} // namespace

DANG_BAX::DANG_BAX (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
