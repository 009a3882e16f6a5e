/*
 * Builds the limiter's clipper page: a main switch, two knobs and two further toggles, each tied
 * to a session parameter. The Mix knob also drives a text field that names a time for its
 * position, and the Clipper button decides if the rest of the page can be used. The constructor
 * sets both the text and the enabled state once, and the listener callbacks then keep them
 * current.
 */
#include "panels/special/BmPages.h"

#include "core/Session.h"

namespace
{
enum Control
{
    // Only the first number is given, so the rest count up to hardClipControl at 32; getControl
    // depends on this order.
    clipperControl = 28, mixControl, trimControl, saturationControl, hardClipControl
};

// Indexed by the Mix knob's value: 101 entries, for 0 to 100. A Mix of 50 reads 37.5 ms, 99 reads
// 150.0 ms, and 100 is the CLIP ONLY entry.
const char* const mixTimes[]
{
    "0.0 ms", "0.1 ms", "0.2 ms", "0.3 ms", "0.4 ms", "0.5 ms", "0.6 ms", "0.7 ms", "0.8 ms", "0.9 ms", "1.3 ms",
    "1.8 ms", "2.2 ms", "2.5 ms", "2.9 ms", "3.4 ms", "3.8 ms", "4.3 ms", "4.9 ms", "5.4 ms", "6.0 ms", "6.6 ms",
    "7.3 ms", "7.9 ms", "8.6 ms", "9.4 ms", "10.1 ms", "10.9 ms", "11.8 ms", "12.6 ms", "13.5 ms", "14.4 ms",
    "15.4 ms", "16.3 ms", "17.3 ms", "18.4 ms", "19.4 ms", "20.5 ms", "21.7 ms", "22.8 ms", "24.0 ms", "25.2 ms",
    "26.5 ms", "27.2 ms", "29.0 ms", "30.4 ms", "31.7 ms", "33.1 ms", "34.6 ms", "36.0 ms", "37.5 ms", "39.0 ms",
    "40.6 ms", "42.1 ms", "43.7 ms", "45.4 ms", "47.0 ms", "48.7 ms", "50.5 ms", "52.2 ms", "54.0 ms", "55.8 ms",
    "57.7 ms", "58.5 ms", "61.4 ms", "63.4 ms", "65.3 ms", "67.3 ms", "69.4 ms", "71.4 ms", "73.5 ms", "75.6 ms",
    "77.8 ms", "79.9 ms", "82.1 ms", "84.4 ms", "86.6 ms", "88.9 ms", "91.3 ms", "93.6 ms", "96.0 ms", "98.4 ms",
    "100.9 ms", "103.3 ms", "105.8 ms", "108.4 ms", "110.9 ms", "113.5 ms", "116.2 ms", "118.8 ms", "121.5 ms",
    "124.2 ms", "127.0 ms", "129.7 ms", "132.5 ms", "135.4 ms", "138.2 ms", "141.1 ms", "144.1 ms", "150.0 ms",
    "CLIP ONLY"
};
} // namespace

ClipperTab::ClipperTab (Session& session, const AudioParameter::ParameterList& params)
{
    auto& state = session.getParameterState();
    auto button = [&] (int control) { return std::make_unique<TextButtonCustom> (state, bmlim::idAt (params, control)); };

    clipper = button (clipperControl);
    mix = bmlim::makeKnob (state, bmlim::idAt (params, mixControl));
    trim = bmlim::makeKnob (state, bmlim::idAt (params, trimControl));
    saturation = button (saturationControl);
    hardClip = button (hardClipControl);

    bmlim::styleToggle (*clipper, "Clipper");
    bmlim::styleToggle (*saturation, "Saturation");
    bmlim::styleToggle (*hardClip, "Hard Clip");

    for (auto [knob, suffix, caption] : { std::tuple { mix.get(), " %", 0 }, std::tuple { trim.get(), " dB", 1 } })
    {
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, knob->getFrameWidth() + 25, 25);
        knob->setTextValueSuffix (suffix);
        captions[(size_t) caption].setText (caption == 0 ? "Mix" : "Trim", juce::dontSendNotification);
        captions[(size_t) caption].setJustificationType (juce::Justification::horizontallyCentred);
        // Attached above its knob, a caption follows it when it moves, so resized() sets no bounds
        // for the captions.
        captions[(size_t) caption].attachToComponent (knob, false);
    }

    timeLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    timeLabel.setJustificationType (juce::Justification::horizontallyCentred);
    timeLabel.setColour (juce::Label::outlineColourId, juce::Colour (0xFF808080u));
    timeLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    timeLabel.setText (mixTimeText ((int) mix->getValue()), juce::dontSendNotification);

    for (auto* b : { clipper.get(), saturation.get(), hardClip.get() })
        b->addListener (this);

    mix->addListener (this);
    trim->addListener (this);
    updateEnables();

    for (auto* c : std::initializer_list<juce::Component*> { clipper.get(), mix.get(), trim.get(), saturation.get(),
                                                             hardClip.get(), &timeLabel, &captions[0], &captions[1] })
        addAndMakeVisible (*c);
}

ClipperTab::~ClipperTab() = default;

juce::String ClipperTab::mixTimeText (int value)
{
    // A value outside the table gives an empty text instead of reading past the array.
    return value >= 0 && value < (int) std::size (mixTimes) ? juce::String (mixTimes[value]) : juce::String();
}

juce::Component& ClipperTab::getControl (int control) const
{
    juce::Component* const widgets[] { clipper.get(), mix.get(), trim.get(), saturation.get(), hardClip.get() };
    // Turns the control number into a position, so 28 gives the Clipper button and 30 the Trim
    // knob. The number must be 28 to 32, and the array must keep the enum's order.
    return *widgets[(size_t) (control - clipperControl)];
}

void ClipperTab::updateEnables()
{
    const auto on = clipper->getToggleState();

    // The Clipper button is left out of the list, as disabling it would leave no way to switch the
    // page back on.
    for (auto* c : std::initializer_list<juce::Component*> { mix.get(), &timeLabel, trim.get(), saturation.get(), hardClip.get() })
        c->setEnabled (on);
}

void ClipperTab::buttonClicked (juce::Button* button)
{
    // The other two toggles report here as well but change nothing on the page.
    if (button == clipper.get())
        updateEnables();
}

void ClipperTab::sliderValueChanged (juce::Slider* slider)
{
    if (slider == mix.get())
        timeLabel.setText (mixTimeText ((int) mix->getValue()), juce::dontSendNotification);
}

void ClipperTab::resized()
{
    // The extra 25 and 40 pixels leave room for the text box below the knob. Mix has to be placed
    // before Trim and the time field, which take their positions from its edges; both knobs start
    // at y 95, 50 below the button's bottom edge at 45.
    const auto knobWidth = mix->getFrameWidth() + 25, knobHeight = mix->getFrameHeight() + 40;
    clipper->setBounds (70, 20, 80, 25);
    mix->setBounds (200, clipper->getBottom() + 50, knobWidth, knobHeight);
    trim->setBounds (mix->getRight() + 80, clipper->getBottom() + 50, knobWidth, knobHeight);
    saturation->setBounds (540, clipper->getBottom() + 40, 100, 25);
    hardClip->setBounds (saturation->getX(), saturation->getBottom() + 30, 100, 25);
    timeLabel.setBounds (mix->getX(), mix->getBottom() + 10, knobWidth, 25);
}
