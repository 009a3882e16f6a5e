/*
 * Describes a limiter front with twelve knobs, two buttons and six small meters, and passes it to
 * StandardPanel. The knobs form two rows of three on either side, with the buttons and meters
 * between them. The controls are split by low, mid and side rather than left and right, so no link
 * pairs are listed.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Meters 0 to 5 run in columns of two, at x 520, 578 and 642. The first four use 8-frame strips
// and the last two a 3-frame strip, all with the same feed, so a changed image needs its frame
// count changed too.
constexpr Item items[] = {
    sliderContinuous (0, "ThreshLow", "ELY_XMAX/knob_90f.png", 90, 25, 24),
    sliderContinuous (1, "ThreshMid", "ELY_XMAX/knob_90f.png", 90, 116, 24),
    sliderContinuous (2, "ThreshSide", "ELY_XMAX/knob_90f.png", 90, 207, 24),
    sliderContinuous (3, "ControlFreq", "ELY_XMAX/knob_90f.png", 90, 25, 100),
    sliderContinuous (4, "ControlTime", "ELY_XMAX/knob_90f.png", 90, 118, 100),
    sliderContinuous (5, "ControlLink", "ELY_XMAX/knob_90f.png", 90, 207, 102),
    switchCustom (6, "Punch", "ELY_XMAX/button_2f.png", 314, 71),
    switchCustom (7, "LowMo", "ELY_XMAX/button_2f.png", 365, 71),
    sliderContinuous (8, "GainLow", "ELY_XMAX/knob_90f.png", 90, 680, 26),
    sliderContinuous (9, "GainMid", "ELY_XMAX/knob_90f.png", 90, 770, 26),
    sliderContinuous (10, "GainSide", "ELY_XMAX/knob_90f.png", 90, 858, 26),
    sliderContinuous (11, "ShapeTone", "ELY_XMAX/knob_90f.png", 90, 680, 101),
    sliderContinuous (12, "ShapeClip", "ELY_XMAX/knob_90f.png", 90, 773, 100),
    sliderContinuous (13, "ShapeLevel", "ELY_XMAX/knob_90f.png", 90, 858, 103),
    indicator (0, "ELY_XMAX/meter_red_8f.png", 8, 520, 70, Feed::HighestBitBar),
    indicator (1, "ELY_XMAX/meter_red_8f.png", 8, 520, 95, Feed::HighestBitBar),
    indicator (2, "ELY_XMAX/meter_red_8f.png", 8, 578, 70, Feed::HighestBitBar),
    indicator (3, "ELY_XMAX/meter_yellow_8f.png", 8, 578, 95, Feed::HighestBitBar),
    indicator (4, "ELY_XMAX/meter_3f.png", 3, 642, 70, Feed::HighestBitBar),
    indicator (5, "ELY_XMAX/meter_3f.png", 3, 642, 95, Feed::HighestBitBar)
};

constexpr Table panelTable { "ELY_XMAX", "ELY_XMAX/xmax_bg.jpg", items, {}, {}, {}, {}, false, false };
} // namespace

ELY_XMAX::ELY_XMAX (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
