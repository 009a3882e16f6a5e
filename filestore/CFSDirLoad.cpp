// Server channels: the load queue that has the server load stored files into its input channels
// one at a time, the channel assignment of source Items, taking files out of their channels, and
// the waveform peak requests, also one at a time.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/Constants.h"
#include "core/LogLine.h"

using namespace ClientAudio;
using namespace filestore;

namespace
{
using tessivox::fromUtf8;
using tessivox::log;

// The most (minimum, maximum) pairs kept per channel: far more columns than any view draws.
constexpr int maxPeakPairs = 1 << 16;

// The longest pause after clearing a channel (a file of some 285 million frames).
constexpr juce::int64 maxClearPauseMs = 2000;

// The values come in pairs, minimum at the even index and maximum after it, so first is 0 for the
// minima and 1 for the maxima. An unpaired last value is left out: five values make two pairs, and
// first = 1 then reads indices 1 and 3.
juce::var peakArray (const std::vector<float>& values, size_t first)
{
    juce::Array<juce::var> array;
    const auto pairs = std::min<size_t> (values.size() / 2, (size_t) maxPeakPairs);
    array.ensureStorageAllocated ((int) pairs);

    for (size_t k = 0; k < pairs; ++k)
        array.add ((double) values[2 * k + first]);

    return array;
}
} // namespace

//==============================================================================
void CFSDir::loadItemByKey (const juce::String& itemKey, int channel, bool load)
{
    auto item = findItemByKey (itemKey);

    if (! item.isValid())
        return;

    // A file still in the upload queue is not yet stored on the server, so it gets neither a
    // channel nor a load here.
    if (isQueuedForUpload (itemKey))
    {
        log ("Trying to load a temp file with itemKey " + itemKey + " ignoring ");
        return;
    }

    // A mono file takes one channel and has -1 on the right; other files take two neighbours.
    // Channel 4 gives a stereo file left 4 and right 5.
    item.setProperty ("right", (int) item["channels"] == 1 ? -1 : channel + 1, nullptr);
    item.setProperty ("left", channel, nullptr);

    if (load)
    {
        log ("Offline, CFS itemKey " + itemKey + " on CFS - add to load queue ");

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            cfs.queues.load.push_back ({ itemKey, channel });
        }

        // This starts the load only if the new entry is alone in the queue. Otherwise the entry
        // waits until loadComplete moves the queue on to it.
        loadNext (true);
        return;
    }

    // With load == false nothing is queued for the server's channels; the Item keeps its new
    // channel numbers and only its peaks are requested.
    loadWaveform (itemKey);
    log ("Offline, CFS itemKey " + itemKey + " already on CFS - load == false ");
}

// Reloads an Item into the channel its "left" property already names, unlike loadItemByKey, which
// assigns one. An Item taken out of its channels has -1 there and is not queued.
void CFSDir::loadItem (const juce::String& itemKey)
{
    const auto item = findItemByKey (itemKey);

    if (! item.isValid())
        return;

    if (isQueuedForUpload (itemKey))
    {
        log ("Trying to load a temp file with itemKey " + itemKey + " ignoring ");
        return;
    }

    const int left = (int) item["left"];

    if (left < 0 || left > 16)
        return;

    log ("Offline, CFS file " + item["name"].toString() + " itemKey " + itemKey + " - add to load queue ");

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        cfs.queues.load.push_back ({ itemKey, left });
    }

    loadNext (true);
}

// The head of the queue is the load the server is busy with, and it stays there until loadComplete
// takes it off. Callers that have just added an entry pass true, those that have just removed the
// head pass false.
void CFSDir::loadNext (bool justAdded)
{
    for (;;)
    {
        size_t size = 0;
        LoadEntry head;
        bool uploadsEmpty = false;

        {
            // The head is copied so that the lock is free again while the tree is changed and the
            // message sent. The queue can change in that time.
            const juce::ScopedLock sl (cfs.queues.lock);
            size = cfs.queues.load.size();
            uploadsEmpty = cfs.queues.upload.empty();

            if (size > 0)
                head = cfs.queues.load.front();
        }

        if (size == 0)
        {
            log ("Offline, CFS all load queue empty");

            // An empty load queue alone is not enough: while uploads are still queued, "loaded"
            // keeps its value.
            if (uploadsEmpty)
                setLoaded (true);

            return;
        }

        // More than one entry means an earlier load is still with the server. Of two files added
        // in a row, the first finds size 1 and starts, the second finds size 2 and waits.
        if (justAdded && size != 1)
            return;

        auto item = findItemByKey (head.key);

        if (item.isValid())
        {
            log ("Offline, CFS Load itemKey " + head.key + " to channel " + juce::String (head.channel));
            sendLoadStart (head.key, head.channel, 1);
            loadWaveform (head.key);
            item.setProperty ("right", (int) item["channels"] == 1 ? -1 : head.channel + 1, nullptr);
            item.setProperty ("left", head.channel, nullptr);
            item.setProperty ("state", "loading", nullptr);
            // A fixed half for the display while the state is "loading", not a measured progress.
            item.setProperty ("percentage", 0.5, nullptr);
            setLoaded (false);
            return;
        }

        // An entry whose Item is gone would hold the queue for ever: it goes, and the next starts.
        log ("Offline, CFS load dropped, no Item for itemKey " + head.key);

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            auto& q = cfs.queues.load;

            // The lock was released after the head was read, so the entry is removed only if it is
            // still the one that was examined.
            if (! q.empty() && q.front().key == head.key)
                q.pop_front();
        }

        sendActionMessage ("load failed - missing");
        // Nothing is under way once the entry is dropped, so the next head must start even if
        // several entries remain; with justAdded still true the size test would return and the
        // queue would stand still.
        justAdded = false;
    }
}

// The server has loaded a file (and no bounce waits for it).
void CFSDir::loadComplete (const juce::String& itemKey)
{
    LoadEntry head;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        // A report that comes after the queue was emptied, as connectionLost does, has no load to
        // finish.
        if (cfs.queues.load.empty())
            return;

        head = cfs.queues.load.front();
        // The head goes before its key is compared, so the queue moves on after a wrong answer as
        // well as after the right one.
        cfs.queues.load.pop_front();
    }

    if (head.key != itemKey)
    {
        // The server answered another file than the one asked for: that load has failed, and
        // the next one goes.
        log ("Offline, CFS file ERROR load complete mismatch fileKey " + itemKey + " itemKey " + head.key);

        if (auto item = findItemByKey (head.key); item.isValid())
        {
            item.setProperty ("state", juce::String(), nullptr);
            item.setProperty ("percentage", 0.0, nullptr);
        }

        sendActionMessage ("load failed - server");
        loadNext (false);
        return;
    }

    findItemByKey (itemKey).setProperty ("state", juce::String(), nullptr);
    loadNext (false);
}

// Returns true if the queue held the key, also when the active load is kept. removeFileItem relies
// on this to skip clearing the channels.
bool CFSDir::cancelLoad (const juce::String& itemKey, bool keepActive)
{
    auto item = findItemByKey (itemKey);
    bool found = false;
    int activeChannel = -1;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        auto& q = cfs.queues.load;
        const auto count = q.size();

        // One full turn of the queue: entries with other keys go to the back and so end in their
        // old order. From A, B, C, cancelling B leaves C, A after two steps and A, C after the
        // third. The count is taken beforehand because the size changes on the way.
        for (size_t examined = 0; examined < count; ++examined)
        {
            auto entry = q.front();
            q.pop_front();

            if (entry.key != itemKey)
            {
                q.push_back (entry);
                continue;
            }

            found = true;

            // Only the first entry examined can be the active load. Put back first, it is at the
            // head again after the full turn, while later duplicates of the same key are dropped.
            if (examined == 0 && keepActive)
            {
                activeChannel = entry.channel;
                q.push_back (entry);
            }
        }
    }

    if (found && item.isValid())
    {
        log ("Offline, CFS Cancel Load for itemKey " + itemKey);
        item.setProperty ("state", juce::String(), nullptr);
        item.setProperty ("percentage", 0.0, nullptr);
    }

    // The active load is let finish: the server's report for it still finds it at the head.
    if (activeChannel >= 0)
    {
        log ("Offlie, CFS Send Cancel Active Load - let it complete");
        sendLoadStart (itemKey, activeChannel, 2);
    }

    return found;
}

// Keeps the flag as "yes" or "no" text on the source directory. loadNext sets "no" as a load
// starts and "yes" once the load and upload queues are both empty.
void CFSDir::setLoaded (bool loaded)
{
    getSourceDir().setProperty ("loaded", loaded ? "yes" : "no", nullptr);
}

// Only sends; the load queue is the caller's business. startEntry uses it for a bounce's source
// without any queue entry, which is why diskLoadComplete has to tell the two kinds of report
// apart.
void CFSDir::sendLoadStart (const juce::String& itemKey, int channel, int mode)
{
    log ("Offline, CFS Load Start - channel: " + juce::String (channel));

    send (makeMessage<CFS_LOAD_START> ([&] (msg_cfs_load_start& m)
    {
        m.set_item_key_to_load (itemKey.toStdString());
        m.set_channel (channel);
        m.set_cmd ((msg_cfs_load_start::load_cmd) mode);
    }));
}

// Searches by the left channel alone: a stereo file on channels 2 and 3 is found through 2, not
// through 3.
void CFSDir::removeFileForChannel (int channel)
{
    auto item = findItem ("left", channel);

    if (item.isValid())
        removeFileItem (item, item["key"].toString(), true);
    else
        log ("Offline, CFS remove file for chan: " + juce::String (channel) + " not valid ");
}

void CFSDir::removeFileByKey (const juce::String& itemKey, bool clearChannels)
{
    auto item = findItemByKey (itemKey);

    if (item.isValid())
        removeFileItem (item, itemKey, clearChannels);
    else
        log ("Offline, CFS remove file for itemKey: " + itemKey + " not valid ");
}

void CFSDir::removeFileItem (juce::ValueTree item, const juce::String& itemKey, bool clearChannels)
{
    log ("Offline, CFS remove file for item " + itemKey + " filename " + item["name"].toString());

    // Both channels are read before they may be set to -1, because the loop at the end needs them.
    // The flag clearChannels decides only about the Item's properties; the server's channels are
    // cleared either way.
    const int left = (int) item["left"];
    const int right = (int) item["right"];
    const auto samples = itemFrames (item["samples"]);

    if (clearChannels)
    {
        item.setProperty ("right", -1, nullptr);
        item.setProperty ("left", -1, nullptr);
    }

    if (isQueuedForCapture (itemKey))
    {
        cancelUploadFromPlayback();
        return;
    }

    // A file found in the upload queue ends the search there, and cancelLoad is not called. In
    // either case no channel is cleared on the server.
    if (cancelUpload (itemKey) || cancelLoad (itemKey, true))
        return;

    // The file is in place on the server: its channels are cleared, each followed by a pause that
    // grows with the file's length (up to a bound: the length is the server's word).
    const auto pauseMs = (int) std::min<juce::int64> (7 * (samples / 1000000 + 1), maxClearPauseMs);

    // A file of 5,000,000 frames pauses 7 * (5 + 1) = 42 ms per channel, one below a million
    // frames 7 ms. The calling thread sleeps through this, twice for a stereo file.
    for (const int channel : { left, right })
    {
        // Skips the -1 of a mono file's right side and of an Item without channels.
        if (channel < 0 || channel > 15)
            continue;

        sendClearChannel (channel);
        juce::Thread::sleep (pauseMs);
    }
}

void CFSDir::sendClearChannel (int channel)
{
    log ("Offline, CFS Send Clear ClientToServer Chan: " + juce::String (channel));

    send (makeMessage<CFS_CLEAR_CTS> ([&] (msg_cfs_clear_cts& m)
    {
        m.set_channel (channel);
    }));
}

//==============================================================================
void CFSDir::loadWaveform (const juce::String& itemKey)
{
    if (! findItemByKey (itemKey).isValid())
        return;

    if (isQueuedForUpload (itemKey))
    {
        log ("Trying to load a waveform with itemKey " + itemKey + " ignoring ");
        return;
    }

    log ("Offline, CFS Load waveform itemKey " + itemKey + " - add to waveform queue ");

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        cfs.queues.waveform.push_back (itemKey);
    }

    requestNextWaveform (true);
}

// Works like loadNext: the head is the request outstanding and stays queued until storePeaks
// receives its answer, so a newly added key is sent at once only if it is alone.
void CFSDir::requestNextWaveform (bool justAdded)
{
    for (;;)
    {
        size_t size = 0;
        juce::String head;

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            size = cfs.queues.waveform.size();

            if (size > 0)
                head = cfs.queues.waveform.front();
        }

        if (size == 0 || (justAdded && size != 1))
            return;

        if (findItemByKey (head).isValid())
        {
            log ("Offline, CFS Load Waveform itemKey " + head);

            send (makeMessage<CFS_REQUEST_PEAK_INFO> ([&] (msg_cfs_request_peak_info& m)
            {
                m.set_item_key (head.toStdString());
            }));

            return;
        }

        // A request for an Item that is gone would hold the queue: it goes.
        log ("Offline, CFS waveform dropped, no Item for itemKey " + head);

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            auto& q = cfs.queues.waveform;

            if (! q.empty() && q.front() == head)
                q.pop_front();
        }

        // The dropped request was the only one that could be under way, so the next one must go
        // whatever the queue's size.
        justAdded = false;
    }
}

void CFSDir::handleCurrPeakInfo (const msg_cfs_curr_peak_info& message)
{
    const auto key = fromUtf8 (message.item_key());
    // The peaks are copied out of the message because the work handed to the message thread may
    // run after this method has returned.
    std::vector<float> left (message.left_peaks().begin(), message.left_peaks().end());
    std::vector<float> right (message.right_peaks().begin(), message.right_peaks().end());

    onMessageThread ([key, left = std::move (left), right = std::move (right)] (CFSDir& directory)
    {
        directory.storePeaks (key, left, right);
    });
}

void CFSDir::storePeaks (const juce::String& itemKey, const std::vector<float>& left, const std::vector<float>& right)
{
    log ("Offline, CFS Received Current Peak Info for item: " + itemKey);

    if (auto item = findItemByKey (itemKey); item.isValid())
    {
        item.setProperty ("left_max", peakArray (left, 1), nullptr);

        if ((int) item["channels"] == 2)
        {
            item.setProperty ("right_max", peakArray (right, 1), nullptr);
            item.setProperty ("right_min", peakArray (right, 0), nullptr);
        }

        // Written after the other arrays, so code that reacts to a change of this property finds
        // the rest of the same answer in place.
        item.setProperty ("left_min", peakArray (left, 0), nullptr);
    }

    bool advance = false;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        auto& q = cfs.queues.waveform;

        // Only the answer for the request outstanding moves the queue on: an answer for another
        // key (a late one, or one never asked for) is stored and leaves the request waiting.
        if (! q.empty())
        {
            if (q.front() == itemKey)
            {
                q.pop_front();
                advance = true;
            }
            else
            {
                log ("Offline, CFS Waveform Queue itemKey " + q.front() + " != results itemKey " + itemKey);
            }
        }
    }

    // Done outside the lock, so that the queues are not held while the next request is looked up
    // and sent.
    if (advance)
        requestNextWaveform (false);
}

// Forgets the outstanding request too. Its answer is still stored if it comes, but finds the queue
// empty and starts nothing.
void CFSDir::clearWaveformQueue()
{
    const juce::ScopedLock sl (cfs.queues.lock);
    cfs.queues.waveform.clear();
}
