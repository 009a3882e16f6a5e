#pragma once

// The stand-in pictures the build writes (tools/art) for development, tests and benchmarks.

#include <juce_core/juce_core.h>

namespace tessivox::test
{
// The folder the stand-in art is written into by the build.
juce::File standinArtFolder();

// Points the image roots at the stand-in art for the object's life.
class ScopedStandinArt
{
public:
    ScopedStandinArt();
    ~ScopedStandinArt();
};
} // namespace tessivox::test
