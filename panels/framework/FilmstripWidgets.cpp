/*
 * Binds toolkit widgets to device parameters and paints the pictured ones from filmstrip frames.
 * Each bound constructor looks up its parameter and attaches to it; without one, every widget but
 * the list disables itself. Knobs, pictured switches and number boxes then announce the
 * parameter's value once, after the attachment is in place. From there the attachment carries
 * changes both ways, and the knobs paint the frame getShownFrame() picks for the current value,
 * with -1 meaning that nothing is drawn.
 */
#include "panels/framework/FilmstripWidgets.h"

#include "panels/framework/ImageRoots.h"
#include "panels/framework/MeterValues.h"
#include "panels/framework/PictureCache.h"
#include "panels/framework/ProjectImages.h"

#include <cmath>

// At least one frame is assumed, which keeps the height division below from dividing by zero. The
// division drops remainders: 200 rows in 6 frames give a frame height of 33.
Filmstrip::Filmstrip (const juce::String& imageName, int count)
    : image (images::loadEquipmentImage (imageName)),
      numFrames (juce::jmax (1, count))
{
    frameWidth = image.getWidth();
    frameHeight = image.getHeight() / numFrames;
    frames = pictures::framesOf (image, numFrames);
}

const juce::Image& Filmstrip::frame (int index) const noexcept
{
    // Static, so the returned reference stays valid after the call.
    static const juce::Image none;
    return frames != nullptr && index >= 0 && index < (int) frames->size() ? (*frames)[(size_t) index] : none;
}

float widgetOpacity (const juce::Component& component) noexcept
{
    return component.isEnabled() ? 1.0f : 0.5f;
}

juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    return parameterID.isEmpty() ? nullptr : state.getParameter (parameterID);
}

void notifyParameterOnce (juce::RangedAudioParameter* parameter)
{
    // Both calls use the normalised 0..1 value, so no conversion is needed and the value stays as
    // it was.
    if (parameter != nullptr)
        parameter->setValueNotifyingHost (parameter->getValue());
}

//==============================================================================
SliderCustom::SliderCustom (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                            const juce::String& imageName, int numFrames)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      parameterID (id),
      strip (imageName, numFrames),
      parameter (findParameter (state, id))
{
    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, state.undoManager);
    else
        setEnabled (false);

    setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 15);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setScrollWheelEnabled (true);
    notifyParameterOnce (parameter);
}

SliderCustom::~SliderCustom()
{
    attachment.reset();
}

//==============================================================================
int SliderContinuous::getShownFrame() const
{
    const auto start = getMinimum(), end = getMaximum();
    const auto span = end - start;

    // Written as a negated test so that a NaN span is refused as well as a zero or negative one,
    // before it is used as a divisor.
    if (! (span > 0.0) || strip.numFrames < 1)
        return -1;

    // The start shows frame 0 and the end the last frame. With range 0 to 10, value 3 and 23
    // frames: 0.3 x 22 = 6.6, which rounds to frame 7.
    const auto index = std::round ((getValue() - start) / span * (double) (strip.numFrames - 1));
    return index >= 0.0 && index < (double) strip.numFrames ? (int) index : -1;
}

void SliderContinuous::paint (juce::Graphics& g)
{
    const auto index = getShownFrame();

    if (index < 0)
        return;

    int x = 0, y = 0;

    // The frame keeps 10 pixels clear of a text box at its left or above it: a box 80 wide puts it
    // at x = 90, one 15 high at y = 25. The constructor chooses no text box, so the frame sits at
    // the top left unless the style is changed later.
    switch (getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft:  x = getTextBoxWidth() + 10; break;
        case juce::Slider::TextBoxAbove: x = (getWidth() - strip.frameWidth) / 2; y = getTextBoxHeight() + 10; break;
        case juce::Slider::TextBoxBelow: x = (getWidth() - strip.frameWidth) / 2; break;
        case juce::Slider::NoTextBox:
        case juce::Slider::TextBoxRight:
        default: break;
    }

    g.setOpacity (widgetOpacity (*this));
    g.drawImageAt (strip.frame (index), x, y);
}

//==============================================================================
int SliderDiscrete::getShownFrame() const
{
    // The value itself is the index and the range's minimum is not subtracted, so positions must
    // count from 0. A range of 1 to 6 with 6 frames would start at frame 1 and show nothing at 6.
    const auto index = meters::toInt (getValue());
    return index >= 0 && index < strip.numFrames ? index : -1;
}

void SliderDiscrete::paint (juce::Graphics& g)
{
    const auto index = getShownFrame();

    if (index < 0)
        return;

    g.setOpacity (widgetOpacity (*this));
    g.drawImageAt (strip.frame (index), 0, 0);
}

void SliderDiscrete::decrement()
{
    // Listeners have run by the time this returns. The slider limits the result to its own range.
    if (getValue() > 0.0)
        setValue (getValue() - 1.0, juce::sendNotificationSync);
}

//==============================================================================
void SwitchDiscrete::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled() && e.mods.isLeftButtonDown())
    {
        // Rounding lets a value such as 4.9999 count as position 5. With 6 positions, 4 steps to 5
        // and 5 wraps to 0.
        const auto next = juce::roundToInt (getValue()) == strip.numFrames - 1 ? 0.0 : getValue() + 1.0;
        setValue (next, juce::sendNotificationAsync);
    }

    // The toolkit's press handling still runs, with its drag-start notice to listeners; the empty
    // mouseDrag() then keeps pointer movement from changing the value.
    juce::Slider::mouseDown (e);
}

//==============================================================================
SwitchCustom::SwitchCustom (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                            const juce::String& imageName)
    : parameterID (id),
      parameter (findParameter (state, id))
{
    setImage (images::loadEquipmentImage (imageName));

    if (parameter != nullptr)
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this, state.undoManager);
    else
        setEnabled (false);

    notifyParameterOnce (parameter);
}

// No parameter and no attachment, yet it stays enabled: clicks toggle it and reach its listeners
// only.
SwitchCustom::SwitchCustom()
{
    setImage (projectImages::leftRightSwitch());
}

SwitchCustom::~SwitchCustom()
{
    attachment.reset();
}

void SwitchCustom::setImage (const juce::Image& whole)
{
    image = whole;

    // Both halves stay invalid, so paintButton() draws nothing and the state size reads 0 x 0.
    if (! image.isValid())
        return;

    // Both halves get the same height; an odd last row is left out, so 101 rows give two halves of
    // 50.
    const auto half = image.getHeight() / 2;
    offImage = image.getClippedImage ({ 0, 0, image.getWidth(), half });
    onImage = image.getClippedImage ({ 0, half, image.getWidth(), half });
}

void SwitchCustom::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& picture = getToggleState() ? onImage : offImage;

    if (! picture.isValid())
        return;

    g.setOpacity (widgetOpacity (*this));
    g.drawImage (picture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
TextButtonCustom::TextButtonCustom (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : parameterID (id)
{
    // A text button does not toggle by itself, and the attachment passes on the toggle state, so
    // without this a click could not change the parameter.
    setClickingTogglesState (true);

    if (auto* parameter = findParameter (state, id))
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *this, state.undoManager);
    else
        setEnabled (false);
}

TextButtonCustom::~TextButtonCustom()
{
    attachment.reset();
}

//==============================================================================
ComboBoxCustom::ComboBoxCustom (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : parameterID (id)
{
    if (auto* parameter = findParameter (state, id))
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, *this, state.undoManager);
}

ComboBoxCustom::~ComboBoxCustom()
{
    attachment.reset();
}

void ComboBoxCustom::syncWithParameter()
{
    // The attachment turns the value into an index using the number of items, and the list was
    // still empty when it was built. With 5 items, a normalised value of 0.5 selects index 2.
    if (attachment != nullptr)
        attachment->sendInitialUpdate();
}

//==============================================================================
SliderTextBox::SliderTextBox (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : juce::Slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxAbove),
      parameterID (id),
      parameter (findParameter (state, id))
{
    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, state.undoManager);
    else
        setEnabled (false);

    setSliderStyle (juce::Slider::IncDecButtons);
    setTextBoxStyle (juce::Slider::TextBoxAbove, false, 80, 15);

    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        // The interval is the step of the two buttons: with 0.5, one click takes 2.0 to 2.5.
        setRange (range.start, range.end, range.interval);
    }

    notifyParameterOnce (parameter);
}

SliderTextBox::~SliderTextBox()
{
    attachment.reset();
}
