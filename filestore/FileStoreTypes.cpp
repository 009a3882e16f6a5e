/*
 * Looks a key up across the six work queues in one hold of their shared lock, so the answer
 * describes a single moment.
 */
#include "filestore/FileStoreTypes.h"

#include <algorithm>

namespace filestore
{
bool WorkQueues::holdsKey (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);

    const auto has = [&key] (const auto& queue)
    {
        return std::any_of (queue.begin(), queue.end(), [&key] (const auto& entry) { return entry.key == key; });
    };

    // Waveform entries are bare key strings without a key member, so they are compared directly.
    return has (upload) || has (load) || has (download) || has (capture) || has (process)
        || std::find (waveform.begin(), waveform.end(), key) != waveform.end();
}
} // namespace filestore
