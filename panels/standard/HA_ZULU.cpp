/*
 * Describes a two-channel panel of stepped knobs as constant data for StandardPanel, left channel
 * above right. It has no switches or meters, and the link table pairs every knob with its twin.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderDiscrete (0, "Deck Left", "HA_ZULU/knob_4f.png", 4, 240, 47),
    sliderDiscrete (1, "Bias Left", "HA_ZULU/knob_12f.png", 12, 351, 31),
    sliderDiscrete (2, "Enahance Left", "HA_ZULU/knob_11f.png", 11, 482, 29),
    sliderDiscrete (3, "Headroom Left", "HA_ZULU/knob_3f.png", 3, 608, 34),
    sliderDiscrete (4, "Deck Right", "HA_ZULU/knob_4f.png", 4, 241, 217),
    sliderDiscrete (5, "Bias Right", "HA_ZULU/knob_12f.png", 12, 353, 228),
    sliderDiscrete (6, "Enahance Right", "HA_ZULU/knob_11f.png", 11, 482, 226),
    sliderDiscrete (7, "Headroom Right", "HA_ZULU/knob_3f.png", 3, 608, 227),
    sliderDiscrete (8, "Tape Left", "HA_ZULU/knob_4f.png", 4, 96, 47),
    sliderDiscrete (9, "Tape Right", "HA_ZULU/knob_4f.png", 4, 96, 217)
};

// The right control is the left one plus 4 for the first four pairs, so Bias is (1, 5). The Tape
// knobs are numbered last, although they stand leftmost, and pair as neighbours (8, 9).
constexpr LinkPair links[] = {
    sliderPair (0, 4), sliderPair (1, 5), sliderPair (2, 6), sliderPair (3, 7), sliderPair (8, 9)
};

constexpr Table panelTable { "HA_ZULU", "HA_ZULU/zulu_bg.jpg", items, {}, links, {}, {} };
} // namespace

HA_ZULU::HA_ZULU (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
