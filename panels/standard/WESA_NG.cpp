/*
 * Builds a two-channel panel from static tables and adds rules that the tables can't express.
 * Plain image buttons carry no parameter of their own: clicks on them arrive in buttonClicked,
 * which changes a lamp, a ratio display or the hidden Channel Config slider, and those widgets
 * carry the value on. The Iron lamps then decide which makeup and pad controls are shown or
 * enabled and which colour the Channel Config buttons have. Two numberings run side by side, row
 * positions in the item table and control numbers, and they must not be mixed.
 */
#include "panels/standard/SecondSetModels.h"
#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ImageRoots.h"

namespace
{
using namespace panels;

// The Channel Config buttons: turning one on turns the others off.
constexpr int channelConfigGroup = 1;

// Many controls take two rows with the same number, the knob first and its ring second, and the
// two may differ in frame count (90 and 17 for Threshold). Makeup and Iron Makeup lie on the same
// spot, because only one of them is visible at a time. The Ratio displays and Iron lamps ignore
// the mouse and are worked by the image buttons near them. Constants further down refer to rows by
// position, so adding or moving a row means renumbering those and the z-order.
constexpr Item items[] = {
    sliderContinuous (0, "Threshold L", "WESA_NG/knob_large_90f.png", 90, 27, 24),
    sliderContinuous (0, "Threshold L", "WESA_NG/meter_white_17f.png", 17, 14, 13),
    sliderDiscrete (1, "Attack L", "WESA_NG/knob_small_8f.png", 8, 17, 127),
    sliderDiscrete (1, "Attack L", "WESA_NG/meter_green_8f.png", 8, 19, 128),
    sliderContinuous (2, "THD L", "WESA_NG/knob_small_90f.png", 90, 25, 227),
    sliderContinuous (2, "THD L", "WESA_NG/meter_white_17f.png", 17, 15, 219),
    sliderContinuous (3, "Makeup L", "WESA_NG/knob_large_90f.png", 90, 119, 230),
    sliderContinuous (3, "Makeup L", "WESA_NG/meter_green_17f.png", 17, 106, 219),
    sliderContinuous (4, "Iron Makeup L", "WESA_NG/knob_large_90f.png", 90, 119, 230),
    sliderContinuous (4, "Iron Makeup L", "WESA_NG/meter_red_17f.png", 17, 106, 219),
    sliderDiscrete (5, "Ratio L", "WESA_NG/meter_ratio_5f.png", 5, 163, 139).ignoringMouse(),
    imageButton ("", "WESA_NG/black_button_2f.png", 126, 141),
    imageButton ("", "WESA_NG/black_button_2f.png", 245, 141),
    switchCustom (6, "Iron L", "WESA_NG/iron_light_2f.png", 192, 179).ignoringMouse(),
    imageButton ("", "WESA_NG/black_button_2f.png", 185, 191),
    sliderDiscrete (7, "Iron Pad L", "WESA_NG/knob_large_15f.png", 15, 211, 230),
    sliderDiscrete (7, "Iron Pad L", "WESA_NG/meter_red_15f.png", 15, 203, 222),
    sliderContinuous (8, "Mix L", "WESA_NG/knob_large_90f.png", 90, 302, 24),
    sliderContinuous (8, "Mix L", "WESA_NG/meter_white_17f.png", 17, 289, 13),
    sliderDiscrete (9, "Release L", "WESA_NG/knob_small_8f.png", 8, 293, 124),
    sliderDiscrete (9, "Release L", "WESA_NG/meter_green_8f.png", 8, 295, 125),
    sliderDiscrete (10, "Sidechain L", "WESA_NG/knob_7f.png", 7, 307, 239),
    sliderDiscrete (10, "Sidechain L", "WESA_NG/meter_green_7f.png", 7, 301, 232),
    sliderDiscrete (11, "Channel Config", "WESA_NG/bcomp_knob_3f.png", 3, 0, 0).hidden(),
    sliderContinuous (12, "Threshold R", "WESA_NG/knob_large_90f.png", 90, 574, 24),
    sliderContinuous (12, "Threshold R", "WESA_NG/meter_white_17f.png", 17, 561, 13),
    sliderDiscrete (13, "Attack R", "WESA_NG/knob_small_8f.png", 8, 564, 127),
    sliderDiscrete (13, "Attack R", "WESA_NG/meter_green_8f.png", 8, 566, 128),
    sliderContinuous (14, "THD R", "WESA_NG/knob_small_90f.png", 90, 572, 227),
    sliderContinuous (14, "THD R", "WESA_NG/meter_white_17f.png", 17, 562, 219),
    sliderContinuous (15, "Makeup R", "WESA_NG/knob_large_90f.png", 90, 665, 230),
    sliderContinuous (15, "Makeup R", "WESA_NG/meter_green_17f.png", 17, 652, 219),
    sliderContinuous (16, "Iron Makeup R", "WESA_NG/knob_large_90f.png", 90, 665, 230),
    sliderContinuous (16, "Iron Makeup R", "WESA_NG/meter_red_17f.png", 17, 652, 219),
    sliderDiscrete (17, "Ratio R", "WESA_NG/meter_ratio_5f.png", 5, 710, 139).ignoringMouse(),
    imageButton ("", "WESA_NG/black_button_2f.png", 708, 141),
    imageButton ("", "WESA_NG/black_button_2f.png", 825, 141),
    switchCustom (18, "Iron R", "WESA_NG/iron_light_2f.png", 739, 179).ignoringMouse(),
    imageButton ("", "WESA_NG/black_button_2f.png", 733, 191),
    sliderDiscrete (19, "Iron Pad R", "WESA_NG/knob_large_15f.png", 15, 758, 230),
    sliderDiscrete (19, "Iron Pad R", "WESA_NG/meter_red_15f.png", 15, 750, 222),
    sliderContinuous (20, "Mix R", "WESA_NG/knob_large_90f.png", 90, 850, 24),
    sliderContinuous (20, "Mix R", "WESA_NG/meter_white_17f.png", 17, 837, 13),
    sliderDiscrete (21, "Release R", "WESA_NG/knob_small_8f.png", 8, 840, 124),
    sliderDiscrete (21, "Release R", "WESA_NG/meter_green_8f.png", 8, 842, 125),
    sliderDiscrete (22, "Sidechain R", "WESA_NG/knob_7f.png", 7, 854, 239),
    sliderDiscrete (22, "Sidechain R", "WESA_NG/meter_green_7f.png", 7, 848, 233),
    imageButton ("", "WESA_NG/white_green_button_2f.png", 405, 118).inRadioGroup (channelConfigGroup),
    imageButton ("", "WESA_NG/white_green_button_2f.png", 455, 118).inRadioGroup (channelConfigGroup),
    imageButton ("", "WESA_NG/white_green_button_2f.png", 505, 118).inRadioGroup (channelConfigGroup),
    indicator (0, "WESA_NG/meter_level_11f.png", 11, 116, 30, Feed::Frame),
    indicator (1, "WESA_NG/meter_comp_90f.png", 90, 145, 30, Feed::Level),
    indicator (2, "WESA_NG/meter_level_11f.png", 11, 270, 30, Feed::Frame),
    indicator (3, "WESA_NG/meter_level_11f.png", 11, 663, 30, Feed::Frame),
    indicator (4, "WESA_NG/meter_comp_90f.png", 90, 692, 30, Feed::Level),
    indicator (5, "WESA_NG/meter_level_11f.png", 11, 817, 30, Feed::Frame)
};

// Entries are row positions, not control numbers. The Iron and Ratio buttons precede the widgets
// they work: 14 comes before lamp 13, and 11 and 12 before display 10. Of the 56 rows only 23, the
// hidden Channel Config slider, is left out.
constexpr int zOrder[] = {
    14, 38, 11, 12, 35, 36, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 16,
    17, 18, 19, 20, 21, 22, 47, 48, 49, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
    37, 39, 40, 41, 42, 43, 44, 45, 46, 50, 51, 52, 53, 54, 55
};

// These are control numbers, left n with right n + 12. Iron is a switch and so needs buttonPair
// (6, 18); the others are sliders. Channel Config, control 11, serves both channels and has no
// partner.
constexpr LinkPair links[] = {
    sliderPair (0, 12), sliderPair (1, 13), sliderPair (2, 14), sliderPair (3, 15), sliderPair (4, 16),
    sliderPair (5, 17), buttonPair (6, 18), sliderPair (7, 19), sliderPair (8, 20), sliderPair (9, 21),
    sliderPair (10, 22)
};

constexpr Table panelTable { "WESA_NG", "WESA_NG/wesa_ng_bg.png", items, zOrder, links, {}, {}, false, true };
} // namespace

namespace
{
// Rows of the widgets the panel's own rules act on.
constexpr int ratioDisplayL = 10, ratioDownL = 11, ratioUpL = 12, ironLampL = 13, ironButtonL = 14;
// A right-hand row is its left twin plus 24: display 10 becomes 34, and Iron button 14 becomes 38.
constexpr int ratioDisplayR = 34, ratioDownR = 35, ratioUpR = 36, ironLampR = 37, ironButtonR = 38;
// The order carries meaning: the place in this array, 0 to 2, is the value written to Channel
// Config.
constexpr int channelConfigButtons[] = { 47, 48, 49 };
// A control number, unlike the row constants above. Row 11 is the left Ratio down button, while
// control 11 sits in row 23.
constexpr int channelConfig = 11;

// Per channel: the controls the Iron rule shows, hides or enables.
struct Channel
{
    // Mixed numbering: ironLamp is a row position, the other three are control numbers that may
    // each match two rows.
    int ironLamp, makeup, ironMakeup, ironPad;
};

// Spelled out, the left channel is { 13, 3, 4, 7 } and the right { 37, 15, 16, 19 }.
constexpr Channel channels[] = { { ironLampL, 3, 4, 7 }, { ironLampR, 15, 16, 19 } };

// The right channel's Ratio buttons are placed by their right edge.
constexpr int rightEdgePlaced[] = { ratioDownR, ratioUpR };
} // namespace

// The base class has built the widgets by the time this body runs, so rows can be looked up.
// Button states are set before the listeners are attached, which keeps opening the panel from
// counting as user input.
WESA_NG::WESA_NG (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
    updateLampImages();

    // The Channel Config buttons show the parameter as the panel opens; afterwards they change
    // only by the user's clicks.
    const auto config = (int) sliderOf (channelConfig).getValue();
    // Values other than 1 and 2 fall back to 0, so one button is always lit. A stored 2.0 gives 2
    // and lights row 49.
    const int on = config == 2 ? 2 : (config == 1 ? 1 : 0);

    for (int i = 0; i < 3; ++i)
    {
        auto& button = rowButton (channelConfigButtons[i]);
        // With a radio group set, a click on the button that is already on leaves it on, so the
        // user can't end up with none selected.
        button.setClickingTogglesState (true);
        // No notification is sent, because this only mirrors the parameter and must not write it
        // back.
        button.setToggleState (i == on, juce::dontSendNotification);
    }

    // Brings visibility into line with the lamps' present state; otherwise both makeup knobs could
    // show on the same spot until the first click.
    updateChannelControls();

    // The lamps are not in this list: the panel hears them through the Iron link pair.
    for (auto row : { ironButtonL, ironButtonR, ratioDownL, ratioUpL, ratioDownR, ratioUpR })
        rowButton (row).addListener (this);

    for (auto row : channelConfigButtons)
        rowButton (row).addListener (this);
}

// Detaches the same rows the constructor attached. This must happen here, while the base class
// still holds the widgets and this object can still be called; keep both lists equal when a button
// is added.
WESA_NG::~WESA_NG()
{
    for (auto row : { ironButtonL, ironButtonR, ratioDownL, ratioUpL, ratioDownR, ratioUpR })
        rowButton (row).removeListener (this);

    for (auto row : channelConfigButtons)
        rowButton (row).removeListener (this);
}

// Takes a row position, and that row must hold a button: 13 and 14 qualify, while 10 is the ratio
// slider.
juce::Button& WESA_NG::rowButton (int row) const
{
    return rowAs<juce::Button> (row);
}

// The base layout runs first, because it would otherwise overwrite the positions set here. For
// these rows the table's x is the right edge: with x 708 and a button 40 wide, the left edge lands
// at 668.
void WESA_NG::resized()
{
    StandardPanel::resized();

    for (auto row : rightEdgePlaced)
    {
        const auto& item = getTable().items[(size_t) row];
        auto& button = rowButton (row);
        button.setTopLeftPosition (item.x - button.getWidth(), item.y);
    }
}

// Applies the Iron state of both channels to their controls. With the lamp on, Iron Makeup
// replaces Makeup, the pad's ring appears and the pad knob can be used; with it off, the reverse
// holds. It reads the lamps afresh and sets every affected property outright, so repeated calls do
// no harm. The whole table is scanned because a control's knob and ring are separate rows that
// must change together.
void WESA_NG::updateChannelControls()
{
    for (const auto& channel : channels)
    {
        const bool iron = rowButton (channel.ironLamp).getToggleState();

        // Each control's knob is its first row, its ring the second.
        for (int row = 0; row < (int) getTable().items.size; ++row)
        {
            const auto control = getTable().items[(size_t) row].control;
            auto* component = getRowComponent (row);
            // getControlWidget yields the control's first row, so a different component under the
            // same number is the ring. Only Iron Pad needs the distinction: its ring disappears
            // while its knob stays visible but disabled.
            const bool ring = component != getControlWidget (control);

            if (control == channel.makeup)
                component->setVisible (! iron);
            else if (control == channel.ironMakeup)
                component->setVisible (iron);
            else if (control == channel.ironPad && ring)
                component->setVisible (iron);
            else if (control == channel.ironPad)
                component->setEnabled (iron);   // drawn at half opacity while disabled
        }
    }

    updateLampImages();
}

// Colours the three Channel Config buttons by the Iron lamps: red needs both lamps on, and a
// single lamp still gives green.
void WESA_NG::updateLampImages()
{
    const bool bothIron = rowButton (ironLampL).getToggleState() && rowButton (ironLampR).getToggleState();
    const auto image = images::loadEquipmentImage (bothIron ? "WESA_NG/white_red_button_2f.png"
                                                            : "WESA_NG/white_green_button_2f.png");

    // If the image can't be loaded, the buttons keep the pictures they have.
    if (! image.isValid())
        return;

    // The strip holds two frames one above the other, off on top and on below; a height of 60
    // gives two frames of 30.
    const auto half = image.getHeight() / 2;
    const auto normal = image.getClippedImage ({ 0, 0, image.getWidth(), half });
    const auto pressed = image.getClippedImage ({ 0, half, image.getWidth(), half });

    for (auto row : channelConfigButtons)
    {
        auto& button = rowAs<juce::ImageButton> (row);
        // The first flag resizes the button to the single frame. ImageButton draws its down image
        // while toggled on, so the lower frame marks the chosen button; the empty over image falls
        // back to the normal one. A hit-test threshold of 0 makes the full rectangle clickable,
        // transparent parts included.
        button.setImages (true, false, true, normal, 1.0f, {}, {}, 1.0f, {}, pressed, 1.0f, {}, 0.0f);
        button.repaint();
    }
}

// Finds out by address which button was clicked, applies its effect, then lets the base class
// react and refreshes the Iron-dependent controls. Toggling a lamp can call this again before the
// outer call returns: the lamp matches none of the named buttons, passes through the last branch
// without effect and reaches the base class, which handles the link.
void WESA_NG::buttonClicked (juce::Button* button)
{
    if (button == &rowButton (ironButtonL) || button == &rowButton (ironButtonR))
    {
        // Its parameter and this panel (through the Iron link pair) hear it at once.
        auto& lamp = rowButton (button == &rowButton (ironButtonL) ? ironLampL : ironLampR);
        lamp.setToggleState (! lamp.getToggleState(), juce::sendNotificationSync);
    }
    else if (button == &rowButton (ratioDownL) || button == &rowButton (ratioDownR))
    {
        // The display holds the ratio value, so the down and up buttons work on it rather than
        // keeping a count themselves.
        rowAs<SliderDiscrete> (button == &rowButton (ratioDownL) ? ratioDisplayL : ratioDisplayR).decrement();
    }
    else if (button == &rowButton (ratioUpL) || button == &rowButton (ratioUpR))
    {
        auto& display = rowAs<SliderDiscrete> (button == &rowButton (ratioUpL) ? ratioDisplayL : ratioDisplayR);
        display.setValue (display.getValue() + 1.0, juce::sendNotificationSync);   // held at the top by its range
    }
    else
    {
        // The button switched on chooses; the one the radio rule switches off says nothing.
        for (int i = 0; i < 3; ++i)
            if (button == &rowButton (channelConfigButtons[i]) && button->getToggleState())
                sliderOf (channelConfig).setValue ((double) i, juce::sendNotificationSync);
    }

    StandardPanel::buttonClicked (button);
    // Comes last, since the link may have switched the other channel's lamp as well; both channels
    // are read again.
    updateChannelControls();
}
