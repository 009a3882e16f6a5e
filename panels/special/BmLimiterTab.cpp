/*
 * Builds the limiter's main page from session parameters and keeps its dependent parts in step.
 * Button clicks rerun updateEnables, which greys out knobs and choices whose governing switch is
 * off. Moves of the input gain go to the markers of two level meters borrowed from the caller, and
 * while LINK is on, a move of either gain knob shifts the other the opposite way from a stored
 * reference pair. The borrowed M/S button and meters are used from callbacks, so they must stay
 * alive as long as the page.
 */
#include "panels/special/BmPages.h"

#include "core/Session.h"
#include "panels/special/BmMeters.h"

namespace
{
enum Control
{
    // Positions in the parameter list, counted on from 2 up to grRangeValueControl at 14.
    // getControl subtracts the first of them, so the order here and in its array must match.
    inputGainControl = 2, outputGainControl, linkControl, attackControl, widthControl, releaseControl, irelControl,
    midBoostControl, midBoostFreqControl, hpfControl, hpfFreqControl, grRangeControl, grRangeValueControl
};

// A knob with its value in a text box below it, as its parameter writes it, and a suffix.
void withTextBox (SliderContinuous& knob, const juce::String& suffix)
{
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knob.getFrameWidth() + 25, 25);
    knob.setTextValueSuffix (suffix);
}
} // namespace

LimiterTab::LimiterTab (Session& session, const AudioParameter::ParameterList& params, juce::Button& ms,
                        BMLevelMeter& left, BMLevelMeter& right)
    : msButton (ms),
      inputLeft (left),
      inputRight (right)
{
    auto& state = session.getParameterState();
    auto button = [&] (int control) { return std::make_unique<TextButtonCustom> (state, bmlim::idAt (params, control)); };
    auto knob = [&] (int control) { return bmlim::makeKnob (state, bmlim::idAt (params, control)); };

    inputGain = knob (inputGainControl);
    outputGain = knob (outputGainControl);
    link = button (linkControl);
    attack = knob (attackControl);
    width = knob (widthControl);
    release = knob (releaseControl);
    irel = button (irelControl);
    midBoost = button (midBoostControl);
    sevenKilohertz = button (midBoostFreqControl);
    hpf = button (hpfControl);
    hpfFreq = std::make_unique<ComboBoxCustom> (state, bmlim::idAt (params, hpfFreqControl));
    grRange = button (grRangeControl);
    grRangeValue = knob (grRangeValueControl);

    // The frequency doubles as the item ID, so 80 Hz has ID 80; JUCE reserves ID 0 for no
    // selection, which this range avoids. The items are added before the sync so that there are
    // entries to select from.
    for (int hz = 20; hz <= 200; hz += 10)
        hpfFreq->addItem (juce::String (hz) + " Hz", hz);

    hpfFreq->syncWithParameter();

    withTextBox (*inputGain, " dB");
    withTextBox (*outputGain, " dB");
    withTextBox (*attack, " ms");
    withTextBox (*width, " ms");
    withTextBox (*release, " ms");
    withTextBox (*grRangeValue, " dB");

    SliderContinuous* const captioned[] { inputGain.get(), outputGain.get(), attack.get(), width.get(), release.get() };
    const char* const captionTexts[] { "Input Gain", "Output Gain", "Attack", "Width", "Release" };

    // The loop runs to captions.size(), so both arrays above need at least that many entries, in
    // the same order. The GR Range knob gets no caption, as its toggle names it.
    for (size_t i = 0; i < captions.size(); ++i)
    {
        captions[i].setText (captionTexts[i], juce::dontSendNotification);
        captions[i].setJustificationType (juce::Justification::horizontallyCentred);
        captions[i].attachToComponent (captioned[i], false);
    }

    bmlim::styleToggle (*link, "LINK");
    bmlim::styleToggle (*irel, "IREL");
    bmlim::styleToggle (*midBoost, "Mid Boost");
    bmlim::styleToggle (*sevenKilohertz, "7 kHz");
    bmlim::styleToggle (twoKilohertz, "2 kHz");
    bmlim::styleToggle (*hpf, "HPF");
    bmlim::styleToggle (*grRange, "GR Range");
    twoKilohertz.setRadioGroupId (midBoostRadioGroup);
    sevenKilohertz->setRadioGroupId (midBoostRadioGroup);

    sidechain.setText ("Sidechain", juce::dontSendNotification);
    sidechain.setJustificationType (juce::Justification::left);

    // These are the switches that updateEnables reads, plus LINK, which stores a new reference.
    // The 2 kHz and 7 kHz buttons are left out because nothing else on the page depends on them.
    for (auto* b : { static_cast<juce::Button*> (link.get()), static_cast<juce::Button*> (irel.get()),
                     static_cast<juce::Button*> (midBoost.get()), static_cast<juce::Button*> (hpf.get()),
                     static_cast<juce::Button*> (grRange.get()), &msButton })
        b->addListener (this);

    for (auto* k : { inputGain.get(), outputGain.get(), grRangeValue.get() })
        k->addListener (this);

    // Taken whether or not LINK is on, so a page that opens with LINK already on has a pair to
    // move from. The enabled states and meter markers are set by hand as well, since no callback
    // has reported the initial values.
    takeLinkReference();
    updateEnables();
    inputLeft.setGainMarker ((float) inputGain->getValue());
    inputRight.setGainMarker ((float) inputGain->getValue());

    for (auto* c : std::initializer_list<juce::Component*> { inputGain.get(), outputGain.get(), link.get(), attack.get(),
                                                             width.get(), release.get(), irel.get(), midBoost.get(),
                                                             sevenKilohertz.get(), hpf.get(), hpfFreq.get(), grRange.get(),
                                                             grRangeValue.get(), &twoKilohertz, &sidechain })
        addAndMakeVisible (*c);

    for (auto& label : captions)
        addAndMakeVisible (label);
}

LimiterTab::~LimiterTab()
{
    // The button outlives this page, so it must not keep a pointer to it; the page's own widgets
    // take their listener lists with them.
    msButton.removeListener (this);
}

juce::Component& LimiterTab::getControl (int control) const
{
    // Enum order with inputGain first: hpfControl, 11, gives index 9. The index is unchecked, so
    // only this file's control numbers are valid.
    juce::Component* const widgets[] { inputGain.get(), outputGain.get(), link.get(), attack.get(), width.get(),
                                       release.get(), irel.get(), midBoost.get(), sevenKilohertz.get(), hpf.get(),
                                       hpfFreq.get(), grRange.get(), grRangeValue.get() };
    return *widgets[(size_t) (control - inputGainControl)];
}

// Stores the pair from which linked moves are measured. It stays fixed while the knobs move, so if
// the partner is stopped at the end of its range, moving back restores the original balance
// instead of a shifted one.
void LimiterTab::takeLinkReference()
{
    referenceInput = inputGain->getValue();
    referenceOutput = outputGain->getValue();
}

// Width needs the M/S button on, and Release is the one inverted case: it is disabled while IREL
// is on. The other controls follow the switch they belong to.
void LimiterTab::updateEnables()
{
    width->setEnabled (msButton.getToggleState());
    release->setEnabled (! irel->getToggleState());
    twoKilohertz.setEnabled (midBoost->getToggleState());
    sevenKilohertz->setEnabled (midBoost->getToggleState());
    hpfFreq->setEnabled (hpf->getToggleState());
    grRangeValue->setEnabled (grRange->getToggleState());
}

void LimiterTab::buttonClicked (juce::Button* button)
{
    // Only switching LINK on takes a new reference. By the time of this call the toggle has
    // already flipped, so the state read is the new one.
    if (button == link.get() && link->getToggleState())
        takeLinkReference();

    updateEnables();
}

void LimiterTab::sliderValueChanged (juce::Slider* slider)
{
    // Comes before the link check on purpose: when the output knob moves the input knob, the
    // nested call returns early at that check, but the markers must still follow.
    if (slider == inputGain.get())
    {
        inputLeft.setGainMarker ((float) inputGain->getValue());
        inputRight.setGainMarker ((float) inputGain->getValue());
    }

    // The linked partner moves with notification, so its parameter holds what it shows; the
    // guard keeps the partner's own change (clamped at its range's end) from moving this knob back.
    if (! link->getToggleState() || linking)
        return;

    // The synchronous notification below re-enters this method before setValue returns, so the
    // flag has to be set first; it is restored on leaving the scope.
    const juce::ScopedValueSetter<bool> guard (linking, true);

    // Keeps the sum of the two gains at its reference value. From input 2 and output -1, raising
    // input to 5 sets output to -1 - (5 - 2) = -4; lowering output to -4 instead sets input to 2 -
    // (-4 + 1) = 5.
    if (slider == inputGain.get())
        outputGain->setValue (referenceOutput - (inputGain->getValue() - referenceInput), juce::sendNotificationSync);
    else if (slider == outputGain.get())
        inputGain->setValue (referenceInput - (outputGain->getValue() - referenceOutput), juce::sendNotificationSync);
}

void LimiterTab::resized()
{
    const auto fw = inputGain->getFrameWidth();
    const auto fh = inputGain->getFrameHeight();
    // The width matches the text box set in withTextBox. Of the 40 extra pixels in height, 25 go
    // to that box.
    const auto knobWidth = fw + 25, knobHeight = fh + 40;

    // Bounds chain from left to right and then downwards, so each widget must be placed before
    // those that read its position. The knobs of the top row stand 120 pixels apart, from x 90 to
    // x 570.
    inputGain->setBounds (90, 33, knobWidth, knobHeight);
    outputGain->setBounds (inputGain->getX() + 120, 33, knobWidth, knobHeight);
    link->setBounds (inputGain->getX() + 60, inputGain->getBottom() + 12, 70, 25);
    attack->setBounds (outputGain->getX() + 120, 33, knobWidth, knobHeight);
    width->setBounds (attack->getX() + 120, 33, knobWidth, knobHeight);
    release->setBounds (width->getX() + 120, 33, knobWidth, knobHeight);
    irel->setBounds (release->getX() + 1, release->getBottom() + 12, knobWidth, 25);
    sidechain.setBounds (40, irel->getBottom() + 40, 75, 25);
    midBoost->setBounds (sidechain.getRight() + 10, sidechain.getY(), 130, 25);
    twoKilohertz.setBounds (midBoost->getX(), midBoost->getBottom() + 5, 60, 25);
    sevenKilohertz->setBounds (twoKilohertz.getRight() + 10, twoKilohertz.getY(), 60, 25);
    hpf->setBounds (midBoost->getRight() + 30, sidechain.getY(), 100, 25);
    hpfFreq->setBounds (hpf->getX(), hpf->getBottom() + 5, 100, 25);
    grRange->setBounds (hpf->getRight() + 72, hpf->getY(), 90, 25);
    grRangeValue->setBounds (release->getX(), irel->getBottom() + 28, knobWidth, knobHeight);
}

void LimiterTab::paint (juce::Graphics& g)
{
    // Brackets from the two gain knobs to the LINK button between them.
    const auto y0 = (float) (inputGain->getBottom() + 5);
    // LINK starts 12 pixels below the knobs and is 25 high, so its middle is at 24.5 and the
    // horizontal strokes meet it half way up.
    const auto y1 = (float) (inputGain->getBottom() + 25);
    const auto inX = (float) (inputGain->getX() + 35);
    const auto outX = (float) (outputGain->getX() + 35);

    g.setColour (juce::Colours::lightgrey);
    g.drawLine (inX, y0, inX, y1);
    g.drawLine (inX, y1, (float) (link->getX() - 5), y1);
    g.drawLine ((float) (link->getRight() + 5), y1, outX, y1);
    g.drawLine (outX, y1, outX, y0);
}
