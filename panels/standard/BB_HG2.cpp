/*
 * Describes a panel of knobs, switches and two segment bars as a table for StandardPanel. One
 * parameter has two rows: a visible push button and a hidden slider with the same number. Both
 * bars share one layout and differ in meter number and position.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The two bars: 30 segments of 13 x 3 stacked downwards, the top one showing bit 29.
constexpr std::uint32_t barColours[] = {
    0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u,
    0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u,
    0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u,
    0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u,
    0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u, 0xFF3F97F0u
};

// The leading 30 has to agree with the length of barColours, which holds one colour per segment.
constexpr SegmentLayout bar { 30, false, 13, 3, 2, 1, 4.0f, false, false, 0xC0555555u, barColours };

// Meter Select is shown by the button, whose last argument 5 names the hidden three-step slider.
// From that slider on, a row is one ahead of its parameter number, so Triode is parameter 6 in row
// 7.
constexpr Item items[] = {
    switchCustom (0, "Saturation In/Out", "BB_HG2/hg2_button_2f.png", 56, 141),
    sliderDiscrete (1, "Saturation Freq", "BB_HG2/hg2_knob1_3f.png", 3, 56, 20),
    sliderContinuous (2, "Saturation", "BB_HG2/hg2_knob2_90f.png", 90, 110, 87),
    switchCustom (3, "Alt Tube", "BB_HG2/hg2_button_2f.png", 204, 141),
    sliderContinuous (4, "Pentode", "BB_HG2/hg2_knob3_90f.png", 90, 208, 27),
    imageButton ("Meter Select", "BB_HG2/hg2_push_button_2f.png", 432, 141, 5),
    sliderDiscrete (5, "Meter Select", "BB_HG2/hg2_knob1_3f.png", 3, 0, 0).hidden (),
    sliderContinuous (6, "Triode", "BB_HG2/hg2_knob3_90f.png", 90, 609, 27),
    switchCustom (7, "Air", "BB_HG2/hg2_button_2f.png", 634, 141),
    sliderContinuous (8, "Trim", "BB_HG2/hg2_knob4_90f.png", 90, 695, 113),
    sliderContinuous (9, "Output", "BB_HG2/hg2_knob3_90f.png", 90, 756, 27),
    switchCustom (10, "Bypass", "BB_HG2/hg2_button_2f.png", 778, 141),
    fillBitMapIndicator (0, bar, 432, 16),
    fillBitMapIndicator (1, bar, 453, 16)
};

constexpr Table panelTable { "BB_HG2", "BB_HG2/hg2_bg.png", items, {}, {}, {}, {} };
} // namespace

BB_HG2::BB_HG2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
