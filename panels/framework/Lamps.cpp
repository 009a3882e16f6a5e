/*
 * Draws the lamps and meters of the device panels from values pushed into them. A meter value
 * passes through a conversion in MeterValues.h, is stored as a state, frame, mask, level or
 * colour, and paint draws from that stored value alone. LED, LEDArray, Indicator and
 * FillBitMapIndicator ask for a repaint when the stored value changes, while FillLEDIndicator and
 * RGBIndicator only store it and leave the repaint to the panel. Indicator can also follow a
 * parameter, whose callback may come from another thread, so its frame is atomic and its repaint
 * is posted.
 */
#include "panels/framework/Lamps.h"

#include "panels/framework/ImageRoots.h"
#include "panels/framework/MeterValues.h"

#include <cmath>

namespace
{
juce::Colour colourOf (std::uint32_t argb) { return juce::Colour ((juce::uint32) argb); }

void fillShape (juce::Graphics& g, juce::Rectangle<int> area, bool round, float corner)
{
    if (round)
        g.fillRoundedRectangle (area.toFloat(), corner);
    else
        g.fillRect (area.toFloat());
}
} // namespace

//==============================================================================
LED::LED (const juce::String& imageName)
    : image (images::loadEquipmentImage (imageName))
{
    setInterceptsMouseClicks (false, false);

    if (image.isValid())
    {
        // Integer division: an image 41 pixels high gives two halves of 20 rows and its last row
        // is never drawn. getNaturalHeight() divides the same way, so both pictures fit the lamp's
        // natural size.
        const auto half = image.getHeight() / 2;
        offImage = image.getClippedImage ({ 0, 0, image.getWidth(), half });
        onImage = image.getClippedImage ({ 0, half, image.getWidth(), half });
    }
}

void LED::setState (bool on)
{
    if (on == state)
        return;

    state = on;
    repaint();
}

void LED::paint (juce::Graphics& g)
{
    const auto& picture = state ? onImage : offImage;

    if (picture.isValid())
        g.drawImageAt (picture, 0, 0);
}

//==============================================================================
LEDArray::LEDArray (int index, const juce::StringArray& imageNames)
    : meterIndex (index)
{
    setInterceptsMouseClicks (false, false);

    for (int i = 0; i < imageNames.size() && i < maxLeds; ++i)
    {
        // An LED whose picture cannot be loaded still takes its place in the row, so bit numbers
        // keep matching the positions in imageNames.
        leds.push_back (std::make_unique<LED> (imageNames[i]));
        addAndMakeVisible (*leds.back());
    }
}

void LEDArray::setBits (int value)
{
    // The magnitude in 64 bits: the sign is ignored, INT_MIN included.
    const auto wide = (std::int64_t) value;
    // Both 5 and -5 light LEDs 0 and 2.
    setMagnitude ((std::uint32_t) (wide < 0 ? -wide : wide));
}

void LEDArray::setBitsFromMeter (double value)
{
    setMagnitude (meters::toMagnitudeMask (value));
}

void LEDArray::setMagnitude (std::uint32_t magnitude)
{
    for (size_t i = 0; i < leds.size(); ++i)
    {
        // The index test must come first: shifting a 32-bit value by 32 or more is undefined.
        const bool lit = i <= 31 && ((magnitude >> i) & 1u) != 0;

        if (lit != leds[i]->getState())
            leds[i]->setState (lit);
    }
}

void LEDArray::resized()
{
    if (leds.empty())
        return;

    // The step stays fractional and is cut to whole pixels per LED, so the loss does not add up:
    // four LEDs in a width of 50 start at 0, 12, 25 and 37. The LEDs keep their natural size
    // whatever the step is.
    const auto step = (double) getWidth() / (double) leds.size();

    for (size_t i = 0; i < leds.size(); ++i)
        leds[i]->setBounds ((int) ((double) i * step), 0, leds[i]->getNaturalWidth(), leds[i]->getNaturalHeight());
}

//==============================================================================
Indicator::Indicator (int index, const juce::String& imageName, int numFrames, juce::RangedAudioParameter* follow)
    : strip (imageName, numFrames),
      meterIndex (index),
      followed (follow),
      followRange (0.0f, (float) strip.numFrames, 1.0f)
{
    setInterceptsMouseClicks (false, false);

    if (followed != nullptr)
    {
        followed->addListener (this);
        // The listener hears only of later changes, so the first frame is taken from the
        // parameter's present value.
        currentFrame = frameForParameter (followed->getValue());
    }
}

Indicator::~Indicator()
{
    // The listener goes first; otherwise a callback could post a new update after the pending one
    // was cancelled.
    if (followed != nullptr)
        followed->removeListener (this);

    cancelPendingUpdate();
}

int Indicator::frameForParameter (float normalised) const noexcept
{
    // A value that is not finite becomes 0 here, because converting it to int further down would
    // be undefined.
    const auto p = std::isfinite (normalised) ? juce::jlimit (0.0f, 1.0f, normalised) : 0.0f;
    // The range ends at the frame count, not at the last frame, and snaps to whole numbers. With 4
    // frames, 0.3 gives 1.2 and frame 1, while 0.9 gives 3.6, snaps to 4 and is limited to frame
    // 3. setValue() scales differently, by the count less one.
    const auto v = followRange.snapToLegalValue (followRange.convertFrom0to1 (p));
    return juce::jlimit (0, strip.numFrames - 1, (int) v);
}

void Indicator::setValue (float x)
{
    setFrame (meters::toFrame (x, strip.numFrames));
}

void Indicator::setFrame (int frame)
{
    frame = juce::jlimit (0, strip.numFrames - 1, frame);

    if (currentFrame.exchange (frame) != frame)
        repaint();
}

void Indicator::parameterValueChanged (int, float newValue)
{
    const auto frame = frameForParameter (newValue);

    // The exchange stores the frame and tells whether it changed in one atomic step. Several
    // changes before the message thread gets round to them merge into one repaint.
    if (currentFrame.exchange (frame) != frame)
        triggerAsyncUpdate();
}

void Indicator::paint (juce::Graphics& g)
{
    const auto& picture = strip.frame (currentFrame.load());

    if (picture.isValid())
        g.drawImageAt (picture, 0, 0);
}

//==============================================================================
FillBitMapIndicator::FillBitMapIndicator (int index, const FillBitMapLayout& l)
    : meterIndex (index),
      layout (l)
{
    setInterceptsMouseClicks (false, false);
    // A negative count would turn into a huge size here; with the limit it reserves nothing and
    // the loop below adds no segments.
    segments.reserve ((size_t) juce::jmax (0, layout.count));

    for (int i = 0; i < layout.count; ++i)
    {
        // Worked out from i each time so that rounding does not build up: a step of 2.5 gives
        // offsets 0, 2, 5 and 7.
        const auto offset = (int) ((float) i * layout.step);
        segments.push_back (layout.horizontal ? juce::Rectangle<int> (layout.x + offset, layout.y, layout.width, layout.height)
                                              : juce::Rectangle<int> (layout.x, layout.y + offset, layout.width, layout.height));
    }
}

void FillBitMapIndicator::setBits (int newBits)
{
    if (newBits == bits)
        return;

    bits = newBits;
    repaint();
}

bool FillBitMapIndicator::setBitsFromMeter (double value)
{
    const auto newBits = (int) meters::toMask (value);
    // Compared before setBits() overwrites the old mask.
    const bool changed = newBits != bits;
    setBits (newBits);
    return changed;
}

std::uint32_t FillBitMapIndicator::getSegmentColour (int segment) const noexcept
{
    // In a reversed bar of 8, segment 0 shows bit 7 and segment 7 shows bit 0.
    const auto bit = layout.forward ? segment : layout.count - 1 - segment;
    // Keeps the shift within 0 to 31 for any bit number: 33 becomes 1 and -1 becomes 31. Segments
    // beyond 32 therefore repeat the mask from its start.
    const auto shift = (unsigned) (((bit % 32) + 32) % 32);
    const bool lit = (((std::uint32_t) bits >> shift) & 1u) != 0;

    // A lit bit that has no entry in onColours shows the off colour.
    if (lit && bit >= 0 && bit < (int) layout.onColours.size())
        return layout.onColours[(size_t) bit];

    return layout.offColour;
}

juce::Rectangle<int> FillBitMapIndicator::getNaturalBounds() const noexcept
{
    // The layout's x and y are not part of this size.
    const auto along = (int) ((float) layout.count * layout.step);
    return layout.horizontal ? juce::Rectangle<int> (along, layout.height) : juce::Rectangle<int> (layout.width, along);
}

void FillBitMapIndicator::paint (juce::Graphics& g)
{
    for (int i = 0; i < (int) segments.size(); ++i)
    {
        g.setColour (colourOf (getSegmentColour (i)));
        fillShape (g, segments[(size_t) i], layout.round, (float) layout.height * 0.5f);
    }
}

//==============================================================================
FillLEDIndicator::FillLEDIndicator (int index, const FillLEDStyle& s)
    : meterIndex (index),
      style (s),
      lamp (0, 0, s.width, s.height),
      colour (s.colour)
{
    setInterceptsMouseClicks (false, false);
}

void FillLEDIndicator::setLevelFromMeter (double value) noexcept
{
    level = meters::toLevel (value);
}

std::uint32_t FillLEDIndicator::getDrawnColour() const noexcept
{
    // The shift keeps only the low 8 bits of the level as alpha: level 128 with colour 0xffb60000
    // gives 0x80b60000, and level 256 gives alpha 0.
    return ((std::uint32_t) level << 24) | (colour & 0x00FFFFFFu);
}

void FillLEDIndicator::paint (juce::Graphics& g)
{
    g.setColour (colourOf (getDrawnColour()));
    // Only the corner settings are read from the style at each paint; the rectangle and the colour
    // were copied in the constructor, so later changes to them in the style do not show.
    fillShape (g, lamp, style.round, (float) style.height * 0.5f);
}

//==============================================================================
RGBIndicator::RGBIndicator (int index, int width, int height)
    : meterIndex (index),
      lampWidth (width),
      lampHeight (height)
{
    setInterceptsMouseClicks (false, false);
}

void RGBIndicator::setLampColourFromMeter (double value) noexcept
{
    colour = meters::toColour (value);
}

void RGBIndicator::paint (juce::Graphics& g)
{
    g.setColour (colourOf (colour));
    fillShape (g, { 0, 0, lampWidth, lampHeight }, lampWidth == lampHeight, (float) lampWidth * 0.5f);
}
