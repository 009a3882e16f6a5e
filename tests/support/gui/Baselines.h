#pragma once

// Pictures compared with baseline images within a tolerance. With the environment variable
// TESSIVOX_UPDATE_BASELINES=1 the pictures are written as the new baselines instead (each area
// has a build target that does this).

#include <juce_graphics/juce_graphics.h>

namespace tessivox::test
{
// The share of pixels whose colour differs by more than a small step in any channel; 1 when
// the sizes differ.
double differingShare (const juce::Image& a, const juce::Image& b);

// Compares the picture with `folder`/`name`.png, allowing `tolerance` of the pixels to differ
// (0.5 % by default); on a failure the picture is written to the temporary folder as
// `name`.actual.png. In update mode writes the baseline and passes.
void compareWithBaseline (const juce::Image& picture, const juce::File& folder, const juce::String& name,
                          double tolerance = 0.005);
} // namespace tessivox::test
