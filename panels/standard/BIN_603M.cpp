/*
 * Lays out ten controls and a meter in a table that StandardPanel turns into the panel. Echo and
 * Rec share a radio group, while the four playhead switches are in none and can be on together.
 * The meter has 21 frames and is fed by the highest set bit of its reading.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// Echo and Rec: turning one on turns the other off.
constexpr int echoRecGroup = 1;

constexpr Item items[] = {
    switchCustom (0, "Playhead 1", "BIN_603M/button_2f.png", 138, 35),
    switchCustom (1, "Playhead 2", "BIN_603M/button_2f.png", 184, 35),
    switchCustom (2, "Playhead 3", "BIN_603M/button_2f.png", 231, 35),
    switchCustom (3, "Playhead 4", "BIN_603M/button_2f.png", 278, 35),
    switchCustom (4, "Echo", "BIN_603M/button_2f.png", 395, 175).inRadioGroup (echoRecGroup),
    switchCustom (5, "Rec", "BIN_603M/button_2f.png", 476, 175).inRadioGroup (echoRecGroup),
    sliderContinuous (6, "Input Level", "BIN_603M/knob_90f.png", 90, 569, 35),
    sliderContinuous (7, "Length", "BIN_603M/knob_90f.png", 90, 569, 196),
    sliderContinuous (8, "Speed", "BIN_603M/knob_90f.png", 90, 789, 35),
    sliderContinuous (9, "EQ", "BIN_603M/knob_90f.png", 90, 791, 196),
    indicator (0, "BIN_603M/meter_21f.png", 21, 706, 65, Feed::HighestBit)
};

constexpr Table panelTable { "BIN_603M", "BIN_603M/background.jpg", items, {}, {}, {}, {}, false, false };
} // namespace

// The equipment pointer is moved into the base, so code added to this body must not rely on e.
BIN_603M::BIN_603M (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
