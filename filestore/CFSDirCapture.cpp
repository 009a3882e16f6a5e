// Capture Items: the "DAW-" Item that stands for a recording of the host's playback while it is
// armed, captured and stored, and the announcement that makes the server add the captured file.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/Constants.h"
#include "core/LogLine.h"

#include <algorithm>

using namespace ClientAudio;
using namespace filestore;

namespace
{
using tessivox::log;

juce::String twoDigits (int value)
{
    // Pads with a leading zero, so 5 gives "05" and 12 stays "12"; a longer number is not cut.
    return juce::String (value).paddedLeft ('0', 2);
}

// "DAW-25-02-01-09-05-03" for 1 February 2025, 09:05:03 local time.
juce::String captureNameAt (juce::Time time)
{
    // JUCE counts months from 0, hence the + 1: February is 1 and becomes "02". The year loses its
    // first two digits, so 2025 gives "25".
    return "DAW-" + juce::String (time.getYear()).substring (2) + "-" + twoDigits (time.getMonth() + 1) + "-"
         + twoDigits (time.getDayOfMonth()) + "-" + twoDigits (time.getHours()) + "-" + twoDigits (time.getMinutes())
         + "-" + twoDigits (time.getSeconds());
}
} // namespace

// Order matters here: the entry joins the capture queue before the controller is armed, so a
// playback start that follows finds a queue head for updateCaptureItem to work on.
juce::String CFSDir::addDawCaptureItem()
{
    auto source = getSourceDir();
    const auto key = drawKey();
    const auto now = juce::Time::getCurrentTime();
    const auto date = now.toString (true, true, false, false);
    const auto name = captureNameAt (now);
    const int channels = numInputChannels.load();
    const auto rate = hostSampleRate.load();

    juce::ValueTree item ("Item" + key);
    item.setProperty ("name", name, nullptr);
    item.setProperty ("extension", "wav", nullptr);
    item.setProperty ("type", "file", nullptr);
    item.setProperty ("key", key, nullptr);
    item.setProperty ("parent_key", sourceDirKey, nullptr);
    item.setProperty ("channels", channels, nullptr);
    item.setProperty ("state", "arm", nullptr);
    // A mono capture uses only the left slot, so "right" is -1; with two or more channels left is
    // 0 and right is 1.
    item.setProperty ("right", channels == 1 ? -1 : 1, nullptr);
    item.setProperty ("left", 0, nullptr);

    // Without a "Source" directory the Item stays out of the tree, yet the capture is still queued
    // and armed and its key returned.
    if (source.isValid())
        source.appendChild (item, nullptr);

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        cfs.queues.capture.push_back ({ name, date, key, channels, (int) rate });
    }

    setLoaded (false);

    using E = msg_cfs_add_audio_from_playback;
    // CANCEL goes first to end whatever the controller still had under way; the reset then takes
    // the new channel count and rate before ARM.
    cfs.handleUploadPlaybackEvent (E::CANCEL);
    cfs.offlineReset (channels, channels, rate, true);
    cfs.handleUploadPlaybackEvent (E::ARM);

    return key;
}

// Marks the Item of the queue's head as capturing or as stopped. The entry stays queued in both
// cases: captureComplete or one of the cancels takes it out. With an empty queue, or when the Item
// is gone, nothing changes.
void CFSDir::updateCaptureItem (bool started, double sampleRate, juce::int64 wallClockMs)
{
    CaptureEntry head;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (cfs.queues.capture.empty())
            return;

        // A copy, so that the tree is changed after the lock is released.
        head = cfs.queues.capture.front();
    }

    auto item = findItemByKey (head.key);

    if (! item.isValid())
        return;

    if (started)
    {
        // Kept for the stop call, which subtracts it from its own wall-clock time to get the
        // duration.
        captureStartTimeMs = wallClockMs;
        item.setProperty ("state", "capture", nullptr);
        return;
    }

    // An estimate from the wall clock, until the server's directory gives the stored length.
    const auto perMs = (juce::int64) (sampleRate / 1000.0);
    // Milliseconds times whole samples per millisecond: at 48000 Hz perMs is 48, so 2500 ms gives
    // 120000 samples. A fraction is dropped, so 44100 Hz counts as 44 per millisecond.
    item.setProperty ("samples", (wallClockMs - captureStartTimeMs) * perMs, nullptr);
    item.setProperty ("start_sample", captureStartSample.load(), nullptr);
    item.setProperty ("sample_rate", sampleRate, nullptr);
    item.setProperty ("state", "capture calculating", nullptr);
}

// Reads and removes the oldest entry under one lock, so no other thread can change the queue in
// between. When the queue is empty it returns false and leaves `head` as it was.
bool CFSDir::popCaptureHead (CaptureEntry& head)
{
    const juce::ScopedLock sl (cfs.queues.lock);

    if (cfs.queues.capture.empty())
        return false;

    head = cfs.queues.capture.front();
    cfs.queues.capture.pop_front();
    return true;
}

// Acts on the queue's head, whatever its state; with nothing queued, no DISARM reaches the
// controller.
void CFSDir::cancelUploadFromPlayback()
{
    CaptureEntry head;

    if (! popCaptureHead (head))
        return;

    // The capture ends even when its Item is gone already.
    auto item = findItemByKey (head.key);

    if (item.isValid())
        item.getParent().removeChild (item, nullptr);

    cfs.handleUploadPlaybackEvent (msg_cfs_add_audio_from_playback::DISARM);
    log ("Offline, Cancel CFS upload from playback " + head.name);
}

// The state is checked before the pop, because popping first would lose the entry of a capture
// armed since. The Item stays in the tree; only its queue entry goes.
void CFSDir::captureComplete()
{
    log ("Offline, CFS Arm Capture active and complete");

    // The stream of a capture that was cancelled meanwhile is not announced: the queue's head may
    // already be a capture armed since, which has captured nothing yet.
    if (cfs.getPlaybackUploadState() != CFS::PlaybackUploadState::COMPLETING)
    {
        log ("Offline, CFS capture complete for no capture under way");
        return;
    }

    CaptureEntry head;

    if (! popCaptureHead (head))
        return;

    // The channel count is the one stored when the capture was armed, not the host's present one.
    sendAddCapturedFile (head.key, sourceDirKey, captureStartSample.load(), head.channels);
}

// Looks the entry up by key instead of taking the head, since another capture may be at the front
// by now. A key that is no longer queued ends here, so a repeated cancel shows no second message.
void CFSDir::dropCancelledCapture (const juce::String& itemKey)
{
    CaptureEntry dropped;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        auto& q = cfs.queues.capture;
        const auto entry = std::find_if (q.begin(), q.end(), [&] (const CaptureEntry& e) { return e.key == itemKey; });

        if (entry == q.end())
            return;

        // Copied before the erase, which invalidates the iterator; the name is still needed for
        // the log.
        dropped = *entry;
        q.erase (entry);
    }

    log ("Offline, CFS capture cancelled by the server " + dropped.name + " itemKey " + itemKey);

    if (auto item = findItemByKey (itemKey); item.isValid())
        item.getParent().removeChild (item, nullptr);

    sendActionMessage ("load failed - server");
}

void CFSDir::sendAddCapturedFile (const juce::String& itemKey, const juce::String& parentKey, juce::int64 startSample,
                                  int channels)
{
    log ("Offline, CFS Add Captured File to Directory");

    send (makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([&] (msg_cfs_add_audio_from_playback& m)
    {
        m.set_event (msg_cfs_add_audio_from_playback::CAPTURE);
        m.set_parent_dir (parentKey.toStdString());
        // The host's rate at the time of sending, cut to a whole number.
        m.set_sample_rate ((int) hostSampleRate.load());
        m.set_start_position (startSample);
        m.set_channels (channels);
        m.set_item_key (itemKey.toStdString());
    }));
}
