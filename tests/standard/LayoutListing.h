#pragma once

// The transcribed layouts of the standard panels (FirstSetLayouts.txt, SecondSetLayouts.txt) and
// the stand-in art manifests, read as the sweep test compares them with the built panels.

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

namespace tessivox::test
{
struct ExpectedChild
{
    juce::String kind;        // the framework class (or Label: a child of the model's own)
    int control = -1;         // bound control, -1 for none
    juce::String image;       // "" for none
    int x = 0, y = 0;
    int width = -1, height = -1;   // -1: the size of the image's frame
    bool hidden = false;      // built, never shown
};

struct ExpectedLink
{
    bool buttons = false;
    int left = -1, right = -1;
};

struct ExpectedPanel
{
    juce::String model, background;
    std::vector<ExpectedChild> children;   // shown ones in stacking order, then hidden ones
    std::vector<ExpectedLink> links;       // in the order they are pushed
    std::vector<int> dualSliders, dualButtons;
};

// Every model of the listing, in its order.
std::vector<ExpectedPanel> readLayouts();

// A model's stand-in art manifest: picture path below the equipment folder -> size of one frame.
std::map<juce::String, juce::Rectangle<int>> readFrameSizes (const juce::String& model);
} // namespace tessivox::test
