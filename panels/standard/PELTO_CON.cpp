/*
 * Describes two gain sections, each with a left and a right half, and three insert buttons between
 * them, all as constant tables from which StandardPanel is built.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    switchCustom (0, "Cut 1 Left", "PELTO_CON/pelto_con_button_small_2f.png", 85, 57),
    sliderDiscrete (1, "Gain 1 Left", "PELTO_CON/pelto_con_knob_23f.png", 23, 40, 94),
    switchCustom (2, "Cut 1 Right", "PELTO_CON/pelto_con_button_small_2f.png", 300, 57),
    sliderDiscrete (3, "Gain 1 Right", "PELTO_CON/pelto_con_knob_23f.png", 23, 253, 94),
    switchCustom (4, "Insert 1", "PELTO_CON/pelto_con_button_1_2f.png", 448, 27),
    switchCustom (5, "Insert 2", "PELTO_CON/pelto_con_button_2_2f.png", 448, 101),
    switchCustom (6, "Insert 3", "PELTO_CON/pelto_con_button_3_2f.png", 448, 173),
    switchCustom (7, "Cut 2 Left", "PELTO_CON/pelto_con_button_small_2f.png", 608, 57),
    sliderDiscrete (8, "Gain 2 Left", "PELTO_CON/pelto_con_knob_23f.png", 23, 563, 95),
    switchCustom (9, "Cut 2 Right", "PELTO_CON/pelto_con_button_small_2f.png", 815, 57),
    sliderDiscrete (10, "Gain 2 Right", "PELTO_CON/pelto_con_knob_23f.png", 23, 769, 95)
};

// Linking stays within a section: a left control n pairs with n + 2, so Gain 1 Left (1) goes with
// Gain 1 Right (3) and not with a knob of section 2. The insert buttons 4 to 6 have no partner.
constexpr LinkPair links[] = {
    sliderPair (1, 3), sliderPair (8, 10), buttonPair (0, 2), buttonPair (7, 9)
};

constexpr Table panelTable { "PELTO_CON", "PELTO_CON/pelto_con_bg.jpg", items, {}, links, {}, {} };
} // namespace

PELTO_CON::PELTO_CON (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
