/*
 * Supplies StandardPanel with the table for a panel of seven knobs and two meters; the class adds
 * no behaviour.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// The two meters are fed differently: the 11-frame one asks for Feed::HighestBit, while the
// 90-frame one names no feed and takes the default.
constexpr Item items[] = {
    sliderContinuous (0, "Threshold", "TEG_MAG2/knob_90f.png", 90, 75, 90),
    sliderDiscrete (1, "Timing", "TEG_MAG2/knob_11f.png", 11, 137, 12),
    sliderContinuous (2, "Ratio", "TEG_MAG2/knob_90f.png", 90, 205, 90),
    sliderContinuous (3, "Makeup", "TEG_MAG2/knob_90f.png", 90, 292, 12),
    sliderContinuous (4, "Intensity", "TEG_MAG2/knob_90f.png", 90, 378, 90),
    sliderDiscrete (5, "Flux Mode", "TEG_MAG2/knob_3f.png", 3, 442, 12),
    sliderContinuous (6, "Output", "TEG_MAG2/knob_90f.png", 90, 507, 90),
    indicator (0, "TEG_MAG2/meter_digital_11f.png", 11, 325, 100, Feed::HighestBit),
    indicator (1, "TEG_MAG2/meter_90f.png", 90, 633, 16)
};

constexpr Table panelTable { "TEG_MAG2", "TEG_MAG2/mag2_bg.jpg", items, {}, {}, {}, {} };
} // namespace

TEG_MAG2::TEG_MAG2 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
