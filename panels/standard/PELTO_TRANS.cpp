/*
 * Defines a panel of two two-frame knobs, paired left to right through one link, and hands that
 * table to StandardPanel, which does all the building.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderDiscrete (0, "Trans Left", "PELTO_TRANS/knob_2f.png", 2, 190, 43),
    sliderDiscrete (1, "Trans Right", "PELTO_TRANS/knob_2f.png", 2, 601, 43)
};

constexpr LinkPair links[] = {
    sliderPair (0, 1)
};

constexpr Table panelTable { "PELTO_TRANS", "PELTO_TRANS/pelto_trans_bg.jpg", items, {}, links, {}, {} };
} // namespace

PELTO_TRANS::PELTO_TRANS (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
