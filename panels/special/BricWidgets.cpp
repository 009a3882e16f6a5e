/*
 * Builds a knob that labels its integer value with a name, a hidden slider that stays attached to
 * one parameter, and the colours of a display button. The knob's constructor fixes whether it
 * reads plain names or name and code pairs, and the label and codeOf follow that choice from then
 * on. Slider changes reach the label through valueChanged.
 */
#include "panels/special/BricWidgets.h"

BricSliderContinuous::BricSliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                            const juce::String& imageName, std::vector<juce::String> names)
    : SliderContinuous (state, id, imageName, numFrames),
      valueNames (std::move (names)),
      usesCodes (false)
{
    // Reads the member, because the argument has been moved from; the empty check is needed as
    // front() on an empty vector is undefined. The first name stands whatever the slider's value
    // is, until valueChanged or refreshLabel runs.
    initLabel (valueNames.empty() ? juce::String() : valueNames.front());
}

BricSliderContinuous::BricSliderContinuous (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                            const juce::String& imageName, NamedCodes codes)
    : SliderContinuous (state, id, imageName, numFrames),
      valueCodes (std::move (codes)),
      usesCodes (true)
{
    initLabel (valueCodes.empty() ? juce::String() : valueCodes.front().first);
}

void BricSliderContinuous::initLabel (const juce::String& firstName)
{
    valueLabel.setFont (juce::Font (15.0f, juce::Font::plain));
    valueLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFFF0000u));
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setInterceptsMouseClicks (false, false);
    valueLabel.setText (firstName, juce::dontSendNotification);
    addAndMakeVisible (valueLabel);
}

int BricSliderContinuous::codeOf (int value) const noexcept
{
    if (usesCodes && value >= 0 && (size_t) value < valueCodes.size())
        return valueCodes[(size_t) value].second;

    return value;
}

void BricSliderContinuous::refreshLabel()
{
    // The cast drops the fraction, so 3.9 shows name 3.
    const auto v = (int) getValue();

    if (usesCodes)
    {
        if (v >= 0 && (size_t) v < valueCodes.size())
            valueLabel.setText (valueCodes[(size_t) v].first, juce::dontSendNotification);
    }
    else if (v >= 0 && (size_t) v < valueNames.size())
    {
        valueLabel.setText (valueNames[(size_t) v], juce::dontSendNotification);
    }
}

void BricSliderContinuous::valueChanged()
{
    refreshLabel();
}

void BricSliderContinuous::resized()
{
    // The label covers the frame's last 8 pixels and reaches 12 below it: for a 60-pixel frame it
    // spans 52 to 72.
    valueLabel.setBounds (0, getFrameHeight() - 8, 60, 20);
}

//==============================================================================
BricParam::BricParam (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : parameterID (id)
{
    if (auto* parameter = findParameter (state, id))
    {
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, state.undoManager);
        notifyParameterOnce (parameter);
    }
    else
    {
        juce::Logger::writeToLog (" device parameter not found: " + id);
    }
}

BricParam::~BricParam()
{
    // The attachment refers to this slider and unregisters from it when destroyed, so it must go
    // while the Slider base still exists.
    attachment.reset();
}

//==============================================================================
void styleDisplayButton (juce::TextButton& button, juce::Colour textColour, juce::Colour outline,
                         juce::LookAndFeel& look)
{
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    // TextButton has no outline colour ID; JUCE's V4 look draws a button's edge in the combo box
    // outline colour.
    button.setColour (juce::ComboBox::outlineColourId, outline);
    button.setColour (juce::TextButton::textColourOffId, textColour);
    button.setColour (juce::TextButton::textColourOnId, textColour);
}
