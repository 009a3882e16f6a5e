/*
 * Describes one panel as constant data and leaves the work to StandardPanel; the constructor only
 * passes the session, equipment, parameter list and table on to it. The item rows tie control
 * numbers to filmstrip images and positions, and the table joins them to a background and two
 * lists of numbers, one for knobs and one for buttons. The arrays have static storage, so
 * references into them outlast any panel.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The first argument is the control number, which is the parameter's place in the device's list,
// so it must follow that order. Controls 4 to 7 share radio group 1 and 8 to 11 share group 2:
// choosing Ratio 8 releases the other ratios and leaves the meter buttons alone. The indicator is
// numbered separately from 0.
constexpr Item items[] = {
    sliderContinuous (0, "Input", "UA_1176/ua1176_knob_lg_90f.png", 90, 75, 31),
    sliderContinuous (1, "Output", "UA_1176/ua1176_knob_lg_90f.png", 90, 263, 31),
    sliderContinuous (2, "Attack", "UA_1176/ua1176_knob_sm_90f.png", 90, 439, 24),
    sliderContinuous (3, "Release", "UA_1176/ua1176_knob_sm_90f.png", 90, 439, 99),
    switchCustom (4, "Ratio 20", "UA_1176/ua1176_button_stack.png", 557, 31).inRadioGroup (1),
    switchCustom (5, "Ratio 12", "UA_1176/ua1176_button_stack.png", 557, 60).inRadioGroup (1),
    switchCustom (6, "Ratio 8", "UA_1176/ua1176_button_stack.png", 557, 89).inRadioGroup (1),
    switchCustom (7, "Ratio 4", "UA_1176/ua1176_button_stack.png", 557, 118).inRadioGroup (1),
    switchCustom (8, "Meter GR", "UA_1176/ua1176_button_stack.png", 794, 31).inRadioGroup (2),
    switchCustom (9, "Meter 8dB", "UA_1176/ua1176_button_stack.png", 794, 60).inRadioGroup (2),
    switchCustom (10, "Meter 4dB", "UA_1176/ua1176_button_stack.png", 794, 88).inRadioGroup (2),
    switchCustom (11, "Meter Off", "UA_1176/ua1176_button_stack.png", 794, 118).inRadioGroup (2),
    indicator (0, "UA_1176/ua1176_meter_90f.png", 90, 611, 51)
};

// Knobs 0 to 3; row position and control number coincide here, since no control has a second row.
constexpr int dualSliders[] = { 0, 1, 2, 3 };

constexpr int dualButtons[] = { 4, 5, 6, 7, 8, 9, 10, 11 };

// The two empty braces are the z-order and the link pairs, which this panel does without.
constexpr Table panelTable { "UA_1176", "UA_1176/ua1176_bg.png", items, {}, {}, dualSliders, dualButtons };
} // namespace

UA_1176::UA_1176 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
