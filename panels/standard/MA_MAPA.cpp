/*
 * Builds a two-channel, four-band panel from constant tables and keeps a boost lamp and a cut lamp
 * in step with each three-position band switch. The constructor finds the lamps by their place
 * next to the switch, stores each trio in bandLamps and registers the panel as listener. Slider
 * changes then reach sliderValueChanged, which recomputes the lamps and passes the event on to
 * StandardPanel. The destructor unregisters before the stored pointers are dropped.
 */
#include "panels/standard/FirstSetModels.h"
#include "panels/framework/Lamps.h"

namespace
{
using namespace panels;

// Lamps take a row but no control number, so the two numberings drift apart: control 5 sits in row
// 7, after the seven rows of the first band. Nothing may be inserted between a Boost/Cut switch
// and its two lamps, since the constructor counts on from the switch.
constexpr Item items[] = {
    switchDiscrete (0, "Low Boost/Cut L", "MA_MAPA/mapa_switch_3f.png", 3, 36, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 34, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 38, 52),
    sliderContinuous (1, "Low Gain L", "MA_MAPA/mapa_knob_large_90f.png", 90, 53, 95),
    sliderContinuous (2, "Low Bandwidth L", "MA_MAPA/mapa_knob_small_90f.png", 90, 60, 159),
    sliderDiscrete (3, "Low Freq L", "MA_MAPA/mapa_knob_large_11f.png", 11, 52, 213),
    switchCustom (4, "Low Shelf/Bell L", "MA_MAPA/mapa_switch_2f.png", 85, 28),
    switchDiscrete (5, "LowMid Boost/Cut L", "MA_MAPA/mapa_switch_3f.png", 3, 123, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 121, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 125, 52),
    sliderContinuous (6, "LowMid Gain L", "MA_MAPA/mapa_knob_large_90f.png", 90, 140, 95),
    sliderContinuous (7, "LowMid Bandwidth L", "MA_MAPA/mapa_knob_small_90f.png", 90, 147, 159),
    sliderDiscrete (8, "LowMid Freq L", "MA_MAPA/mapa_knob_large_11f.png", 11, 139, 213),
    switchCustom (9, "LowMid Shelf/Bell L", "MA_MAPA/mapa_switch_2f.png", 172, 28),
    switchDiscrete (10, "HiMid Boost/Cut L", "MA_MAPA/mapa_switch_3f.png", 3, 210, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 208, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 212, 52),
    sliderContinuous (11, "HiMid Gain L", "MA_MAPA/mapa_knob_large_90f.png", 90, 227, 95),
    sliderContinuous (12, "HiMid Bandwidth L", "MA_MAPA/mapa_knob_small_90f.png", 90, 234, 159),
    sliderDiscrete (13, "HiMid Freq L", "MA_MAPA/mapa_knob_large_11f.png", 11, 226, 213),
    switchCustom (14, "HiMid Shelf/Bell L", "MA_MAPA/mapa_switch_2f.png", 259, 28),
    switchDiscrete (15, "Hi Boost/Cut L", "MA_MAPA/mapa_switch_3f.png", 3, 297, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 295, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 299, 52),
    sliderContinuous (16, "Hi Gain L", "MA_MAPA/mapa_knob_large_90f.png", 90, 314, 95),
    sliderContinuous (17, "Hi Bandwidth L", "MA_MAPA/mapa_knob_small_90f.png", 90, 321, 159),
    sliderDiscrete (18, "Hi Freq L", "MA_MAPA/mapa_knob_large_11f.png", 11, 313, 213),
    switchCustom (19, "Hi Shelf/Bell L", "MA_MAPA/mapa_switch_2f.png", 346, 28),
    switchCustom (20, "In L", "MA_MAPA/mapa_button_2f.png", 391, 36),
    sliderContinuous (21, "Gain L", "MA_MAPA/mapa_knob_small2_90f.png", 90, 393, 81),
    sliderDiscrete (22, "Low Pass Freq L", "MA_MAPA/mapa_knob_small_6f.png", 6, 393, 155),
    sliderDiscrete (23, "High Pass Freq L", "MA_MAPA/mapa_knob_small_6f.png", 6, 393, 211),
    switchCustom (24, "In R", "MA_MAPA/mapa_button_2f.png", 471, 36),
    sliderContinuous (25, "Gain R", "MA_MAPA/mapa_knob_small2_90f.png", 90, 473, 81),
    sliderDiscrete (26, "Low Pass Freq R", "MA_MAPA/mapa_knob_small_6f.png", 6, 471, 155),
    sliderDiscrete (27, "High Pass Freq R", "MA_MAPA/mapa_knob_small_6f.png", 6, 471, 211),
    switchDiscrete (28, "Low Boost/Cut R", "MA_MAPA/mapa_switch_3f.png", 3, 524, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 522, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 526, 52),
    sliderContinuous (29, "Low Gain R", "MA_MAPA/mapa_knob_large_90f.png", 90, 541, 95),
    sliderContinuous (30, "Low Bandwidth R", "MA_MAPA/mapa_knob_small_90f.png", 90, 548, 159),
    sliderDiscrete (31, "Low Freq R", "MA_MAPA/mapa_knob_large_11f.png", 11, 540, 213),
    switchCustom (32, "Low Shelf/Bell R", "MA_MAPA/mapa_switch_2f.png", 573, 28),
    switchDiscrete (33, "LowMid Boost/Cut R", "MA_MAPA/mapa_switch_3f.png", 3, 611, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 609, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 613, 52),
    sliderContinuous (34, "LowMid Gain R", "MA_MAPA/mapa_knob_large_90f.png", 90, 628, 95),
    sliderContinuous (35, "LowMid Bandwidth R", "MA_MAPA/mapa_knob_small_90f.png", 90, 635, 159),
    sliderDiscrete (36, "Low Mid Freq R", "MA_MAPA/mapa_knob_large_11f.png", 11, 627, 213),
    switchCustom (37, "LowMid Shelf/Bell R", "MA_MAPA/mapa_switch_2f.png", 660, 28),
    switchDiscrete (38, "HiMid Boost/Cut R", "MA_MAPA/mapa_switch_3f.png", 3, 698, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 696, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 700, 52),
    sliderContinuous (39, "HiMid Gain R", "MA_MAPA/mapa_knob_large_90f.png", 90, 715, 95),
    sliderContinuous (40, "HiMid Bandwidth R", "MA_MAPA/mapa_knob_small_90f.png", 90, 722, 159),
    sliderDiscrete (41, "HiMid Freq R", "MA_MAPA/mapa_knob_large_11f.png", 11, 714, 213),
    switchCustom (42, "HiMid Shelf/Bell R", "MA_MAPA/mapa_switch_2f.png", 747, 28),
    switchDiscrete (43, "Hi Boost/Cut R", "MA_MAPA/mapa_switch_3f.png", 3, 785, 28),
    led ("MA_MAPA/mapa_boost_2f.png", 783, 19),
    led ("MA_MAPA/mapa_cut_2f.png", 787, 52),
    sliderContinuous (44, "Hi Gain R", "MA_MAPA/mapa_knob_large_90f.png", 90, 802, 95),
    sliderContinuous (45, "Hi Bandwidth R", "MA_MAPA/mapa_knob_small_90f.png", 90, 809, 159),
    sliderDiscrete (46, "Hi Freq R", "MA_MAPA/mapa_knob_large_11f.png", 11, 801, 213),
    switchCustom (47, "Hi Shelf/Bell R", "MA_MAPA/mapa_switch_2f.png", 834, 28)
};

// Pairs go by control number. Band controls 0 to 19 find their right side at an offset of 28, so 5
// pairs with 33, while 20 to 23 in the middle block use an offset of 4. The three-position
// switches are sliders underneath and therefore need sliderPair.
constexpr LinkPair links[] = {
    sliderPair (0, 28), sliderPair (1, 29), sliderPair (2, 30), sliderPair (3, 31),
    buttonPair (4, 32), sliderPair (5, 33), sliderPair (6, 34), sliderPair (7, 35),
    sliderPair (8, 36), buttonPair (9, 37), sliderPair (10, 38), sliderPair (11, 39),
    sliderPair (12, 40), sliderPair (13, 41), buttonPair (14, 42), sliderPair (15, 43),
    buttonPair (20, 24), sliderPair (16, 44), sliderPair (17, 45), sliderPair (18, 46),
    buttonPair (19, 47), sliderPair (21, 25), sliderPair (22, 26), sliderPair (23, 27)
};

constexpr Table panelTable { "MA_MAPA", "MA_MAPA/mapa_bg.jpg", items, {}, links, {}, {} };
} // namespace

MA_MAPA::MA_MAPA (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    // Each Boost/Cut switch is followed in the table by its boost lamp and its cut lamp.
    for (auto control : { 0, 5, 10, 15, 28, 33, 38, 43 })
    {
        // The control number can't serve as a row index here. Control 28 is in row 36, after 28
        // left band rows and 8 centre rows, and its lamps are rows 37 and 38.
        const auto row = findRow (getControlWidget (control));
        bandLamps.push_back ({ &sliderOf (control), &rowAs<LED> (row + 1), &rowAs<LED> (row + 2) });
    }

    for (auto& band : bandLamps)
        band.boostCut->addListener (this);

    // Registering a listener triggers no callback, so the lamps are set once here from the values
    // the switches already hold.
    updateBandLamps();
}

MA_MAPA::~MA_MAPA()
{
    // The base class is destroyed only after this body, so the slider pointers can still be used
    // to unregister.
    for (auto& band : bandLamps)
        band.boostCut->removeListener (this);

    // Must follow the loop above, which needs the entries to reach the sliders.
    bandLamps.clear();
}

void MA_MAPA::sliderValueChanged (juce::Slider* slider)
{
    // Any slider: a Boost/Cut switch, or a knob of a link pair whose partner may be one.
    updateBandLamps();
    // This override takes the place of the base handler, so the base has to be called explicitly
    // or slider changes would stop at the lamps.
    StandardPanel::sliderValueChanged (slider);
}

// Recomputes every band instead of looking up which slider moved, so it suits any slider and also
// the first call from the constructor.
void MA_MAPA::updateBandLamps()
{
    for (auto& band : bandLamps)
    {
        // 0 cuts, 1 is flat, anything else boosts.
        const auto position = band.boostCut->getValue();
        // At position 2 only boost is lit, at 1 both lamps are dark, and at 0 only cut is lit. The
        // two tests exclude each other, so a band never shows both. Comparing doubles exactly
        // relies on the switch holding whole numbers; 0.5 would count as boost.
        band.boost->setState (position != 0.0 && position != 1.0);
        band.cut->setState (position == 0.0);
        band.boost->repaint();
        band.cut->repaint();
    }
}
