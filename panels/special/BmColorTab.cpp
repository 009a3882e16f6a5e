/*
 * Builds the knobs and toggles of one limiter page from session parameters, and defines the bmlim
 * helpers that create and style such widgets, which the limiter tab uses too. Control numbers tie
 * the code together: the constructor turns them into parameter IDs, while getControl and showValue
 * map them back to widgets and value labels, so the enum, the widget array and the label order
 * must agree. Once built, the page is driven by callbacks: a moved knob rewrites its value label,
 * and a click on Color, Link M/S or the borrowed M/S button reruns updateEnables.
 */
#include "panels/special/BmPages.h"

#include "core/Session.h"

namespace bmlim
{
std::unique_ptr<SliderContinuous> makeKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    return std::make_unique<SliderContinuous> (state, parameterID, "BM_LIM2/knob_90f.png", 90);
}

void styleToggle (juce::Button& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::grey.brighter (0.1f));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::cyan.brighter (0.4f));
}

// Treats the control number as a position in the parameter list. A null entry throws instead of
// being dereferenced, so a page whose parameter is absent fails in its constructor.
juce::String idAt (const AudioParameter::ParameterList& params, int control)
{
    auto* parameter = params.at ((size_t) control);

    if (parameter == nullptr)
        throw std::out_of_range ("control without parameter");

    return parameter->paramID;
}
} // namespace bmlim

namespace
{
enum Control
{
    // Positions in the parameter list, counted on from 15: oddADrive is 17, oddB is 20 and
    // oddBOddEven is 27. The index arithmetic below needs the run unbroken, with drive, freq and
    // mix adjacent in both the A and the B group.
    colorControl = 15, oddA, oddADrive, oddAFreq, oddAMix, oddB, oddBDrive, oddBFreq, oddBMix,
    colorMs, colorFocus, colorMsLink, oddBOddEven
};

// Indexed directly by the knob's value: 0 reads 20 Hz, 17 reads 1.0 kHz and 30, the last entry,
// reads 20 kHz.
const char* const frequencyNames[]
{
    "20 Hz", "25 Hz", "32 Hz", "40 Hz", "50 Hz", "63 Hz", "80 Hz", "100 Hz", "125 Hz", "160 Hz", "200 Hz",
    "250 Hz", "315 Hz", "400 Hz", "500 Hz", "630 Hz", "800 Hz", "1.0 kHz", "1.2 kHz", "1.6 kHz", "2.0 kHz",
    "2.5 kHz", "3.2 kHz", "4.0 kHz", "5.0 kHz", "6.3 kHz", "8.0 kHz", "10 kHz", "12 kHz", "16 kHz", "20 kHz"
};
} // namespace

// The widgets are created first because everything after that dereferences them: styling,
// captions, listeners, then the first showValue and updateEnables calls.
ColorTab::ColorTab (Session& session, const AudioParameter::ParameterList& params, juce::Button& ms)
    : msButton (ms)
{
    auto& state = session.getParameterState();
    auto button = [&] (int control) { return std::make_unique<TextButtonCustom> (state, bmlim::idAt (params, control)); };
    auto knob = [&] (int control) { return bmlim::makeKnob (state, bmlim::idAt (params, control)); };

    color = button (colorControl);
    harmA = button (oddA);
    driveA = knob (oddADrive);
    freqA = knob (oddAFreq);
    mixA = knob (oddAMix);
    harmB = button (oddB);
    driveB = knob (oddBDrive);
    freqB = knob (oddBFreq);
    mixB = knob (oddBMix);
    side = button (colorMs);
    focus = button (colorFocus);
    linkMs = button (colorMsLink);
    odd = button (oddBOddEven);

    bmlim::styleToggle (*color, "Color");
    bmlim::styleToggle (*harmA, "Harm A");
    bmlim::styleToggle (*harmB, "Harm B");
    bmlim::styleToggle (*side, "Side");
    bmlim::styleToggle (*focus, "Focus");
    bmlim::styleToggle (*linkMs, "Link M/S");
    bmlim::styleToggle (*odd, "Odd");
    bmlim::styleToggle (mid, "Mid");
    bmlim::styleToggle (even, "Even");

    // JUCE applies a radio group among siblings in the same parent, so switching Mid on switches
    // Side off and the reverse; both must therefore be children of this page. Of each pair, side
    // and odd are created with a parameter ID, and mid and even are their counterparts without
    // one.
    mid.setRadioGroupId (midSideRadioGroup);
    side->setRadioGroupId (midSideRadioGroup);
    even.setRadioGroupId (oddEvenRadioGroup);
    odd->setRadioGroupId (oddEvenRadioGroup);

    // Also the order of captions and valueLabels: A's drive, freq and mix at 0 to 2, B's at 3 to
    // 5. showValue, getValueLabel and resized depend on it.
    SliderContinuous* const knobs[] { driveA.get(), freqA.get(), mixA.get(), driveB.get(), freqB.get(), mixB.get() };
    const char* const captionTexts[] { "Drive", "Freq", "Mix", "Drive", "Freq", "Mix" };

    for (size_t i = 0; i < std::size (knobs); ++i)
    {
        auto& knobWidget = *knobs[i];
        captions[i].setText (captionTexts[i], juce::dontSendNotification);
        captions[i].setJustificationType (juce::Justification::horizontallyCentred);
        // An attached label follows its knob and sits above it, which is why resized sets no
        // bounds for the captions.
        captions[i].attachToComponent (&knobWidget, false);

        valueLabels[i].setFont (juce::Font (12.0f, juce::Font::plain));
        valueLabels[i].setJustificationType (juce::Justification::horizontallyCentred);
        valueLabels[i].setColour (juce::Label::outlineColourId, juce::Colour (0xFF828282u));
        valueLabels[i].setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);

        knobWidget.addListener (this);
    }

    color->addListener (this);
    linkMs->addListener (this);
    msButton.addListener (this);

    // Adding a listener does not report the current value, so the labels are filled once here;
    // later changes arrive through sliderValueChanged.
    for (int control : { oddADrive, oddAFreq, oddAMix, oddBDrive, oddBFreq, oddBMix })
        showValue (control);

    updateEnables();

    for (auto* c : std::initializer_list<juce::Component*> { color.get(), harmA.get(), driveA.get(), freqA.get(), mixA.get(),
                                                             harmB.get(), driveB.get(), freqB.get(), mixB.get(), side.get(),
                                                             focus.get(), linkMs.get(), odd.get(), &mid, &even })
        addAndMakeVisible (*c);

    for (auto& label : captions)
        addAndMakeVisible (label);

    for (auto& label : valueLabels)
        addAndMakeVisible (label);
}

ColorTab::~ColorTab()
{
    // The page's own widgets are destroyed with it, but msButton belongs to the caller and would
    // keep a dangling listener pointer. It must therefore outlive this page.
    msButton.removeListener (this);
}

// One knob step is 5 percent: 7 gives "35 %", 0 gives "MIN" and 20 gives "MAX".
juce::String ColorTab::percentText (int value)
{
    const auto n = 5 * value;

    if (n == 0)
        return "MIN";

    return n == 100 ? juce::String ("MAX") : juce::String (n) + " %";
}

// A value outside the table gives an empty text instead of reading past its end.
juce::String ColorTab::frequencyText (int value)
{
    return value >= 0 && value < (int) std::size (frequencyNames) ? juce::String (frequencyNames[value]) : juce::String();
}

// The array follows the enum order, so a control's index is its number less 15: oddBDrive, 21,
// finds driveB at index 6. The index is not checked, so pass only numbers from this file's enum.
juce::Component& ColorTab::getControl (int control) const
{
    juce::Component* widgets[] { color.get(), harmA.get(), driveA.get(), freqA.get(), mixA.get(), harmB.get(), driveB.get(),
                                 freqB.get(), mixB.get(), side.get(), focus.get(), linkMs.get(), odd.get() };
    return *widgets[(size_t) (control - colorControl)];
}

const juce::Label& ColorTab::getValueLabel (int control) const
{
    // Closes the gap that the oddB button leaves between the two knob groups: oddAMix gives 19 -
    // 17 = 2, and oddBDrive gives 3 + 21 - 21 = 3. Meant for the six knob controls.
    const auto index = control < oddB ? control - oddADrive : 3 + control - oddBDrive;
    return valueLabels.at ((size_t) index);
}

void ColorTab::showValue (int control)
{
    // The reference cast throws std::bad_cast if the control is a button, so this too takes knob
    // controls only.
    const auto& knob = dynamic_cast<const juce::Slider&> (getControl (control));
    const auto v = (int) knob.getValue();
    const auto isFrequency = control == oddAFreq || control == oddBFreq;
    const auto index = control < oddB ? control - oddADrive : 3 + control - oddBDrive;
    valueLabels[(size_t) index].setText (isFrequency ? frequencyText (v) : percentText (v), juce::dontSendNotification);
}

// Color gates the whole page. Link M/S also needs the M/S button on, and Mid, Side and Focus need
// both of those on and the link off. With all three on, Link M/S stays enabled so that it can be
// released, while Mid, Side and Focus are greyed out. Toggle states are left as they are.
void ColorTab::updateEnables()
{
    const auto c = color->getToggleState();
    const auto s = msButton.getToggleState();
    const auto l = linkMs->getToggleState();

    linkMs->setEnabled (c && s);

    for (auto* b : { static_cast<juce::Component*> (&mid), static_cast<juce::Component*> (side.get()),
                     static_cast<juce::Component*> (focus.get()) })
        b->setEnabled (c && s && ! l);

    for (auto* w : std::initializer_list<juce::Component*> { harmA.get(), harmB.get(), driveA.get(), freqA.get(), mixA.get(),
                                                             driveB.get(), freqB.get(), mixB.get(), odd.get(), &even })
        w->setEnabled (c);

    for (auto& label : valueLabels)
        label.setEnabled (c);
}

void ColorTab::buttonClicked (juce::Button* button)
{
    if (button == color.get() || button == linkMs.get() || button == &msButton)
        updateEnables();
}

void ColorTab::sliderValueChanged (juce::Slider* slider)
{
    for (int control : { oddADrive, oddAFreq, oddAMix, oddBDrive, oddBFreq, oddBMix })
        if (slider == &getControl (control))
            showValue (control);
}

void ColorTab::resized()
{
    const auto w = getWidth();
    const auto fw = driveA->getFrameWidth();
    const auto fh = driveA->getFrameHeight();

    // The order matters from here on, as later bounds are read from widgets already placed: the
    // knobs hang off their Harm button, and Mid, Side and Focus chain from Link M/S.
    color->setBounds (70, 20, 80, 25);
    harmA->setBounds (150, 105, 80, 25);
    harmB->setBounds (w - 230, 105, 80, 25);

    const auto placeKnobs = [&] (const juce::Component& harm, SliderContinuous& drive, SliderContinuous& freq,
                                 SliderContinuous& mixKnob)
    {
        // The 40 pixel gap leaves room for the attached captions. With harmA at x 150 and its
        // bottom at 130, the knobs land at x 70, 170 and 270, y 170.
        const auto y = harm.getBottom() + 40;
        drive.setBounds (harm.getX() - 80, y, fw, fh);
        freq.setBounds (harm.getX() + 20, y, fw, fh);
        mixKnob.setBounds (harm.getX() + 120, y, fw, fh);
    };

    placeKnobs (*harmA, *driveA, *freqA, *mixA);
    placeKnobs (*harmB, *driveB, *freqB, *mixB);

    // Starting 130 pixels left of the middle puts Mid at w / 2 - 40, so its 80 pixels are centred
    // on the page.
    linkMs->setBounds (w / 2 - 130, 20, 80, 25);
    mid.setBounds (linkMs->getRight() + 10, 20, 80, 25);
    side->setBounds (mid.getRight() + 10, 20, 80, 25);
    focus->setBounds (mid.getX(), mid.getBottom() + 10, 80, 25);
    // Even spans y 90 to 115 and Odd 120 to 145, which centres the pair on Harm B at 105 to 130.
    even.setBounds (harmB->getRight() + 10, harmB->getY() - 15, 80, 25);
    odd->setBounds (harmB->getRight() + 10, even.getBottom() + 5, 80, 25);

    const SliderContinuous* const knobs[] { driveA.get(), freqA.get(), mixA.get(), driveB.get(), freqB.get(), mixB.get() };

    for (size_t i = 0; i < valueLabels.size(); ++i)
        valueLabels[i].setBounds (knobs[i]->getX(), knobs[i]->getBottom() + 10, fw, 25);
}
