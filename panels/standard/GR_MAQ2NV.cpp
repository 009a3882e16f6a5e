/*
 * Builds a two-channel equaliser panel from a constant table and adds a separate look for a band's
 * shape light while that band is off. A click on an enable switch reaches buttonClicked, which
 * shows or hides the light sliders, and paintOverChildren then fills the place of each hidden
 * light with an all-off image. Both steps read the switches afresh, so there is no second copy of
 * the on/off state to keep in step.
 */
#include "panels/standard/SecondSetModels.h"
#include "panels/framework/ImageRoots.h"

namespace
{
using namespace panels;

// Rows 0 to 26 are controls, and each control's number equals its row. The shape lights are
// sliders that ignore the mouse; an image button steps each one instead, so Lo Shelf steps control
// 5 while switch 2 is on.
constexpr Item items[] = {
    switchCustom (0, "Bypass L", "GR_MAQ2NV/button_2f.png", 47, 35),
    sliderDiscrete (1, "High Pass L", "GR_MAQ2NV/knob_7f.png", 7, 31, 162),
    switchCustom (2, "Low En L", "GR_MAQ2NV/button_2f.png", 123, 35),
    sliderContinuous (3, "Low Gain L", "GR_MAQ2NV/knob_23f.png", 23, 112, 74),
    sliderDiscrete (4, "Low Freq L", "GR_MAQ2NV/knob_7f.png", 7, 116, 162),
    sliderDiscrete (5, "Low Shelf L", "GR_MAQ2NV/light_2_stage.png", 2, 122, 20).ignoringMouse(),
    switchCustom (6, "LowMid En L", "GR_MAQ2NV/button_2f.png", 212, 35),
    sliderContinuous (7, "LowMid Gain L", "GR_MAQ2NV/knob_23f.png", 23, 201, 74),
    sliderDiscrete (8, "LowMid Freq L", "GR_MAQ2NV/knob_10f.png", 10, 205, 166),
    sliderDiscrete (9, "LowMid Q L", "GR_MAQ2NV/light_3_stage.png", 3, 205, 20).ignoringMouse(),
    switchCustom (10, "HighMid En L", "GR_MAQ2NV/button_2f.png", 297, 35),
    sliderContinuous (11, "HighMid Gain L", "GR_MAQ2NV/knob_23f.png", 23, 288, 74),
    sliderDiscrete (12, "HighMid Freq L", "GR_MAQ2NV/knob_10f.png", 10, 290, 166),
    sliderDiscrete (13, "HighMid Q L", "GR_MAQ2NV/light_3_stage.png", 3, 292, 20).ignoringMouse(),
    switchCustom (14, "High En L", "GR_MAQ2NV/button_2f.png", 384, 35),
    sliderContinuous (15, "High Gain L", "GR_MAQ2NV/knob_23f.png", 23, 377, 74),
    sliderDiscrete (16, "High Freq L", "GR_MAQ2NV/knob_7f.png", 7, 379, 162),
    sliderDiscrete (17, "High Shelf L", "GR_MAQ2NV/light_2_stage.png", 2, 385, 20).ignoringMouse(),
    sliderDiscrete (18, "High Pass R", "GR_MAQ2NV/knob_7f.png", 7, 514, 162),
    sliderContinuous (19, "Low Gain R", "GR_MAQ2NV/knob_23f.png", 23, 594, 74),
    sliderDiscrete (20, "Low Freq R", "GR_MAQ2NV/knob_7f.png", 7, 599, 162),
    sliderContinuous (21, "Low Mid Gain R", "GR_MAQ2NV/knob_23f.png", 23, 681, 74),
    sliderDiscrete (22, "Low Mid Freq R", "GR_MAQ2NV/knob_10f.png", 10, 688, 166),
    sliderContinuous (23, "High Mid Gain R", "GR_MAQ2NV/knob_23f.png", 23, 768, 74),
    sliderDiscrete (24, "High Mid Freq R", "GR_MAQ2NV/knob_10f.png", 10, 772, 166),
    sliderContinuous (25, "High Gain R", "GR_MAQ2NV/knob_23f.png", 23, 854, 74),
    sliderDiscrete (26, "High Freq R", "GR_MAQ2NV/knob_7f.png", 7, 861, 162),
    led ("GR_MAQ2NV/red_light_2f.png", 48, 20).lampOfSwitch (0, true),
    imageButton ("Lo Shelf", "GR_MAQ2NV/button_2f.png", 144, 35, 5).steppingWhile (2),
    imageButton ("Lo Mid Q", "GR_MAQ2NV/button_2f.png", 233, 35, 9).steppingWhile (6),
    imageButton ("Hi Mid Q", "GR_MAQ2NV/button_2f.png", 318, 35, 13).steppingWhile (10),
    imageButton ("Hi Shelf", "GR_MAQ2NV/button_2f.png", 405, 35, 17).steppingWhile (14)
};

// Only knobs are paired, because the switches and shape lights have no right-hand control. The
// right side is numbered without them, so the offset is not constant: 1 pairs with 18, but 16
// pairs with 26.
constexpr LinkPair links[] = {
    sliderPair (1, 18), sliderPair (3, 19), sliderPair (4, 20), sliderPair (7, 21), sliderPair (8, 22),
    sliderPair (11, 23), sliderPair (12, 24), sliderPair (15, 25), sliderPair (16, 26)
};

constexpr Table panelTable { "GR_MAQ2NV", "GR_MAQ2NV/gr_maq_2nv_bg.jpg", items, {}, links, {}, {} };
} // namespace

namespace
{
// Each band: its enable switch and its shape light (controls), and whether its light has two
// stages (the shelves) or three (the Q bands).
struct Band
{
    int enable, light;
    bool twoStage;
};

// The flag must agree with the frame count in the light's row above: controls 5 and 17 have 2
// frames, while 9 and 13 have 3.
constexpr Band bands[] = { { 2, 5, true }, { 6, 9, false }, { 10, 13, false }, { 14, 17, true } };
} // namespace

GR_MAQ2NV::GR_MAQ2NV (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable),
      allOffTwoStage (images::loadEquipmentImage ("GR_MAQ2NV/light_2_stage_alloff.png")),
      allOffThreeStage (images::loadEquipmentImage ("GR_MAQ2NV/light_3_stage_alloff.png"))
{
    // No click has arrived yet, so the lights are set here from the switches' starting state.
    updateLights();

    for (const auto& band : bands)
        buttonOf (band.enable).addListener (this);
}

GR_MAQ2NV::~GR_MAQ2NV()
{
    // This body runs before the base destructor, while the buttons that buttonOf returns still
    // exist.
    for (const auto& band : bands)
        buttonOf (band.enable).removeListener (this);
}

void GR_MAQ2NV::updateLights()
{
    // A hidden component keeps its bounds, and JUCE repaints the area it leaves. paintOverChildren
    // depends on both.
    for (const auto& band : bands)
        sliderOf (band.light).setVisible (buttonOf (band.enable).getToggleState());
}

void GR_MAQ2NV::buttonClicked (juce::Button* button)
{
    // Every change of Bypass L and of the enable switches reaches here, from the mouse, the host,
    // a preset or a restored state. The engine lights the Bypass lamp and steps a band's light
    // only while its band is on.
    updateLights();
    // This override takes the place of the base handler, so the click has to be passed on for the
    // base to act on it.
    StandardPanel::buttonClicked (button);
}

void GR_MAQ2NV::paintOverChildren (juce::Graphics& g)
{
    for (const auto& band : bands)
    {
        // A band that is on shows its own slider, and an image drawn over the children would cover
        // it.
        if (buttonOf (band.enable).getToggleState())
            continue;

        const auto& allOff = band.twoStage ? allOffTwoStage : allOffThreeStage;

        // The position comes from the hidden slider, so moving a light's row moves its all-off
        // image too. If the image did not load, nothing is drawn there.
        if (allOff.isValid())
            g.drawImageAt (allOff, sliderOf (band.light).getX(), sliderOf (band.light).getY());
    }
}
