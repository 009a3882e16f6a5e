#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// Decoded pictures kept for as long as a plug-in instance lives. The toolkit's image cache lets a
// picture go a few seconds after its last user went, so an editor reopened or a panel shown again
// after a pause would decode its pictures again, whole filmstrips among them (a meter strip of 180
// frames is 180 x 19,800 pixels). While at least one Holder lives, every picture read through
// fromFile or fromMemory stays decoded here, one copy shared by every instance of the process, and
// the last Holder to go releases them all. Without a Holder the pictures are read through the
// toolkit's cache alone. A filmstrip's frames are sub-images of the one picture held here, made
// once and shared by every widget that shows the strip.
namespace pictures
{
// Keeps the pictures while it lives; each processor holds one. [any thread]
class Holder
{
public:
    Holder();
    ~Holder();

    JUCE_DECLARE_NON_COPYABLE (Holder)
};

// A picture file, decoded once; an invalid image (which draws nothing and measures 0 x 0) when the
// file is missing or unreadable. [message thread]
juce::Image fromFile (const juce::File& file);

// A picture embedded in the program, decoded once. [message thread]
juce::Image fromMemory (const void* data, int size);

// The frames of a filmstrip: `numFrames` sub-images of the picture stacked top to bottom, frame 0
// the top one, each as wide as the picture and its height / numFrames high (integer division);
// invalid images when the picture is invalid or has fewer rows than frames. [message thread]
using Frames = std::vector<juce::Image>;
std::shared_ptr<const Frames> framesOf (const juce::Image& picture, int numFrames);

// How many pictures are held. [any thread]
int numHeld();

// Tests and benchmarks only: releases every held picture as the last Holder going would, while
// the Holders stay and keep what is read from then on. [message thread]
void releaseForTests();
} // namespace pictures
