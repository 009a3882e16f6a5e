/*
 * Sets up a two-channel panel from constant tables, with two meters and a help button that carries
 * its own tooltip text. StandardPanel is built from the table, and the constructor body adds
 * nothing.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// Control number 8 is skipped, so from Output Right on a control's row is one less than its
// number: control 9 is in row 8. The meters and the help button come after the controls and do not
// shift them.
constexpr Item items[] = {
    switchCustom (0, "Bypass Left", "MA_VAMU/vamu_switch_stack.png", 101, 131),
    switchCustom (1, "Limit/Compress Left", "MA_VAMU/vamu_switch_stack.png", 237, 100),
    sliderDiscrete (2, "Recovery Left", "MA_VAMU/vamu_knob_5f.png", 5, 286, 45),
    sliderContinuous (3, "Threshold Left", "MA_VAMU/vamu_knob_90f.png", 90, 286, 106),
    sliderContinuous (4, "Output Left", "MA_VAMU/vamu_knob_90f.png", 90, 358, 45),
    sliderContinuous (5, "Attack Left", "MA_VAMU/vamu_knob_90f.png", 90, 358, 106),
    sliderContinuous (6, "Dual Input", "MA_VAMU/vamu_knob_90f.png", 90, 429, 45),
    switchCustom (7, "Link", "MA_VAMU/vamu_switch_stack2.png", 436, 104),
    sliderContinuous (9, "Output Right", "MA_VAMU/vamu_knob_90f.png", 90, 501, 45),
    sliderContinuous (10, "Attack Right", "MA_VAMU/vamu_knob_90f.png", 90, 501, 106),
    sliderDiscrete (11, "Recovery Right", "MA_VAMU/vamu_knob_5f.png", 5, 573, 45),
    sliderContinuous (12, "Threshold Right", "MA_VAMU/vamu_knob_90f.png", 90, 573, 106),
    switchCustom (13, "Limit/Compress Right", "MA_VAMU/vamu_switch_stack.png", 654, 99),
    switchCustom (14, "Bypass Right", "MA_VAMU/vamu_switch_stack.png", 792, 132),
    indicator (0, "MA_VAMU/vamu_meter_90f.png", 90, 66, 2),
    indicator (1, "MA_VAMU/vamu_meter_90f.png", 90, 675, 2),
    textButton ("", "?", 440, 137, 18, 18, "MA_VAMU help").coloured (0x0C0C0C00u, 0xA9A9A900u).withTooltip ("Compression\nLink Tips")
};

// These are control numbers, not rows: Bypass Right is 14 and lies in row 13, whereas row 14 holds
// the first meter.
constexpr LinkPair links[] = {
    buttonPair (0, 14), buttonPair (1, 13), sliderPair (2, 11), sliderPair (3, 12),
    sliderPair (4, 9), sliderPair (5, 10)
};

constexpr Table panelTable { "MA_VAMU", "MA_VAMU/vamu_bg.jpg", items, {}, links, {}, {} };
} // namespace

MA_VAMU::MA_VAMU (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
