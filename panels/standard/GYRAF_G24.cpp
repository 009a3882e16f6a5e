/*
 * Describes a two-channel panel as constant data for StandardPanel, with left knobs in an upper
 * row and right knobs in a lower one. The channels alternate in the numbering, and the link table
 * joins each left knob to the right knob below it. The remaining controls serve both channels and
 * stay unpaired.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Threshold L", "GYRAF_G24/knob_large_90f.png", 90, 60, 11),
    sliderContinuous (1, "Threshold R", "GYRAF_G24/knob_large_90f.png", 90, 60, 120),
    sliderContinuous (2, "Ratio L", "GYRAF_G24/knob_large_90f.png", 90, 145, 11),
    sliderContinuous (3, "Ratio R", "GYRAF_G24/knob_large_90f.png", 90, 145, 120),
    sliderContinuous (4, "Attack L", "GYRAF_G24/knob_large_90f.png", 90, 234, 11),
    sliderContinuous (5, "Attack R", "GYRAF_G24/knob_large_90f.png", 90, 234, 120),
    sliderContinuous (6, "Release L", "GYRAF_G24/knob_large_90f.png", 90, 321, 11),
    sliderContinuous (7, "Release R", "GYRAF_G24/knob_large_90f.png", 90, 321, 120),
    sliderContinuous (8, "Feed L", "GYRAF_G24/knob_large_90f.png", 90, 408, 11),
    sliderContinuous (9, "Feed R", "GYRAF_G24/knob_large_90f.png", 90, 408, 120),
    sliderContinuous (10, "Elliptic L", "GYRAF_G24/knob_large_90f.png", 90, 490, 11),
    sliderContinuous (11, "Elliptic R", "GYRAF_G24/knob_large_90f.png", 90, 490, 120),
    sliderContinuous (12, "Control", "GYRAF_G24/knob_small_90f.png", 90, 842, 140),
    sliderContinuous (13, "Emphasis", "GYRAF_G24/knob_large_90f.png", 90, 588, 11),
    sliderContinuous (14, "Output", "GYRAF_G24/knob_large_90f.png", 90, 588, 120),
    sliderDiscrete (15, "Bypass", "GYRAF_G24/knob_small_3f.png", 3, 840, 24),
    indicator (0, "GYRAF_G24/meter_90f.png", 90, 676, 24)
};

// These are row numbers, not control numbers, and each of the 17 rows appears once. Row 12, the
// small Control knob, is moved behind rows 13 to 15; row 16 is the meter.
constexpr int zOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 12, 16 };

// Left knobs are even and right knobs are the next odd number, so pair n is (2n, 2n + 1): the
// third pair, Attack, is (4, 5).
constexpr LinkPair links[] = {
    sliderPair (0, 1), sliderPair (2, 3), sliderPair (4, 5), sliderPair (6, 7), sliderPair (8, 9),
    sliderPair (10, 11)
};

constexpr Table panelTable { "GYRAF_G24", "GYRAF_G24/gyraf_g24_interface_bg.jpg", items, zOrder, links, {}, {}, false, true };
} // namespace

GYRAF_G24::GYRAF_G24 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
