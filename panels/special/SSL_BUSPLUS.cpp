/*
 * Builds the compressor panel from a table of its bound controls, adds the image buttons, labels,
 * meters and lamps, and refreshes the meter displays. One numbering runs through it all: a
 * control's number is its row in the table, its slot in the bound array and the number getWidget()
 * takes, while the unbound widgets have numbers of their own beyond these. The constructor's order
 * matters, since placing, enabling and listening all look widgets up by number and need them to
 * exist. The Dist Mode buttons are tied to their parameters last, and then the whole enabled state
 * is computed.
 */
#include "panels/special/SSL_BUSPLUS.h"

#include "panels/framework/ImageRoots.h"
#include "panels/special/SinglePrecision.h"

#include <map>

using namespace sslbp;

namespace
{
const juce::String backgroundName ("SSL_BUSPLUS/ssl_bus+_interface_bg.jpg");

enum class Kind { toggle, continuous, discrete };

// One bound control: the kind of widget to make, its picture and frame count, and its top left
// corner. The row's index is the control number, so a row put in or moved would bind the later
// widgets to other parameters.
struct Row
{
    Kind kind;
    const char* image;
    int frames, x, y;
};

// Pictures shared by several rows. A row's frame count must fit its picture: the 90-frame strips
// serve continuous knobs, the 11-frame strip discrete ones.
constexpr const char* blue90 = "SSL_BUSPLUS/knob_large_blue_90f.png";
constexpr const char* blue11 = "SSL_BUSPLUS/knob_large_blue_11f.png";
constexpr const char* black90 = "SSL_BUSPLUS/knob_large_black_90f.png";
constexpr const char* small90 = "SSL_BUSPLUS/knob_small_90f.png";

// Controls 0..52 in control order.
const Row rows[numBoundWidgets]
{
    { Kind::toggle, "SSL_BUSPLUS/low_thd_2f.png", 2, 14, 27 },        // 0 Low THD L
    { Kind::continuous, blue90, 90, 14, 95 },                         // 1 Threshhold L
    { Kind::discrete, blue11, 11, 15, 182 },                          // 2 Ratio L
    { Kind::toggle, "SSL_BUSPLUS/fb_2f.png", 2, 54, 27 },             // 3 Feedback L
    { Kind::toggle, "SSL_BUSPLUS/4k_mode_2f.png", 2, 94, 27 },        // 4 4K Mode L
    { Kind::discrete, blue11, 11, 87, 94 },                           // 5 Attack L
    { Kind::discrete, blue11, 11, 87, 182 },                          // 6 Release L
    { Kind::continuous, blue90, 90, 159, 95 },                        // 7 Makeup L
    { Kind::toggle, "SSL_BUSPLUS/post_deq_2f.png", 2, 145, 27 },      // 8 Post DEQ L
    { Kind::toggle, "SSL_BUSPLUS/fine_2f.png", 2, 185, 27 },          // 9 Fine L
    { Kind::continuous, blue90, 90, 160, 182 },                       // 10 Mix L
    { Kind::continuous, blue90, 90, 230, 95 },                        // 11 SC HPF L
    { Kind::continuous, black90, 90, 230, 182 },                      // 12 LF Gain L
    { Kind::toggle, "SSL_BUSPLUS/g_ser_2f.png", 2, 237, 245 },        // 13 G Series L
    { Kind::continuous, small90, 90, 307, 188 },                      // 14 LF Comp Exp L
    { Kind::toggle, "SSL_BUSPLUS/lf_deq_2f.png", 2, 305, 245 },       // 15 LF DEQ L
    { Kind::continuous, small90, 90, 370, 188 },                      // 16 HF Comp Exp L
    { Kind::toggle, "SSL_BUSPLUS/hf_deq_2f.png", 2, 370, 245 },       // 17 HF DEQ L
    { Kind::toggle, "SSL_BUSPLUS/ch1_2f.png", 2, 415, 15 },           // 18 CH 1 In
    { Kind::toggle, "SSL_BUSPLUS/mid_solo_2f.png", 2, 250, 27 },      // 19 Mid Solo
    { Kind::toggle, "SSL_BUSPLUS/hf_band_2f.png", 2, 423, 86 },       // 20 HF Band L
    { Kind::toggle, "SSL_BUSPLUS/hf_fast_2f.png", 2, 423, 130 },      // 21 HF Fast L
    { Kind::toggle, "SSL_BUSPLUS/hf_auto_2f.png", 2, 423, 166 },      // 22 HF Fast Auto L
    { Kind::toggle, "SSL_BUSPLUS/lf_fast_2f.png", 2, 423, 214 },      // 23 LF Fast L
    { Kind::toggle, "SSL_BUSPLUS/lf_auto_2f.png", 2, 423, 250 },      // 24 LF Fast Auto L
    { Kind::discrete, "SSL_BUSPLUS/4_Stage_lights_4f.png", 4, 415, 58 },   // 25 Mode
    { Kind::toggle, "SSL_BUSPLUS/ch2_2f.png", 2, 495, 15 },           // 26 CH2 In
    { Kind::toggle, "SSL_BUSPLUS/side_solo_2f.png", 2, 650, 27 },     // 27 Side Solo
    { Kind::toggle, "SSL_BUSPLUS/hf_band_2f.png", 2, 487, 86 },       // 28 HF Band R
    { Kind::toggle, "SSL_BUSPLUS/hf_fast_2f.png", 2, 487, 130 },      // 29 HF Fast R
    { Kind::toggle, "SSL_BUSPLUS/hf_auto_2f.png", 2, 487, 166 },      // 30 HF Fast Auto R
    { Kind::toggle, "SSL_BUSPLUS/lf_fast_2f.png", 2, 487, 214 },      // 31 LF Fast R
    { Kind::toggle, "SSL_BUSPLUS/lf_auto_2f.png", 2, 487, 250 },      // 32 LF Fast Auto R
    { Kind::continuous, small90, 90, 538, 188 },                      // 33 LF Comp Exp R
    { Kind::toggle, "SSL_BUSPLUS/lf_deq_2f.png", 2, 537, 245 },       // 34 LF DEQ R
    { Kind::continuous, small90, 90, 602, 188 },                      // 35 HF Comp Exp R
    { Kind::toggle, "SSL_BUSPLUS/hf_deq_2f.png", 2, 601, 245 },       // 36 HF DEQ R
    { Kind::continuous, blue90, 90, 665, 95 },                        // 37 SC HPF R
    { Kind::continuous, black90, 90, 664, 185 },                      // 38 LF Gain R
    { Kind::toggle, "SSL_BUSPLUS/g_ser_2f.png", 2, 670, 245 },        // 39 G Series R
    { Kind::continuous, blue90, 90, 737, 95 },                        // 40 Makeup R
    { Kind::toggle, "SSL_BUSPLUS/post_deq_2f.png", 2, 720, 27 },      // 41 Post DEQ R
    { Kind::toggle, "SSL_BUSPLUS/fine_2f.png", 2, 760, 27 },          // 42 Fine R
    { Kind::continuous, blue90, 90, 739, 183 },                       // 43 Mix R
    { Kind::toggle, "SSL_BUSPLUS/4k_mode_2f.png", 2, 813, 27 },       // 44 4K Mode R
    { Kind::discrete, blue11, 11, 808, 94 },                          // 45 Attack R
    { Kind::discrete, blue11, 11, 808, 182 },                         // 46 Release R
    { Kind::toggle, "SSL_BUSPLUS/fb_2f.png", 2, 853, 27 },            // 47 Feedback R
    { Kind::toggle, "SSL_BUSPLUS/low_thd_2f.png", 2, 893, 27 },       // 48 Low THD R
    { Kind::continuous, "SSL_BUSPLUS/knob_large_90f.png", 90, 883, 95 },   // 49 Threshhold R
    { Kind::discrete, blue11, 11, 883, 182 },                         // 50 Ratio R
    { Kind::discrete, blue11, 11, 0, 0 },                             // 51 Dist L, never shown
    { Kind::discrete, blue11, 11, 0, 0 },                             // 52 Dist R, never shown
};

// Image buttons: upper half normal, lower half pressed, no mouse-over picture.
void setHalves (juce::ImageButton& button, const juce::String& imageName)
{
    const auto image = images::loadEquipmentImage (imageName);
    // A picture 80 high gives rows 0..39 for normal and 40..79 for pressed; with an odd height the
    // last row is dropped.
    const auto half = image.getHeight() / 2;
    const auto normal = image.isValid() ? image.getClippedImage ({ 0, 0, image.getWidth(), half }) : juce::Image();
    const auto down = image.isValid() ? image.getClippedImage ({ 0, half, image.getWidth(), half }) : juce::Image();
    const auto clear = juce::Colours::transparentBlack;
    // The first flag resizes the button to its normal half at once. The empty mouse-over image
    // makes ImageButton fall back to the normal one, the transparent overlays add no tint, and the
    // threshold of 0 lets the whole rectangle take clicks, see-through pixels included.
    button.setImages (true, false, true, normal, 1.0f, clear, {}, 1.0f, clear, down, 1.0f, clear, 0.0f);
}

// Used both to construct the RGB lamps and to set the lamp bounds in resized(), so the two sizes
// agree.
constexpr int lampWidth = 14, lampHeight = 7;
} // namespace

SSL_BUSPLUS::SSL_BUSPLUS (Session& s, EquipPtr e, const AudioParameter::ParameterList*)
    : EquipComp (s, std::move (e), backgroundName)
{
    auto& state = getParameterState();

    // Fills every slot before anything else runs, because getWidget() hands out these pointers and
    // the loops below dereference them.
    for (int control = 0; control < numBoundWidgets; ++control)
    {
        const auto& row = rows[control];
        const auto id = paramIdAt (control);

        if (row.kind == Kind::toggle)
            bound[(size_t) control] = std::make_unique<SwitchCustom> (state, id, row.image);
        else if (row.kind == Kind::continuous)
            bound[(size_t) control] = std::make_unique<SliderContinuous> (state, id, row.image, row.frames);
        else
            bound[(size_t) control] = std::make_unique<SliderDiscrete> (state, id, row.image, row.frames);
    }

    // Indexes 2 and 5 are left out because the two meters below show them.
    const int lampIndexes[] { 0, 1, 3, 4 };

    for (size_t i = 0; i < rgbLamps.size(); ++i)
        rgbLamps[i] = std::make_unique<RGBIndicator> (lampIndexes[i], lampWidth, lampHeight);

    leftMeter = std::make_unique<Indicator> (2, "SSL_BUSPLUS/meter_90f.png", 90);
    rightMeter = std::make_unique<Indicator> (5, "SSL_BUSPLUS/meter_90f.png", 90);
    redLamp = std::make_unique<LED> ("SSL_BUSPLUS/2_stage_red.png");

    // The groups, each widget at its place, every one 40 x 40.
    for (auto group : { Group::left, Group::right, Group::common, Group::extra })
    {
        for (auto widget : membersOf (group))
        {
            auto* component = getWidget (widget);
            int x = 0, y = 0;

            // Bound controls have their place in the table, the other widgets in the map below.
            if (widget < numBoundWidgets)
            {
                x = rows[widget].x;
                y = rows[widget].y;
            }
            else
            {
                static const std::map<int, juce::Point<int>> places {
                    { sslbp::modeButton, { 458, 15 } },  { distModeLButton, { 40, 250 } },
                    { sslbp::distMinusL, { 80, 250 } },  { sslbp::distPlusL, { 120, 250 } },
                    { distModeRButton, { 868, 250 } },   { sslbp::distMinusR, { 788, 250 } },
                    { sslbp::distPlusR, { 828, 250 } },  { sslbp::distLabelL, { 161, 245 } },
                    { sslbp::distLabelR, { 741, 245 } } };
                // at() throws for a number without an entry, so a new unbound widget in a group
                // needs a place here as well as a case in getWidget().
                const auto place = places.at (widget);
                x = place.x;
                y = place.y;
            }

            placed.push_back ({ component, x, y });
            addAndMakeVisible (*component);
            // Grouped widgets get their bounds here and not in resized(). For the image buttons
            // the 40 x 40 is provisional, as setHalves() resizes them further down.
            component->setBounds (x, y, 40, 40);
        }
    }

    // A starting state, with the left channel on and the right channel and mid/side off. The rule
    // functions get the panel as their Target; refreshModeUi() at the end replaces this with the
    // state that fits the parameters.
    enableControls (*this);
    enableLeftChannel (*this, true);
    enableRightChannel (*this, false);
    enableMidSide (*this, false);

    addAndMakeVisible (*leftMeter);
    addAndMakeVisible (*rightMeter);

    for (auto& lamp : rgbLamps)
        addAndMakeVisible (*lamp);

    addAndMakeVisible (*redLamp);

    // Has to follow the group loop: run earlier, the size taken from the picture would be
    // overwritten by 40 x 40.
    setHalves (modeButton, "SSL_BUSPLUS/mode_2d.png");
    setHalves (distModeL, "SSL_BUSPLUS/left_dist_2f.png");
    setHalves (distMinusL, "SSL_BUSPLUS/minus_2f.png");
    setHalves (distPlusL, "SSL_BUSPLUS/plus_2f.png");
    setHalves (distModeR, "SSL_BUSPLUS/right_dist_2f.png");
    setHalves (distMinusR, "SSL_BUSPLUS/minus_2f.png");
    setHalves (distPlusR, "SSL_BUSPLUS/plus_2f.png");
    // Only the two Dist Mode buttons hold a state; a click flips it before the listeners hear of
    // it. ImageButton draws the pressed half while the state is on, so the same picture serves as
    // the lit one.
    distModeL.setClickingTogglesState (true);
    distModeR.setClickingTogglesState (true);

    addAndMakeVisible (*bound[mode]);

    // The buttons the panel listens to; the right-hand twins that the left ones drive are not among them.
    for (auto widget : { (int) distModeLButton, (int) distModeRButton, (int) sslbp::distPlusL, (int) sslbp::distMinusL,
                         (int) sslbp::distPlusR, (int) sslbp::distMinusR, (int) ch1In, (int) ch2In, (int) sslbp::modeButton, (int) lfDeqL, (int) hfDeqL, (int) lfDeqR,
                         (int) hfDeqR, (int) midSolo, (int) sideSolo, (int) lowThdL, 3, (int) fourKModeL, 8, 9, (int) gSeriesL,
                         (int) hfBandL, (int) hfFastL, (int) hfFastAutoL, (int) lfFastL, (int) lfFastAutoL, (int) hfFastAutoR,
                         (int) lfFastAutoR })
        getButton (widget).addListener (this);

    for (auto* label : { &distLabelL, &distLabelR })
    {
        label->setFont (juce::Font (18.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::horizontallyCentred);
        // Clicks on the labels go through to whatever lies beneath them.
        label->setInterceptsMouseClicks (false, false);
    }

    showDistValues();

    // The Dist Mode buttons show controls 53 and 54, whoever sets them.
    auto follow = [this] (juce::ImageButton& button, int control)
    {
        // Throws if the device's parameter list is too short to hold this control.
        auto* parameter = getParams().at ((size_t) control);
        // The attachment reports later changes only, so the present value is read by hand.
        // getValue() is normalised while the attachment passes the parameter's own value, so using
        // 0.5 for both relies on a range of 0 to 1.
        button.setToggleState (parameter->getValue() >= 0.5f, juce::dontSendNotification);

        // The callback keeps a reference to the button and the panel pointer, so the attachment
        // must not outlive either.
        return std::make_unique<juce::ParameterAttachment> (*parameter, [this, &button] (float value)
        {
            // Set without notification: otherwise a change coming from the parameter would reach
            // the button's listeners as if the user had clicked.
            button.setToggleState (value >= 0.5f, juce::dontSendNotification);
            refreshModeUi();
        });
    };

    distModeLState = follow (distModeL, distModeLControl);
    distModeRState = follow (distModeR, distModeRControl);

    // follow() sets the buttons without a refresh, so this comes once both show their parameters.
    refreshModeUi();
}

SSL_BUSPLUS::~SSL_BUSPLUS()
{
    // Dropped first, while the buttons and everything refreshModeUi() touches still exist.
    distModeLState.reset();
    distModeRState.reset();
}

juce::Component* SSL_BUSPLUS::getWidget (int widget) const
{
    if (widget >= 0 && widget < numBoundWidgets)
        return bound[(size_t) widget].get();

    switch (widget)
    {
        // The sslbp:: prefix is needed where a member has the same name, as modeButton and
        // distPlusL do; inside this class the bare name would mean the member. distModeLButton has
        // no such twin.
        case sslbp::modeButton:      return const_cast<juce::ImageButton*> (&modeButton);
        case distModeLButton:        return const_cast<juce::ImageButton*> (&distModeL);
        case sslbp::distMinusL:      return const_cast<juce::ImageButton*> (&distMinusL);
        case sslbp::distPlusL:       return const_cast<juce::ImageButton*> (&distPlusL);
        case distModeRButton:        return const_cast<juce::ImageButton*> (&distModeR);
        case sslbp::distMinusR:      return const_cast<juce::ImageButton*> (&distMinusR);
        case sslbp::distPlusR:       return const_cast<juce::ImageButton*> (&distPlusR);
        case sslbp::distLabelL:      return const_cast<juce::Label*> (&distLabelL);
        case sslbp::distLabelR:      return const_cast<juce::Label*> (&distLabelR);
        default:                     return nullptr;
    }
}

juce::Button& SSL_BUSPLUS::getButton (int widget) const
{
    // The cast gives null both for an unknown number and for a widget of another kind, so
    // getButton (1), a knob, throws too. The constructor's listener loop goes through here, so a
    // wrong number in its list stops the panel from being built.
    auto* button = dynamic_cast<juce::Button*> (getWidget (widget));

    if (button == nullptr)
        throw std::out_of_range ("no button of that number");

    return *button;
}

juce::Slider& SSL_BUSPLUS::getSlider (int control) const
{
    // The mirror case of getButton(): getSlider (1) returns the left threshold knob, getSlider (0)
    // throws because that control is a switch.
    auto* slider = dynamic_cast<juce::Slider*> (getWidget (control));

    if (slider == nullptr)
        throw std::out_of_range ("no slider of that number");

    return *slider;
}

void SSL_BUSPLUS::resized()
{
    // Meters are sized by one frame of their strip, so a picture of another size needs no change
    // here.
    leftMeter->setBounds (290, 37, leftMeter->getFrameWidth(), leftMeter->getFrameHeight());
    rightMeter->setBounds (528, 37, rightMeter->getFrameWidth(), rightMeter->getFrameHeight());

    const int lampX[] { 300, 392, 539, 630 };

    for (size_t i = 0; i < rgbLamps.size(); ++i)
        rgbLamps[i]->setBounds (lampX[i], 154, lampWidth, lampHeight);

    redLamp->setBounds (718, 164, lampWidth, lampHeight);
    // The Mode strip is wide and flat, unlike the 40 x 40 of the grouped widgets.
    bound[mode]->setBounds (415, 58, 160, 10);
}

void SSL_BUSPLUS::refreshMeters()
{
    // Each indicator carries its own meter index, so the pairing of value and picture is settled
    // in the constructor alone.
    leftMeter->setValue (meters::toUnit (getMeterValue (leftMeter->getMeterIndex())));
    rightMeter->setValue (meters::toUnit (getMeterValue (rightMeter->getMeterIndex())));
    leftMeter->repaint();
    rightMeter->repaint();

    // The lamps take their number in single precision, then its low 24 bits as RGB.
    for (auto& lamp : rgbLamps)
    {
        // Single precision holds whole numbers exactly up to 16777216, so any 24-bit colour comes
        // through unchanged, such as 0xFF8000 (16744448). Larger numbers may be rounded: 16777217
        // becomes 16777216, whose low 24 bits are 0.
        lamp->setLampColourFromMeter (inSinglePrecision (getMeterValue (lamp->getMeterIndex())));
        lamp->repaint();
    }

    for (auto& lamp : rgbLamps)
        lamp->repaint();

    // Only redrawn here: whether it is lit follows from the mode rules and not from a meter value.
    redLamp->repaint();
}
