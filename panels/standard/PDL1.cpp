/*
 * Builds a panel of several pedals and shows one of two control sets, DB Left or DB Right, that
 * occupy the same place. StandardPanel is built from the tables; the constructor then labels the
 * two tempo boxes and listens to the side selector. A click on the selector makes showDbSide read
 * its toggle state and switch the visibility of both sets. Rows and control numbers are separate
 * numberings here, because footswitches take rows without having a control number of their own.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

// The last argument of an imageButton names the control it steps, and the two-state lamp with that
// number ignores the mouse. Left controls 12 to 23 and right controls 24 to 35 share coordinates,
// for example 12 and 24 at (243, 57), so one set has to be hidden at any time.
constexpr Item items[] = {
    sliderContinuous (0, "Pl Vol 1", "PDL1/pl_white_knob_90f.png", 90, 8, 46),
    sliderContinuous (1, "Pl Vol 2", "PDL1/pl_white_knob_90f.png", 90, 8, 106),
    imageButton ("plDriveEnableButton", "PDL1/pushbutton_large_2f.png", 21, 238, 2).sized (47, 47),
    sliderDiscrete (2, "Pl Drive Enable", "PDL1/pl_white_light_2f.png", 2, 37, 204).ignoringMouse(),
    switchCustom (3, "Pl Knee", "PDL1/pl_green_light_2f.png", 50, 34),
    sliderContinuous (4, "Pl Attack", "PDL1/pl_white_knob_90f.png", 90, 64, 46),
    sliderContinuous (5, "Pl Tone", "PDL1/pl_white_knob_90f.png", 90, 64, 106),
    sliderContinuous (6, "Pl Release", "PDL1/pl_white_knob_90f.png", 90, 121, 46),
    sliderContinuous (7, "Pl Drive", "PDL1/pl_white_knob_90f.png", 90, 121, 106),
    switchCustom (8, "Pl Limiter", "PDL1/pl_green_light_2f.png", 164, 34),
    sliderContinuous (9, "Pl Sustain", "PDL1/pl_white_knob_90f.png", 90, 180, 46),
    sliderContinuous (10, "Pl Swell", "PDL1/pl_white_knob_90f.png", 90, 179, 106),
    imageButton ("plBypassButton", "PDL1/pushbutton_large_2f.png", 172, 238, 11).sized (47, 47),
    sliderDiscrete (11, "Pl Bypass", "PDL1/pl_red_light_2f.png", 2, 189, 204).ignoringMouse(),
    sliderContinuous (12, "DB Left Vol 1", "PDL1/db_knob_90f.png", 90, 243, 57),
    switchCustom (13, "DB Left Gain", "PDL1/db_updown_switch_2f.png", 260, 122),
    imageButton ("dbLEngage1", "PDL1/pushbutton_large_2f.png", 248, 205, 14),
    sliderDiscrete (14, "DB Left Engage 1", "PDL1/db_bluelight_2f.png", 2, 298, 214).ignoringMouse(),
    sliderContinuous (15, "DB Left Drive 1", "PDL1/db_knob_90f.png", 90, 308, 57),
    sliderContinuous (16, "DB Left Tone 1", "PDL1/db_knob_90f.png", 90, 308, 117),
    switchCustom (17, "DB Left Select", "PDL1/db_leftright_switch_2f.png", 350, 107),
    sliderContinuous (18, "DB Left Vol 2", "PDL1/db_knob_90f.png", 90, 370, 57),
    sliderContinuous (19, "DB Left Tone 2", "PDL1/db_knob_90f.png", 90, 370, 117),
    switchCustom (20, "DB Left Pol", "PDL1/db_updown_switch_2f.png", 416, 105),
    sliderContinuous (21, "DB Left Drive 2", "PDL1/db_knob_90f.png", 90, 432, 57),
    sliderContinuous (22, "DB Left Clean", "PDL1/db_knob_90f.png", 90, 432, 117),
    imageButton ("dbLEngage2", "PDL1/pushbutton_large_2f.png", 442, 205, 23),
    sliderDiscrete (23, "DB Left Engage 2", "PDL1/db_greenlight_2f.png", 2, 412, 214).ignoringMouse(),
    sliderContinuous (24, "DB Right Vol 1", "PDL1/db_knob_90f.png", 90, 243, 57),
    switchCustom (25, "DB Right Gain", "PDL1/db_updown_switch_2f.png", 260, 122),
    imageButton ("dbREngage1", "PDL1/pushbutton_large_2f.png", 248, 205, 26),
    sliderDiscrete (26, "DB Right Engage 1", "PDL1/db_bluelight_2f.png", 2, 298, 214).ignoringMouse(),
    sliderContinuous (27, "DB Right Drive 1", "PDL1/db_knob_90f.png", 90, 308, 57),
    sliderContinuous (28, "DB Right Tone 1", "PDL1/db_knob_90f.png", 90, 308, 117),
    switchCustom (29, "DB Right Select", "PDL1/db_leftright_switch_2f.png", 350, 107),
    sliderContinuous (30, "DB Right Vol 2", "PDL1/db_knob_90f.png", 90, 370, 57),
    sliderContinuous (31, "DB Right Tone 2", "PDL1/db_knob_90f.png", 90, 370, 117),
    switchCustom (32, "DB Right Pol", "PDL1/db_updown_switch_2f.png", 416, 105),
    sliderContinuous (33, "DB Right Drive 2", "PDL1/db_knob_90f.png", 90, 432, 57),
    sliderContinuous (34, "DB Right Clean", "PDL1/db_knob_90f.png", 90, 432, 117),
    imageButton ("dbREngage2", "PDL1/pushbutton_large_2f.png", 442, 205, 35),
    sliderDiscrete (35, "DB Right Engage 2", "PDL1/db_greenlight_2f.png", 2, 412, 214).ignoringMouse(),
    sliderContinuous (36, "Jul Rate", "PDL1/jul_knob_90f.png", 90, 502, 16),
    switchDiscrete (37, "Jul Div", "PDL1/jul_3_switch_3f.png", 3, 512, 96),
    imageButton ("julBypass", "PDL1/pushbutton_large_2f.png", 507, 260, 38),
    sliderDiscrete (38, "Jul Bypass", "PDL1/jul_light_2f.png", 2, 515, 230).ignoringMouse(),
    switchDiscrete (39, "Jul Shape", "PDL1/jul_3_switch_3f.png", 3, 545, 96),
    sliderContinuous (40, "Jul Depth", "PDL1/jul_knob_90f.png", 90, 558, 16),
    sliderContinuous (41, "Jul Lag", "PDL1/jul_knob_90f.png", 90, 610, 16),
    sliderContinuous (42, "Jul DCV", "PDL1/jul_knob_90f.png", 90, 610, 90),
    sliderTextBox (43, "Jul Tap", 615, 275, 35, 20),
    sliderContinuous (44, "Av Time", "PDL1/av_knob_large_90f.png", 90, 692, 29),
    sliderDiscrete (45, "Av Exp", "PDL1/av_leftknob_6f.png", 6, 699, 113),
    imageButton ("avActivate", "PDL1/pushbutton_large_2f.png", 705, 247, 46),
    sliderDiscrete (46, "Av Activate", "PDL1/av_greenlight_2f.png", 2, 717, 218).ignoringMouse(),
    sliderContinuous (47, "Av Repeats", "PDL1/av_knob_large_90f.png", 90, 752, 29),
    sliderContinuous (48, "Av Decay", "PDL1/av_knob_small_90f.png", 90, 765, 95),
    switchDiscrete (49, "Av Type", "PDL1/av_switch_3f.png", 3, 790, 172),
    sliderContinuous (50, "Av Tone", "PDL1/av_knob_large_90f.png", 90, 810, 29),
    sliderContinuous (51, "Av Mix 1", "PDL1/av_knob_small_90f.png", 90, 805, 95),
    sliderContinuous (52, "Av Mix 2", "PDL1/av_knob_large_90f.png", 90, 870, 29),
    sliderDiscrete (53, "Av Ratio", "PDL1/av_rightknob_6f.png", 6, 863, 113),
    sliderTextBox (54, "Av Tap", 885, 272, 35, 20),
    sideSelector (337, 266, 60, 25)
};

// Holds table rows, not control numbers, and names each of the 64 rows once. Four lamps are out of
// sequence: row 17 follows 26, 31 follows 40, 45 follows 50 and 54 follows 62. A row inserted into
// the table shifts the later ones, so this list has to be renumbered with it.
constexpr int zOrder[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 17, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40,
    31, 41, 42, 43, 44, 46, 47, 48, 49, 50, 45, 51, 52, 53, 55, 56, 57, 58, 59, 60,
    61, 62, 54, 63
};

// Each left control n pairs with n + 12 on the right. The engage lamps 14 and 23 are discrete
// sliders, so they use sliderPair although a button steps them.
constexpr LinkPair links[] = {
    sliderPair (12, 24), sliderPair (15, 27), sliderPair (16, 28), sliderPair (18, 30), sliderPair (19, 31),
    sliderPair (21, 33), sliderPair (22, 34), sliderPair (14, 26), sliderPair (23, 35), buttonPair (13, 25),
    buttonPair (17, 29), buttonPair (20, 32)
};

constexpr Table panelTable { "PDL1", "PDL1/pedal1_bg.jpg", items, zOrder, links, {}, {} };
} // namespace

namespace
{
constexpr int julTap = 43, avTap = 54;
// A row, not a control number like the two above: the selector has no control, and 63 is the last
// row of items. It has to change when a row is added before it.
constexpr int sideSelectorRow = 63;

// The controls of each DB side; their footswitches go with them.
constexpr int dbLeftFirst = 12, dbLeftLast = 23, dbRightFirst = 24, dbRightLast = 35;
} // namespace

PDL1::PDL1 (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    // The tempo boxes, each with a "BPM" label above it that follows it.
    for (size_t i = 0; i < bpmLabels.size(); ++i)
    {
        // Index 0 gets the Jul box and any other index the Av box, so this suits exactly two
        // labels.
        auto& box = sliderOf (i == 0 ? julTap : avTap);
        box.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
        box.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::white);

        // bpmLabels owns the label; attaching it to the box transfers no ownership.
        auto& label = *(bpmLabels[i] = std::make_unique<juce::Label>());
        label.setText ("BPM", juce::dontSendNotification);
        label.setJustificationType (juce::Justification::horizontallyCentred);
        label.setFont (juce::Font (10.0f, juce::Font::plain));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        label.attachToComponent (&box, false);
    }

    // The side selector lies above everything; every new panel starts on DB Left.
    sideSelector().toFront (false);
    sideSelector().addListener (this);
    // Adding a listener reports no state, so without this call both sides would start out visible
    // on top of each other.
    showDbSide();
}

PDL1::~PDL1()
{
    // Has to happen here, while the button still exists and before the PDL1 part of the object is
    // gone.
    sideSelector().removeListener (this);
}

juce::Button& PDL1::sideSelector() const
{
    return rowAs<juce::Button> (sideSelectorRow);
}

void PDL1::showDbSide()
{
    // A toggling JUCE button already has its new state when its click reaches the listener, so
    // this reads the side just chosen; off means left.
    const bool right = sideSelector().getToggleState();

    for (int row = 0; row < (int) getTable().items.size; ++row)
    {
        const auto& item = getTable().items[(size_t) row];
        // For a footswitch, steps holds the number of the control it works, so the button follows
        // its lamp: dbREngage1 gives 26 and is shown with the right side, while plBypassButton
        // gives 11 and is left alone.
        const auto control = item.kind == panels::Kind::ImageButton ? item.steps : item.control;

        // The two ranges do not overlap, and rows outside both keep their visibility. A hidden
        // JUCE component takes no mouse clicks, so the covered side can't intercept those meant
        // for the visible one.
        if (control >= dbLeftFirst && control <= dbLeftLast)
            getRowComponent (row)->setVisible (! right);
        else if (control >= dbRightFirst && control <= dbRightLast)
            getRowComponent (row)->setVisible (right);
    }
}

void PDL1::buttonClicked (juce::Button* button)
{
    // A footswitch steps its lamp (the engine); the selector changes the DB side shown.
    if (button == &sideSelector())
        showDbSide();

    // Called for every button, the selector included. The footswitches depend on it, since nothing
    // above handles them.
    StandardPanel::buttonClicked (button);
}
