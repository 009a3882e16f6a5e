#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "panels/framework/FilmstripWidgets.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// What the studio reports about a device: needle and bar meters, gain-reduction and overload
// lamps, coloured status lamps, lamps that follow a switch. They change nothing and take no mouse
// input: a click on a meter drawn over part of a control goes to the control. A panel builds
// them, places them, and in its refreshMeters() hands each the Equip's value at the widget's meter
// index (the conversions of MeterValues.h turn the server's number into a frame, a mask, a level
// or a colour).
//
// Everything runs on the message thread except Indicator's parameter callback.

// A two-state lamp: the upper half of its image when off, the lower half when on.
class LED : public juce::Component
{
public:
    explicit LED (const juce::String& imageName);

    // Repaints only when the state changes.
    void setState (bool on);
    bool getState() const noexcept { return state; }

    int getNaturalWidth() const noexcept { return image.getWidth(); }
    int getNaturalHeight() const noexcept { return image.getHeight() / 2; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image image, offImage, onImage;
    bool state = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LED)
};

// A row of LEDs lit by the bits of an integer: LED i shows bit i of its magnitude (at most 64
// LEDs; LEDs 32 and up never light).
class LEDArray : public juce::Component
{
public:
    static constexpr int maxLeds = 64;

    LEDArray (int meterIndex, const juce::StringArray& imageNames);

    void setBits (int value);

    // The same from a meter value (non-finite or out-of-range values light nothing).
    void setBitsFromMeter (double value);

    int getMeterIndex() const noexcept { return meterIndex; }
    int getNumLeds() const noexcept { return (int) leds.size(); }
    LED& getLed (int index) const { return *leds[(size_t) index]; }

    void resized() override;

private:
    void setMagnitude (std::uint32_t magnitude);

    const int meterIndex;
    std::vector<std::unique_ptr<LED>> leds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDArray)
};

// One frame of a filmstrip, chosen by a level 0..1 (setValue) or by a parameter it follows.
class Indicator : public juce::Component,
                  private juce::AudioProcessorParameter::Listener,
                  private juce::AsyncUpdater
{
public:
    Indicator (int meterIndex, const juce::String& imageName, int numFrames,
               juce::RangedAudioParameter* follow = nullptr);
    ~Indicator() override;

    // frame = round (clamp (x, 0, 1) x (frames - 1)), halves away from zero (a value that is not a
    // number shows frame 0); repaints only when the frame changes.
    void setValue (float x);

    // Sets the frame directly (clamped to the strip) and repaints when it changes.
    void setFrame (int frame);

    int getFrame() const noexcept { return currentFrame.load(); }
    int getMeterIndex() const noexcept { return meterIndex; }
    int getNumFrames() const noexcept { return strip.numFrames; }
    int getFrameWidth() const noexcept { return strip.frameWidth; }
    int getFrameHeight() const noexcept { return strip.frameHeight; }

    void paint (juce::Graphics& g) override;

private:
    // [any thread] Stores the frame atomically; the repaint is posted to the message thread.
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override { repaint(); }

    int frameForParameter (float normalised) const noexcept;

    Filmstrip strip;
    std::atomic<int> currentFrame { 0 };
    const int meterIndex;
    juce::RangedAudioParameter* const followed;
    const juce::NormalisableRange<float> followRange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Indicator)
};

// How a FillBitMapIndicator lays out and colours its segments. The panel owns the record and
// keeps it alive as long as every indicator that draws from it.
struct FillBitMapLayout
{
    std::int32_t count = 0;
    bool round = false;            // pills (corner = half the height) or plain rectangles
    std::int32_t width = 0, height = 0;
    std::int32_t x = 0, y = 0;     // the first segment's top-left
    float step = 0.0f;             // distance between neighbouring segments' origins
    bool horizontal = false;       // to the right, or downwards
    bool forward = true;           // segment i shows bit i, or bit count - 1 - i
    std::uint32_t offColour = 0;
    std::vector<std::uint32_t> onColours;   // by bit number
};

// A bar of coloured segments lit by the bits of an integer mask.
class FillBitMapIndicator : public juce::Component
{
public:
    FillBitMapIndicator (int meterIndex, const FillBitMapLayout& layout);

    // Stores the mask; repaints when it changed.
    void setBits (int bits);

    // The same from a meter value; true when the mask changed.
    bool setBitsFromMeter (double value);

    int getBits() const noexcept { return bits; }
    int getMeterIndex() const noexcept { return meterIndex; }
    const std::vector<juce::Rectangle<int>>& getSegments() const noexcept { return segments; }

    // The colour segment i shows for the current mask.
    std::uint32_t getSegmentColour (int segment) const noexcept;

    // The extent the bar needs: along its axis (int) (count x step), across it the segment size.
    juce::Rectangle<int> getNaturalBounds() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    const int meterIndex;
    int bits = 0;
    const FillBitMapLayout& layout;
    std::vector<juce::Rectangle<int>> segments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FillBitMapIndicator)
};

// The shape and colour of a FillLEDIndicator; owned by the panel.
struct FillLEDStyle
{
    bool round = false;
    std::int32_t width = 0, height = 0;
    std::uint32_t colour = 0;   // its alpha is replaced by the level
};

// One coloured lamp whose opacity is a level 0..255 (its low 8 bits, as the device sends it).
class FillLEDIndicator : public juce::Component
{
public:
    FillLEDIndicator (int meterIndex, const FillLEDStyle& style);

    // Stores the level; the panel repaints.
    void setLevel (int newLevel) noexcept { level = newLevel; }

    // The level from a meter value 0..1: above 1 stays fully lit, below 0 or not finite is dark.
    void setLevelFromMeter (double value) noexcept;

    int getLevel() const noexcept { return level; }
    int getMeterIndex() const noexcept { return meterIndex; }
    std::uint32_t getDrawnColour() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    const int meterIndex;
    const FillLEDStyle& style;
    const juce::Rectangle<int> lamp;
    const std::uint32_t colour;
    int level = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FillLEDIndicator)
};

// A lamp in a colour given as a number: a circle when square, else a rectangle. Transparent until
// the first colour.
class RGBIndicator : public juce::Component
{
public:
    RGBIndicator (int meterIndex, int width, int height);

    // Stores the colour; the panel repaints.
    void setLampColour (std::uint32_t argb) noexcept { colour = argb; }

    // The colour from a meter value 0xRRGGBB, made opaque.
    void setLampColourFromMeter (double value) noexcept;

    std::uint32_t getLampColour() const noexcept { return colour; }
    int getMeterIndex() const noexcept { return meterIndex; }

    void paint (juce::Graphics& g) override;

private:
    const int meterIndex;
    const int lampWidth, lampHeight;
    std::uint32_t colour = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RGBIndicator)
};
