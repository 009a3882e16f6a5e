#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictures the program carries inside itself (button faces, slider thumbs, the left/right
// selector), read through the image cache from the embedded data, so a picture is decoded once
// however often it is drawn. [message thread]
namespace projectImages
{
juce::Image buttonFaceNormal();        // 122 x 30
juce::Image buttonFacePressed();       // 122 x 30
juce::Image sliderThumbHorizontal();   // 35 x 14
juce::Image sliderThumbVertical();     // 22 x 47
juce::Image leftRightSwitch();         // 62 x 50: L lit above, R lit below

// Any embedded picture by its original file name ("button_face_normal.png"); invalid when there
// is none of that name.
juce::Image byFileName (const char* fileName);
} // namespace projectImages
