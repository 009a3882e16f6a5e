/*
 * Gives StandardPanel the table for a compressor panel with nine controls and one needle meter;
 * the class adds no behaviour.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

// The frame count of a stepped knob is its number of positions, so it has to fit both the picture
// and the parameter: Attack has 6, Ratio 3 and Release 5. The continuous knobs use 90 frames.
constexpr Item items[] = {
    sliderContinuous (0, "Threshold", "SSL_GCOMP/gcomp_knob_90f.png", 90, 210, 33),
    sliderDiscrete (1, "Attack", "SSL_GCOMP/gcomp_knob_6f.png", 6, 281, 33),
    sliderDiscrete (2, "Ratio", "SSL_GCOMP/gcomp_knob_3f.png", 3, 352, 33),
    sliderDiscrete (3, "Release", "SSL_GCOMP/gcomp_knob_5f.png", 5, 422, 33),
    sliderContinuous (4, "Makeup Gain", "SSL_GCOMP/gcomp_knob_90f.png", 90, 492, 33),
    switchCustom (5, "Compress In/Out", "SSL_GCOMP/gcomp_in.png", 566, 34),
    switchCustom (6, "Sidechain In/Out", "SSL_GCOMP/gcomp_in.png", 640, 34),
    switchCustom (7, "Auto Fade", "SSL_GCOMP/gcomp_auto_fade.png", 713, 34),
    sliderContinuous (8, "Fade Rate", "SSL_GCOMP/gcomp_knob_90f.png", 90, 778, 33),
    indicator (0, "SSL_GCOMP/gcomp_needle_90f.png", 90, 90, 25)
};

constexpr Table panelTable { "SSL_GCOMP", "SSL_GCOMP/gcomp_bg.png", items, {}, {}, {}, {} };
} // namespace

SSL_GCOMP::SSL_GCOMP (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
