#pragma once

#include <juce_data_structures/juce_data_structures.h>

class CFSDir;
class Session;

// What the editor reads of the file store's "Item" tree. [message thread]
namespace filestoreview
{
// The item with that key anywhere in the tree, or an invalid tree.
juce::ValueTree findItem (const juce::ValueTree& tree, const juce::String& key);

juce::ValueTree getSourceDir (CFSDir&);     // key "1001"
juce::ValueTree getRecorderDir (CFSDir&);   // key "1002"

// True while a result in "Recorder" is being processed (its "state" is "processing").
bool isBounceProcessing (CFSDir&);

// True while an offline process waits or runs on the server.
bool hasQueuedProcess (CFSDir&);

// The item's length: "samples" / "sample_rate" × 1000; 0 for an unknown key or no rate.
juce::int64 getItemLengthMs (CFSDir&, const juce::String& key);

// The key of the server file chosen as audio source ("selected_source" of "Source"; 0: none).
juce::String getSelectedSourceKey (CFSDir&);

// The length of the file that plays in the left playback slot: the chosen source file.
juce::int64 getLeftLengthMs (CFSDir&);
} // namespace filestoreview
