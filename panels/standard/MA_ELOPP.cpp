/*
 * Describes a two-channel panel as constant data and hands it to StandardPanel together with the
 * session, equipment and parameter list. The item array places the widgets, the link array pairs
 * left with right by control number, and the table joins both to the background image. The class
 * adds no behaviour of its own.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Gain L", "MA_ELOPP/knob_90f.png", 90, 48, 41),
    switchCustom (1, "HPF L", "MA_ELOPP/btn_hp_flat_2f.png", 89, 165),
    sliderContinuous (2, "Reduction L", "MA_ELOPP/knob_90f.png", 90, 129, 41),
    switchCustom (3, "Comp/Limit L", "MA_ELOPP/btn_comp_limit_2f.png", 149, 165),
    switchCustom (4, "Meter Select", "MA_ELOPP/btn_op_red_2f.png", 198, 165),
    switchCustom (5, "Link", "MA_ELOPP/btn_link_stereo_2f.png", 664, 165),
    switchCustom (6, "Comp/Limit R", "MA_ELOPP/btn_comp_limit_2f.png", 724, 165),
    sliderContinuous (7, "Reduction R", "MA_ELOPP/knob_90f.png", 90, 738, 41),
    switchCustom (8, "HPF R", "MA_ELOPP/btn_hp_flat_2f.png", 784, 165),
    sliderContinuous (9, "Gain R", "MA_ELOPP/knob_90f.png", 90, 818, 41),
    indicator (0, "MA_ELOPP/meter_90f.png", 90, 204, 29),
    indicator (1, "MA_ELOPP/meter_90f.png", 90, 540, 29)
};

// Each pair adds up to 9 because the right half mirrors the left: Gain L is 0 and Gain R is 9.
// Meter Select (4) and Link (5) stand alone.
constexpr LinkPair links[] = {
    buttonPair (1, 8), buttonPair (3, 6), sliderPair (0, 9), sliderPair (2, 7)
};

constexpr Table panelTable { "MA_ELOPP", "MA_ELOPP/elopp_bg.jpg", items, {}, links, {}, {} };
} // namespace

MA_ELOPP::MA_ELOPP (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
