/*
 * Describes a two-channel panel as constant data and hands it to StandardPanel. The items fix the
 * controls, and the link pairs tie a left control to its right twin. No meter is listed. The
 * unnamed namespace keeps items, links and panelTable private to this panel, so other panels can
 * reuse those names.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchCustom (0, "In/Out L", "AD_HAM2/switch_2f.png", 35, 80),
    switchCustom (1, "High Cut L", "AD_HAM2/switch_2f.png", 35, 120),
    switchCustom (2, "Low Cut L", "AD_HAM2/switch_2f.png", 35, 160),
    sliderContinuous (3, "Low Gain L", "AD_HAM2/knob_90f.png", 90, 110, 46),
    sliderDiscrete (4, "Low Freq L", "AD_HAM2/knob_12f.png", 12, 111, 145),
    sliderContinuous (5, "Mid Gain L", "AD_HAM2/knob_90f.png", 90, 229, 46),
    sliderDiscrete (6, "Mid Freq L", "AD_HAM2/knob_12f.png", 12, 230, 145),
    sliderContinuous (7, "High Gain L", "AD_HAM2/knob_90f.png", 90, 353, 46),
    sliderDiscrete (8, "High Freq L", "AD_HAM2/knob_12f.png", 12, 356, 145),
    switchCustom (9, "In/Out R", "AD_HAM2/switch_2f.png", 491, 80),
    switchCustom (10, "High Cut R", "AD_HAM2/switch_2f.png", 491, 120),
    switchCustom (11, "Low Cut R", "AD_HAM2/switch_2f.png", 491, 160),
    sliderContinuous (12, "Low Gain R", "AD_HAM2/knob_90f.png", 90, 576, 46),
    sliderDiscrete (13, "Low Freq R", "AD_HAM2/knob_12f.png", 12, 577, 145),
    sliderContinuous (14, "Mid Gain R", "AD_HAM2/knob_90f.png", 90, 690, 46),
    sliderDiscrete (15, "Mid Freq R", "AD_HAM2/knob_12f.png", 12, 693, 145),
    sliderContinuous (16, "High Gain R", "AD_HAM2/knob_90f.png", 90, 813, 46),
    sliderDiscrete (17, "High Freq R", "AD_HAM2/knob_12f.png", 12, 816, 145)
};

// A right control's number is its left twin's plus 9, so Low Gain L (3) pairs with Low Gain R
// (12). The switches take buttonPair and the knobs sliderPair.
constexpr LinkPair links[] = {
    buttonPair (0, 9), buttonPair (1, 10), buttonPair (2, 11), sliderPair (3, 12), sliderPair (4, 13),
    sliderPair (5, 14), sliderPair (6, 15), sliderPair (7, 16), sliderPair (8, 17)
};

constexpr Table panelTable { "AD_HAM2", "AD_HAM2/ad_ham2_bg.jpg", items, {}, links, {}, {} };
} // namespace

AD_HAM2::AD_HAM2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
