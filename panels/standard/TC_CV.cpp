/*
 * Describes a two-channel panel with eight controls a side and a meter each, and links every left
 * control to its right counterpart. StandardPanel does the rest from the table.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchDiscrete (0, "Presence Left", "TC_CV/switch_3f.png", 3, 77, 247),
    sliderContinuous (1, "Drive Left", "TC_CV/knob_large_90f.png", 90, 24, 122),
    switchDiscrete (2, "Overdrive Left", "TC_CV/switch_3f.png", 3, 127, 247),
    sliderContinuous (3, "Bias Left", "TC_CV/knob_large_90f.png", 90, 22, 15),
    sliderDiscrete (4, "Function Left", "TC_CV/knob_10f.png", 10, 122, 46),
    switchCustom (5, "LPF Left", "TC_CV/switch_2f.png", 253, 247),
    switchCustom (6, "Output Range Left", "TC_CV/switch_2f.png", 304, 247),
    sliderContinuous (7, "Output Left", "TC_CV/knob_small_90f.png", 90, 364, 226),
    sliderContinuous (8, "Output Right", "TC_CV/knob_small_90f.png", 90, 520, 226),
    switchCustom (9, "Output Range Right", "TC_CV/switch_2f.png", 624, 247),
    sliderDiscrete (10, "Function Right", "TC_CV/knob_10f.png", 10, 708, 46),
    switchCustom (11, "LPF Right", "TC_CV/switch_2f.png", 674, 247),
    sliderContinuous (12, "Bias Right", "TC_CV/knob_large_90f.png", 90, 842, 15),
    sliderContinuous (13, "Drive Right", "TC_CV/knob_large_90f.png", 90, 843, 122),
    switchDiscrete (14, "Overdrive Right", "TC_CV/switch_3f.png", 3, 791, 247),
    switchDiscrete (15, "Presence Right", "TC_CV/switch_3f.png", 3, 841, 247),
    indicator (0, "TC_CV/meter_120f.png", 120, 252, 32),
    indicator (1, "TC_CV/meter_120f.png", 120, 500, 32)
};

// Three-way switches are paired with sliderPair, as a switchDiscrete counts as a slider; just the
// two-state switchCustom controls use buttonPair. The right side is only roughly numbered in
// reverse, so partners cannot be computed: LPF Left is 5 and its partner is 11, while 15 - 5 = 10
// is Function Right. All sixteen parameters appear once.
constexpr LinkPair links[] = {
    sliderPair (0, 15), sliderPair (1, 13), sliderPair (3, 12), sliderPair (2, 14), sliderPair (4, 10),
    sliderPair (7, 8), buttonPair (5, 11), buttonPair (6, 9)
};

constexpr Table panelTable { "TC_CV", "TC_CV/cv_bg.jpg", items, {}, links, {}, {} };
} // namespace

TC_CV::TC_CV (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
