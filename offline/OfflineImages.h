#pragma once

#include <juce_graphics/juce_graphics.h>

// The offline pages' pictures, embedded in the program and decoded once through the image cache.
// [message thread]
namespace offlineimages
{
juce::Image pageBackground();      // 923 x 660, the SOURCE and BOUNCE pages
juce::Image recentNormal();        // 25 x 25
juce::Image recentPressed();       // 25 x 25
juce::Image downloadNormal();      // 25 x 25
juce::Image downloadPressed();     // 25 x 25
juce::Image playhead();            // 15 x 119, with transparency
juce::Image batchBackground();     // 670 x 500
juce::Image browserBackground();   // 947 x 397
} // namespace offlineimages
