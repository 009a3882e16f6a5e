/*
 * Defines a two-channel panel as constant data: four knobs a side, one switch between them and two
 * meters, all built and run by StandardPanel from the table.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Noise Thresh Left", "PYE_LIM/pye_lim_knob1_90f.png", 90, 101, 46),
    sliderDiscrete (1, "Decay Time Left", "PYE_LIM/pye_lim_knob2_6f.png", 6, 100, 136),
    sliderDiscrete (2, "Threshold Left", "PYE_LIM/pye_lim_knob3_21f.png", 21, 178, 44),
    sliderDiscrete (3, "Ratio Left", "PYE_LIM/pye_lim_knob4_5f.png", 5, 178, 135),
    switchCustom (4, "Link", "PYE_LIM/pye_lim_link.png", 430, 103),
    sliderContinuous (5, "Noise Thresh Right", "PYE_LIM/pye_lim_knob1_90f.png", 90, 661, 46),
    sliderDiscrete (6, "Decay Time Right", "PYE_LIM/pye_lim_knob2_6f.png", 6, 660, 136),
    sliderDiscrete (7, "Threshold Right", "PYE_LIM/pye_lim_knob3_21f.png", 21, 738, 44),
    sliderDiscrete (8, "Ratio Right", "PYE_LIM/pye_lim_knob4_5f.png", 5, 738, 135),
    indicator (0, "PYE_LIM/pye_lim_meter_90f.png", 90, 262, 24),
    indicator (1, "PYE_LIM/pye_lim_meter_90f.png", 90, 480, 24)
};

// Each right-hand control is its left-hand partner plus 5, not plus 4, because the unpaired switch
// takes number 4 between the two groups. Renumbering a knob above means changing its pair here as
// well, since pairs are looked up by control number.
constexpr LinkPair links[] = {
    sliderPair (0, 5), sliderPair (1, 6), sliderPair (2, 7), sliderPair (3, 8)
};

constexpr Table panelTable { "PYE_LIM", "PYE_LIM/pye_lim_bg.png", items, {}, links, {}, {} };
} // namespace

PYE_LIM::PYE_LIM (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
