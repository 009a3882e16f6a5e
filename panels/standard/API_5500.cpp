/*
 * Describes a two-channel equaliser panel as constant tables for StandardPanel. The items give the
 * controls, zOrder gives the stacking of overlapping knobs, and the links tie left to right. A
 * control's row and number agree here, and both lists rely on these values, so a change to the
 * item order has to be carried into them.
 */
#include "panels/standard/FirstSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderDiscrete (0, "Lo Freq Left", "API_5500/api5500_knob1_7f.png", 7, 35, 73),
    sliderDiscrete (1, "Lo Gain Left", "API_5500/api5500_knob2_11f.png", 11, 12, 49),
    switchCustom (2, "Lo Shelf Left", "API_5500/api5500_button.png", 96, 39),
    sliderDiscrete (3, "Lo Mid Freq Left", "API_5500/api5500_knob1_7f.png", 7, 142, 73),
    sliderDiscrete (4, "Lo Mid Gain Left", "API_5500/api5500_knob2_11f.png", 11, 119, 49),
    sliderDiscrete (5, "Hi Mid Freq Left", "API_5500/api5500_knob1_7f.png", 7, 249, 73),
    sliderDiscrete (6, "Hi Mid Gain Left", "API_5500/api5500_knob2_11f.png", 11, 226, 49),
    switchCustom (7, "Hi Shelf Left", "API_5500/api5500_button.png", 312, 39),
    sliderDiscrete (8, "Hi Freq Left", "API_5500/api5500_knob1_7f.png", 7, 356, 73),
    sliderDiscrete (9, "Hi Gain Left", "API_5500/api5500_knob2_11f.png", 11, 333, 49),
    sliderDiscrete (10, "Range Left", "API_5500/api5500_knob3_3f.png", 3, 431, 13),
    sliderDiscrete (11, "Range Right", "API_5500/api5500_knob3_3f.png", 3, 433, 120),
    sliderDiscrete (12, "Lo Freq Right", "API_5500/api5500_knob1_7f.png", 7, 502, 73),
    sliderDiscrete (13, "Lo Gain Right", "API_5500/api5500_knob2_11f.png", 11, 479, 49),
    switchCustom (14, "Lo Shelf Right", "API_5500/api5500_button.png", 565, 39),
    sliderDiscrete (15, "Lo Mid Freq Right", "API_5500/api5500_knob1_7f.png", 7, 609, 73),
    sliderDiscrete (16, "Lo Mid Gain Right", "API_5500/api5500_knob2_11f.png", 11, 586, 49),
    sliderDiscrete (17, "Hi Mid Freq Right", "API_5500/api5500_knob1_7f.png", 7, 716, 73),
    sliderDiscrete (18, "Hi Mid Gain Right", "API_5500/api5500_knob2_11f.png", 11, 693, 49),
    switchCustom (19, "Hi Shelf Right", "API_5500/api5500_button.png", 781, 39),
    sliderDiscrete (20, "Hi Freq Right", "API_5500/api5500_knob1_7f.png", 7, 823, 73),
    sliderDiscrete (21, "Hi Gain Right", "API_5500/api5500_knob2_11f.png", 11, 800, 49)
};

// A frequency knob sits inside its gain knob, 23 pixels right and 24 down, as with 35, 73 against
// 12, 49. Each gain row therefore comes before its frequency row, which leaves the inner knob on
// top. The list names all 22 rows once.
constexpr int zOrder[] = { 1, 0, 2, 4, 3, 6, 5, 7, 9, 8, 10, 11, 13, 12, 14, 16, 15, 18, 17, 19, 21, 20 };

// The offset from left to right is 12, as in 1 and 13, except for Range, whose two knobs are
// neighbours 10 and 11. The eleven pairs cover all 22 controls.
constexpr LinkPair links[] = {
    sliderPair (1, 13), sliderPair (0, 12), sliderPair (4, 16), sliderPair (3, 15),
    sliderPair (6, 18), sliderPair (5, 17), sliderPair (9, 21), sliderPair (8, 20),
    sliderPair (10, 11), buttonPair (2, 14), buttonPair (7, 19)
};

constexpr Table panelTable { "API_5500", "API_5500/api5500_bg.png", items, zOrder, links, {}, {} };
} // namespace

API_5500::API_5500 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
