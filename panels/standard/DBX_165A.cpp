/*
 * Describes a single-channel compressor front with six knobs, one button and one meter, and passes
 * it to StandardPanel. There is one set of controls, so no link pairs are listed.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Threshold", "DBX_165A/dbx_165a_knob2_90f.png", 90, 38, 85),
    sliderContinuous (1, "Compression", "DBX_165A/dbx_165a_knob1_90f.png", 90, 144, 73),
    sliderContinuous (2, "Attack", "DBX_165A/dbx_165a_knob2_90f.png", 90, 280, 87),
    switchCustom (3, "Auto Attack/Release", "DBX_165A/dbx_165a_button_2f.png", 371, 146),
    sliderContinuous (4, "Release", "DBX_165A/dbx_165a_knob2_90f.png", 90, 418, 87),
    sliderContinuous (5, "Stop Level", "DBX_165A/dbx_165a_knob2_90f.png", 90, 525, 40),
    sliderContinuous (6, "Output Gain", "DBX_165A/dbx_165a_knob2_90f.png", 90, 629, 40),
    indicator (0, "DBX_165A/dbx_165a_meter_90f.png", 90, 725, 70)
};

// Fields are positional: the four empty braces hold the places of the z-order, link and two dual
// lists, so that false lands in the eighth field.
constexpr Table panelTable { "DBX_165A", "DBX_165A/dbx_165a_bg.jpg", items, {}, {}, {}, {}, false };
} // namespace

DBX_165A::DBX_165A (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
