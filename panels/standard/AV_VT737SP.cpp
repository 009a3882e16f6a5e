/*
 * Describes a single-channel strip as one table of 26 controls and a meter, which the constructor
 * passes to StandardPanel. The controls are numbered from 0 to 25 in row order. No control has a
 * left or right twin, so the link list is empty, and so are the stacking and dual lists.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// The Bass and Treble frequencies are stepped knobs with four frames, while the Low Mid and Hi Mid
// frequencies are continuous with 90, so the frame count has to change together with the image
// strip. The meter's 0 does not clash with Preamp Gain, since indicators are numbered apart from
// parameters.
constexpr Item items[] = {
    sliderContinuous (0, "Preamp Gain", "AV_VT737SP/knob_large_90f.png", 90, 88, 35),
    sliderContinuous (1, "High Pass Freq", "AV_VT737SP/knob_small_90f.png", 90, 136, 164),
    switchCustom (2, "High Gain", "AV_VT737SP/button_ON.png", 184, 63),
    switchCustom (3, "HPF On/Off", "AV_VT737SP/button_IN.png", 184, 95),
    switchCustom (4, "EQ->Comp", "AV_VT737SP/button_PRE.png", 233, 120),
    sliderContinuous (5, "Threshold", "AV_VT737SP/knob_large_90f.png", 90, 240, 35),
    sliderContinuous (6, "Attack", "AV_VT737SP/knob_small_90f.png", 90, 246, 164),
    switchCustom (7, "Meter Mode", "AV_VT737SP/button_meter.png", 273, 120),
    sliderContinuous (8, "Ratio", "AV_VT737SP/knob_large_90f.png", 90, 313, 35),
    switchCustom (9, "Compressor", "AV_VT737SP/button_IN.png", 328, 120),
    sliderContinuous (10, "Release", "AV_VT737SP/knob_small_90f.png", 90, 321, 164),
    sliderContinuous (11, "Bass", "AV_VT737SP/knob_large_90f.png", 90, 576, 35),
    sliderDiscrete (12, "Bass Freq", "AV_VT737SP/knob_small_4f.png", 4, 584, 164),
    switchCustom (13, "Low Mid Hi Q", "AV_VT737SP/button_IN.png", 638, 120),
    sliderContinuous (14, "Low Mid", "AV_VT737SP/knob_large_90f.png", 90, 651, 35),
    sliderContinuous (15, "Low Mid Freq", "AV_VT737SP/knob_small_90f.png", 90, 660, 164),
    switchCustom (16, "Low Mid X10", "AV_VT737SP/button_X10.png", 675, 120),
    switchCustom (17, "Hi Mid Hi Q", "AV_VT737SP/button_IN.png", 709, 120),
    sliderContinuous (18, "Hi Mid", "AV_VT737SP/knob_large_90f.png", 90, 723, 35),
    sliderContinuous (19, "Hi Mid Freq", "AV_VT737SP/knob_small_90f.png", 90, 733, 164),
    switchCustom (20, "Hi Mid X10", "AV_VT737SP/button_X10.png", 745, 120),
    sliderContinuous (21, "Treble", "AV_VT737SP/knob_large_90f.png", 90, 795, 35),
    sliderDiscrete (22, "Treble Freq", "AV_VT737SP/knob_small_4f.png", 4, 804, 164),
    switchCustom (23, "SC Mids", "AV_VT737SP/button_ON.png", 854, 120),
    sliderContinuous (24, "Output", "AV_VT737SP/knob_small_90f.png", 90, 870, 44),
    switchCustom (25, "EQ On/Off", "AV_VT737SP/button_IN.png", 894, 120),
    indicator (0, "AV_VT737SP/meter_90f.png", 90, 378, 10)
};

// The values are positional, so the unused lists keep their empty braces to let the two flags land
// in their own places.
constexpr Table panelTable { "AV_VT737SP", "AV_VT737SP/vt737sp_bg.jpg", items, {}, {}, {}, {}, false, true };
} // namespace

AV_VT737SP::AV_VT737SP (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
