/*
 * Finds an embedded picture by walking the resource table until an original file name matches,
 * then has the picture cache decode its bytes; the named getters are fixed lookups along the same
 * path.
 */
#include "panels/framework/ProjectImages.h"

#include "FrameworkImages.h"
#include "panels/framework/PictureCache.h"

namespace projectImages
{
juce::Image byFileName (const char* fileName)
{
    for (int i = 0; i < FrameworkImages::namedResourceListSize; ++i)
    {
        if (juce::String (FrameworkImages::originalFilenames[i]) == fileName)
        {
            // getNamedResource fills in the size, which the decoder needs; an entry without data
            // is passed over and the search goes on.
            int size = 0;

            if (const auto* data = FrameworkImages::getNamedResource (FrameworkImages::namedResourceList[i], size))
                return pictures::fromMemory (data, size);
        }
    }

    return {};
}

juce::Image buttonFaceNormal() { return byFileName ("button_face_normal.png"); }
juce::Image buttonFacePressed() { return byFileName ("button_face_pressed.png"); }
juce::Image sliderThumbHorizontal() { return byFileName ("slider_thumb_horizontal.png"); }
juce::Image sliderThumbVertical() { return byFileName ("slider_thumb_vertical.png"); }
juce::Image leftRightSwitch() { return byFileName ("left_right_switch.png"); }
} // namespace projectImages
