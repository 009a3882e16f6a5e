/*
 * Lays out a two-channel panel of eight knobs and two light strips as static data for
 * StandardPanel. The link table ties the left knobs to the right ones, and the constructor only
 * forwards its arguments with the table.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Controls 0 to 3 are the left channel and 4 to 7 the right, in the same order. The five-frame
// light strips name Feed::HighestBit explicitly instead of taking the default feed.
constexpr Item items[] = {
    sliderContinuous (0, "Gain L", "WA_T805/knob_90f.png", 90, 39, 104),
    sliderContinuous (1, "Bias L", "WA_T805/knob_90f.png", 90, 150, 104),
    sliderContinuous (2, "HF L", "WA_T805/knob_90f.png", 90, 268, 104),
    sliderContinuous (3, "Out L", "WA_T805/knob_90f.png", 90, 378, 104),
    sliderContinuous (4, "Gain R", "WA_T805/knob_90f.png", 90, 507, 104),
    sliderContinuous (5, "Bias R", "WA_T805/knob_90f.png", 90, 618, 104),
    sliderContinuous (6, "HF R", "WA_T805/knob_90f.png", 90, 737, 104),
    sliderContinuous (7, "Out R", "WA_T805/knob_90f.png", 90, 846, 104),
    indicator (0, "WA_T805/lights_5f.png", 5, 202, 42, Feed::HighestBit),
    indicator (1, "WA_T805/lights_5f.png", 5, 670, 42, Feed::HighestBit)
};

// Left control n goes with right control n + 4, for example Bias 1 with 5.
constexpr LinkPair links[] = {
    sliderPair (0, 4), sliderPair (1, 5), sliderPair (2, 6), sliderPair (3, 7)
};

constexpr Table panelTable { "WA_T805", "WA_T805/wa_t805_bg.jpg", items, {}, links, {}, {}, false, true };
} // namespace

WA_T805::WA_T805 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
