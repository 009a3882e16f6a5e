#pragma once

#include <juce_graphics/juce_graphics.h>

// Every frame of a stand-in picture carries its index in its top pixel row: red is the index's low
// byte, green its high byte, blue a fixed tag. Pixel tests read it back from a snapshot.
namespace art
{
constexpr juce::uint8 frameTag = 0xA5;
constexpr juce::uint8 backgroundTag = 0xB6;

inline juce::Colour markerColour (int index, juce::uint8 tag = frameTag)
{
    return juce::Colour ((juce::uint8) (index & 0xFF), (juce::uint8) ((index >> 8) & 0xFF), tag, (juce::uint8) 0xFF);
}

// The index a marker pixel holds, or -1 when the pixel is no opaque marker with that tag.
inline int decodeMarker (juce::Colour pixel, juce::uint8 tag = frameTag)
{
    if (pixel.getAlpha() != 0xFF || pixel.getBlue() != tag)
        return -1;

    return pixel.getRed() | (pixel.getGreen() << 8);
}
} // namespace art
