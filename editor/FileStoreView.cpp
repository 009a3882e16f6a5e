/*
 * Answers questions about the file store by searching its item tree afresh on each call, so
 * nothing here can go stale. A missing item travels through as an invalid tree, which has no
 * children and no properties, and so ends as false, 0 or the default key.
 */
#include "editor/FileStoreView.h"

#include "core/Constants.h"
#include "filestore/CFSDir.h"

namespace filestoreview
{
juce::ValueTree findItem (const juce::ValueTree& tree, const juce::String& key)
{
    if (tree.getProperty ("key").toString() == key)
        return tree;

    // Depth first, parent before children: with duplicate keys the first one met wins.
    for (const auto& child : tree)
        if (auto found = findItem (child, key); found.isValid())
            return found;

    return {};
}

juce::ValueTree getSourceDir (CFSDir& dir) { return findItem (dir.getItemTree(), sourceDirKey); }
juce::ValueTree getRecorderDir (CFSDir& dir) { return findItem (dir.getItemTree(), recorderDirKey); }

bool isBounceProcessing (CFSDir& dir)
{
    for (const auto& item : getRecorderDir (dir))
        if (item.getProperty ("state").toString() == "processing")
            return true;

    return false;
}

bool hasQueuedProcess (CFSDir& dir)
{
    const auto state = dir.getCFS().getOfflineProcessState();
    return state == ClientAudio::offline_process_state::LOADING || state == ClientAudio::offline_process_state::PROCESSING;
}

juce::int64 getItemLengthMs (CFSDir& dir, const juce::String& key)
{
    const auto item = findItem (dir.getItemTree(), key);
    const double rate = item.getProperty ("sample_rate");

    if (! item.isValid() || rate <= 0.0)
        return 0;

    // 96000 samples at a rate of 48000 give 2000 ms; fractions of a millisecond are cut off.
    return (juce::int64) ((double) item.getProperty ("samples") / rate * 1000.0);
}

juce::String getSelectedSourceKey (CFSDir& dir)
{
    // Without the item or the property this gives "0", not an empty string.
    return getSourceDir (dir).getProperty ("selected_source", 0).toString();
}

juce::int64 getLeftLengthMs (CFSDir& dir)
{
    return getItemLengthMs (dir, getSelectedSourceKey (dir));
}
} // namespace filestoreview
