/*
 * Describes a two-channel compressor front with three stepped knobs per channel, two shared
 * switches and two meters, and passes it to StandardPanel. The meters have separate left and right
 * images, so they are not interchangeable.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderDiscrete (0, "Attack Left", "ETEC_DK/etec_knob_black_6f.png", 6, 85, 40),
    sliderDiscrete (1, "Level Left", "ETEC_DK/etec_knob_grey_12f.png", 12, 174, 40),
    sliderDiscrete (2, "Release Left", "ETEC_DK/etec_knob_red_6f.png", 6, 258, 39),
    sliderDiscrete (3, "Attack Right", "ETEC_DK/etec_knob_black_6f.png", 6, 495, 40),
    sliderDiscrete (4, "Level Right", "ETEC_DK/etec_knob_grey_12f.png", 12, 581, 40),
    sliderDiscrete (5, "Release Right", "ETEC_DK/etec_knob_red_6f.png", 6, 664, 39),
    switchCustom (6, "Limit", "ETEC_DK/etec_switch_2f.png", 748, 57),
    switchCustom (7, "Power", "ETEC_DK/etec_switch_2f.png", 798, 57),
    indicator (0, "ETEC_DK/etec_meter_left_5f.png", 5, 340, 25, Feed::HighestBit),
    indicator (1, "ETEC_DK/etec_meter_right_5f.png", 5, 415, 25, Feed::HighestBit)
};

// The right channel follows the left three numbers later: 0 with 3, 1 with 4, 2 with 5. Limit and
// Power serve both channels and stay unpaired.
constexpr LinkPair links[] = {
    sliderPair (0, 3), sliderPair (1, 4), sliderPair (2, 5)
};

constexpr Table panelTable { "ETEC_DK", "ETEC_DK/etec_bg.jpg", items, {}, links, {}, {} };
} // namespace

ETEC_DK::ETEC_DK (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
