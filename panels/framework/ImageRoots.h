#pragma once

#include <juce_graphics/juce_graphics.h>

// The three folders of installed pictures: device fronts and widget strips (one folder per
// model ID), device thumbnails, and rack backgrounds. They lie below the all-users data folder
// in the product folder. Where none of them holds any artwork, the project's stand-in pictures
// are used when its set-up installed them (Images/Stand-in/ beside them); installed artwork always
// wins. Tests and the developer tools point the folders at the stand-in artwork; the program
// itself never changes them and reads no environment variable for them.
struct ImageRoots
{
    juce::File equipment, thumbnails, rackBackgrounds;

    // The folders in use: the test override when one is set, else the installed ones, else the
    // installed stand-in pictures (empty files when the all-users data folder cannot be found).
    // [any thread]
    static ImageRoots get();

    // The three folders below a root laid out as the stand-in art is: Equipment/, Thumbs/ and
    // Backgrounds/. [any thread]
    static ImageRoots standinBelow (const juce::File& root);

    // Test and tool only: use these folders until cleared. [any thread]
    static void setForTests (const ImageRoots& roots);
    static void clearForTests();
};

namespace images
{
// An equipment picture by its path relative to the equipment folder: the model ID, "/" and the
// file name ("NEVE_33609N/neve33609n_knob2_6f.png"). Empty when the folder is unknown or the
// path would leave it. [any thread]
juce::File equipmentFile (const juce::String& relativePath);

// The same picture, loaded once through the image cache and shared by every user; an invalid
// image (which draws nothing and measures 0 x 0) when the file is missing or unreadable.
// [message thread]
juce::Image loadEquipmentImage (const juce::String& relativePath);

// The thumbnail of a device model: "<model ID>.jpg" in the thumbnail folder. Only one of the
// catalogue's model IDs forms a path; any other text gives an empty file. [any thread]
juce::File thumbnailFile (const juce::String& modelId);
juce::Image loadThumbnail (const juce::String& modelId);   // [message thread]

// A rack background by its file name in the rack background folder; empty when the name would
// leave the folder. [any thread]
juce::File rackBackgroundFile (const juce::String& name);
juce::Image loadRackBackground (const juce::String& name);   // [message thread]
} // namespace images
