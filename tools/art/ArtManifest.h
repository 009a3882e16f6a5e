#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The stand-in art manifests: one text file per device model (manifest/<MODEL_ID>.txt) and one for
// the program's shared pictures (manifest/_shared.txt), so whoever adds a panel adds a file of its
// own. Each line names one picture:
//
//     <root>/<path>  <kind>  <frames>  <width>x<height>
//
// root: Equipment, Thumbs or Backgrounds (the three image folders); kind: strip (frames stacked
// top to bottom, each width x height), twostate (2 frames: off/dark above, on/lit below),
// background (one picture of that size labelled with the model ID), thumbnail, image (one plain
// picture). "#" starts a comment; blank lines are ignored.
namespace art
{
struct Entry
{
    juce::String root;       // "Equipment", "Thumbs" or "Backgrounds"
    juce::String path;       // below the root, e.g. "NEVE_33609N/neve33609n_knob2_6f.png"
    juce::String kind;
    int frames = 1;
    int width = 0, height = 0;   // of one frame
    juce::String source;     // "file:line", for messages
};

struct Manifest
{
    std::vector<Entry> entries;
    juce::StringArray errors;
};

// Reads one manifest's text; `sourceName` prefixes the messages.
Manifest parse (const juce::String& text, const juce::String& sourceName);

// Reads every *.txt of the folder, in name order.
Manifest readFolder (const juce::File& folder);

// The frame count a file name states ("knob_90f.png" -> 90), or 0 when it states none.
int framesInName (const juce::String& path);
} // namespace art
