/*
 * Supplies the layout of an eight-knob panel without meters or switches as static tables;
 * StandardPanel receives them through the constructor and does the rest.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The frame count must match the image: it agrees with the suffix of the file name, 7 for a _7f
// strip and 5 for _5f. High Atten Freq has fewer steps than the other two frequency knobs, so it
// needs its own strip.
constexpr Item items[] = {
    sliderContinuous (0, "Low Boost", "WA_EQPWA/eqpwa_large_knob_90f.png", 90, 107, 31),
    sliderDiscrete (1, "Low Freq", "WA_EQPWA/eqpwa_small_knob_7f.png", 7, 199, 87),
    sliderContinuous (2, "Low Atten", "WA_EQPWA/eqpwa_large_knob_90f.png", 90, 278, 31),
    sliderContinuous (3, "Bandwidth", "WA_EQPWA/eqpwa_large_knob_90f.png", 90, 373, 81),
    sliderContinuous (4, "High Boost", "WA_EQPWA/eqpwa_large_knob_90f.png", 90, 466, 31),
    sliderDiscrete (5, "High Boost Freq", "WA_EQPWA/eqpwa_small_knob_7f.png", 7, 557, 87),
    sliderContinuous (6, "High Atten", "WA_EQPWA/eqpwa_large_knob_90f.png", 90, 632, 31),
    sliderDiscrete (7, "High Atten Freq", "WA_EQPWA/eqpwa_small_knob_5f.png", 5, 741, 37)
};

// The z-order, link and dual lists are all empty.
constexpr Table panelTable { "WA_EQPWA", "WA_EQPWA/eqpwa_bg.png", items, {}, {}, {}, {} };
} // namespace

WA_EQPWA::WA_EQPWA (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
