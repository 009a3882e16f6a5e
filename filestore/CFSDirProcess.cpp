// Bounces: the result Item in "Recorder", the process queue, the server's progress, and cancels.
//
// One bounce runs at a time. A bounce started while another is queued or running is refused, so
// it can never run over the first; bounces meant to run one after the other are queued, each
// with its own source and settings, and start when their turn comes: the server loads the source
// into channel 0, reports it loaded, and processing starts.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/Constants.h"
#include "core/LogLine.h"
#include "filestore/LocalFileNames.h"

using namespace ClientAudio;
using namespace filestore;

namespace
{
using tessivox::log;

// These pauses block the calling thread: starting one entry takes at least 50 ms after the
// placeholder and 100 + 50 + 50 ms in the preamble, 250 ms in all.
constexpr int placeholderPauseMs = 50;
constexpr int cancelPreambleMs = 100, loadStartPauseMs = 50, loadStopPauseMs = 50;
constexpr int restartPauseMs = 50;
} // namespace

//==============================================================================
int CFSDir::countNamesContaining (const juce::String& text) const
{
    // Counts every Recorder name with the text anywhere in it, so "Vox" matches "Old Vox_B1" as
    // well as "Vox_B1". The name builders add one to this count for the number of a new result.
    int count = 0;

    for (const auto& child : getRecorderDir())
        if (child.hasProperty ("name") && child["name"].toString().contains (text))
            ++count;

    return count;
}

// The name comes from the file on channel 0, and is empty if there is none. With one Recorder name
// containing "Vox", a bounce of "Vox" becomes "Vox_B2"; a first summing bounce becomes
// "SUMMING_B1".
juce::String CFSDir::makeResultName (bool summing, bool withExtension) const
{
    const auto left = findItem ("left", 0, false);

    if (! left.isValid())
        return {};

    const auto base = summing ? juce::String ("SUMMING_") : left["name"].toString();
    const auto name = (summing ? juce::String ("SUMMING_B") : base + "_B") + juce::String (countNamesContaining (base) + 1);

    return withExtension ? name + ".wav" : name;
}

// Without a file on channel 0 there is no name, and the caller gets a default juce::File instead
// of a path.
juce::File CFSDir::makeResultFile (const juce::File& folder, bool summing) const
{
    const auto name = makeResultName (summing, false);
    return name.isEmpty() ? juce::File() : wavFileIn (folder, name);
}

// Adds the Item to the tree before the entry joins the queue, since processNext drops an entry
// whose Item it cannot find. Names must be made before this call, or the new Item would count
// towards its own number.
juce::String CFSDir::makeResultItem (const juce::String& name, int sampleRate, int channels, int bits, ProcessEntry entry)
{
    juce::ValueTree item ("Item" + entry.key);
    item.setProperty ("type", "file", nullptr);
    item.setProperty ("state", "processing", nullptr);
    item.setProperty ("name", name, nullptr);
    item.setProperty ("date", juce::Time::getCurrentTime().toString (true, true, false, false), nullptr);
    item.setProperty ("extension", "wav", nullptr);
    item.setProperty ("key", entry.key, nullptr);
    item.setProperty ("sample_rate", sampleRate, nullptr);
    item.setProperty ("channels", channels, nullptr);
    item.setProperty ("parent_key", recorderDirKey, nullptr);
    item.setProperty ("left", -1, nullptr);
    item.setProperty ("right", -1, nullptr);
    item.setProperty ("bps", bits, nullptr);

    // Index 0 puts the newest result at the top of the directory.
    if (auto recorder = getRecorderDir(); recorder.isValid())
        recorder.addChild (item, 0, nullptr);

    const juce::ScopedLock sl (cfs.queues.lock);
    cfs.queues.process.push_back (std::move (entry));
    // The entry has been moved from, so its key is read back from the queue; under the same lock
    // the last element is still this one.
    return cfs.queues.process.back().key;
}

void CFSDir::sendPlaceholderFile (const ProcessEntry& entry)
{
    log ("Offline, CFS Send Placeholder File: " + entry.name);

    // Depths other than 16, 24 and 32 are announced as 24, so 20 is sent as 24. This concerns the
    // placeholder message only; the entry keeps the depth that was asked for.
    const int bits = entry.bitDepth == 16 || entry.bitDepth == 24 || entry.bitDepth == 32 ? entry.bitDepth : 24;

    send (makeMessage<CFS_PLACEHOLDER_FILE> ([&] (msg_cfs_placeholder_file& m)
    {
        m.set_filename (entry.name.toStdString());
        m.set_channels (entry.channels);
        m.set_sample_rate (entry.sampleRate);
        m.set_item_key (entry.key.toStdString());
        m.set_format (entry.tailMs);   // field 5 carries the tail in milliseconds
        m.set_bits (bits);
    }));
}

// The result's own safe name in a folder (makeResultFile): a path joined from the server's names,
// which may have led anywhere, is refused and the user told.
bool CFSDir::isResultTarget (const juce::File& target, const juce::String& resultName)
{
    // The expected file name is built with wavFileIn, as makeResultFile does, so a name which that
    // helper alters still compares equal. For queueOfflineProcess, which builds its target the
    // same way, the result depends on isAcceptableTarget alone.
    if (isAcceptableTarget (target) && target.getFileName() == wavFileIn (target.getParentDirectory(), resultName).getFileName())
        return true;

    log ("Offline, CFS bounce refused - not the result's own name in an existing folder: " + target.getFullPathName());
    sendActionMessage ("local file location unwritable - process");
    return false;
}

// Brings the machine back from whatever it was doing with a cancel, then takes it through a load.
// This comes before the source is requested, because diskLoadComplete starts a bounce only if the
// state is CAPTURED when the report arrives. The cancel would hit a running bounce, so only the
// head entry may come through here.
void CFSDir::runProcessPreamble()
{
    cfs.handleOfflineProcessEvent (offline_process_event::CANCEL_EVENT);
    juce::Thread::sleep (cancelPreambleMs);
    cfs.handleOfflineProcessEvent (offline_process_event::LOAD_START);
    juce::Thread::sleep (loadStartPauseMs);
    cfs.handleOfflineProcessEvent (offline_process_event::LOAD_STOP);
    juce::Thread::sleep (loadStopPauseMs);
}

// Stored as "yes" or "no" text on the source directory. It is "yes" from the request for a
// bounce's source onwards and goes to "no" when processNext finds the queue empty.
void CFSDir::setProcessingActive (bool active)
{
    getSourceDir().setProperty ("processing_active", active ? "yes" : "no", nullptr);
}

//==============================================================================
juce::String CFSDir::startSingleOfflineProcess (int sampleRate, bool mono, bool summing, int tailMs, int bitsPerSample,
                                                std::shared_ptr<juce::File> target)
{
    {
        const juce::ScopedLock sl (cfs.queues.lock);

        // A single bounce works on what is loaded now, so it cannot wait behind another. An empty
        // key tells the caller that it was refused.
        if (! cfs.queues.process.empty())
        {
            log ("Offline, CFS bounce refused - a bounce is queued or running");
            return {};
        }
    }

    if (cfs.getOfflineProcessState() == CFS::OfflineProcessState::DISCONNECTED)
    {
        log ("Offline, CFS bounce refused - not connected");
        return {};
    }

    const auto left = getLeftSlotItem();

    if (! left.isValid())
    {
        log ("Offline, CFS no files loaded for offline processing");
        return {};
    }

    // Made before the Item exists, so that the count behind the number leaves this result out, and
    // before the target check, which compares against it.
    const auto name = makeResultName (summing, false);

    if (target != nullptr && ! isResultTarget (*target, name))
        return {};

    // The sourceKey stays empty, which stands for a source that is already in its channels;
    // diskLoadComplete and processNext both accept an empty key without looking for a file.
    ProcessEntry entry;
    entry.key = drawKey();
    entry.name = name;
    entry.sampleRate = sampleRate;
    // Mono gives one channel with format 0. Otherwise the source's own count is used with format
    // 1, so a one-channel source bounced without mono has 1 channel and format 1.
    entry.channels = mono ? 1 : (int) left["channels"];
    entry.channelFormat = mono ? 0 : 1;
    entry.bitDepth = bitsPerSample;
    entry.tailMs = tailMs;
    entry.targetFile = std::move (target);

    const auto key = makeResultItem (entry.name, sampleRate, entry.channels, bitsPerSample, entry);
    startEntry (entry, true);
    log ("Offline, CFS Start Single Offline Proccess");
    return key;
}

juce::String CFSDir::queueOfflineProcess (const juce::String& sourceKey, int sampleRate, bool mono, bool summing,
                                          int tailMs, int bitsPerSample, const juce::File& folder)
{
    if (cfs.getOfflineProcessState() == CFS::OfflineProcessState::DISCONNECTED)
    {
        log ("Offline, CFS bounce refused - not connected");
        return {};
    }

    const auto source = findItemByKey (sourceKey);

    // The server has to load the source itself, so a directory or a file that is still being
    // uploaded cannot be used.
    if (! source.isValid() || source["type"].toString() != "file" || isQueuedForUpload (sourceKey))
    {
        log ("Offline, CFS bounce refused - no stored file with itemKey " + sourceKey);
        return {};
    }

    // Numbered as in makeResultName, but from the named source, which need not be on channel 0. A
    // waiting result already has its Item in Recorder, so queueing "Vox" twice with an empty
    // Recorder gives "Vox_B1" and "Vox_B2".
    const auto base = summing ? juce::String ("SUMMING_") : source["name"].toString();
    const auto name = (summing ? juce::String ("SUMMING_B") : base + "_B") + juce::String (countNamesContaining (base) + 1);

    std::shared_ptr<juce::File> target;

    // A default folder means that no local file is wanted: the target stays null and the check is
    // skipped.
    if (folder != juce::File())
    {
        target = std::make_shared<juce::File> (wavFileIn (folder, name));

        if (! isResultTarget (*target, name))
            return {};
    }

    ProcessEntry entry;
    entry.key = drawKey();
    entry.name = name;
    entry.sourceKey = sourceKey;
    entry.sampleRate = sampleRate;
    entry.channels = mono ? 1 : (int) source["channels"];
    entry.channelFormat = mono ? 0 : 1;
    entry.bitDepth = bitsPerSample;
    entry.tailMs = tailMs;
    entry.targetFile = std::move (target);

    const auto key = makeResultItem (entry.name, sampleRate, entry.channels, bitsPerSample, entry);

    bool alone = false;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        // The entry is already in the queue, so a size of 1 means that nothing is ahead of it and
        // it can start now. Otherwise processNext starts it when its turn comes.
        alone = cfs.queues.process.size() == 1;
    }

    log ("Offline, CFS queued offline process " + entry.name + " for itemKey " + sourceKey);

    if (alone)
        startEntry (entry, false);
    else
        findItemByKey (key).setProperty ("state", "process queue", nullptr);

    return key;
}

// Sends the head entry to the server: its result file, the machine readied, its settings; then
// processing starts at once (its source is loaded already) or once the server has loaded it.
void CFSDir::startEntry (ProcessEntry entry, bool alreadyLoaded)
{
    {
        const juce::ScopedLock sl (cfs.queues.lock);

        // The parameter is a copy, so the flag has to be set on the queue's own entry. It is set
        // before anything is sent, because diskLoadComplete ignores a source's report for an entry
        // that has not started.
        if (! cfs.queues.process.empty() && cfs.queues.process.front().key == entry.key)
            cfs.queues.process.front().started = true;
    }

    sendPlaceholderFile (entry);
    juce::Thread::sleep (placeholderPauseMs);
    runProcessPreamble();

    CFS::ProcessSettings settings;
    settings.sampleRate = entry.sampleRate;
    settings.channelFormat = entry.channelFormat;
    settings.channels = entry.channels;
    settings.bitDepth = entry.bitDepth;
    settings.targetFile = entry.targetFile;
    cfs.setProcessSettings (settings);

    if (alreadyLoaded)
    {
        // This text only reaches the log line in startProcess; no file is looked up by it.
        startProcess ("DEADBEEF");
        return;
    }

    // The source goes to channel 0 directly, not through the load queue. Processing begins when
    // diskLoadComplete sees a report with this sourceKey.
    sendLoadStart (entry.sourceKey, 0, 1);
    setProcessingActive (true);
}

void CFSDir::startProcess (const juce::String& fileKey)
{
    {
        const juce::ScopedLock sl (cfs.queues.lock);

        // The bounce may have been cancelled while its source was loading; then there is nothing
        // to start.
        if (cfs.queues.process.empty())
        {
            log ("Process Error - no process in the queue");
            return;
        }

        // Set before the machine is told to start, so that a second load report for the same
        // source does not start the bounce again.
        cfs.queues.process.front().processing = true;
    }

    log ("Offline, CFS Start Offline Proccess for file key " + fileKey);
    remarkQueuedItems();
    cfs.handleOfflineProcessEvent (offline_process_event::START_PROCESSING_EVENT);
    setProcessingActive (true);
}

// Starts the entry at the head without removing it, so callers must first take off the one that
// has ended. The loop runs on only past entries that cannot start.
void CFSDir::processNext()
{
    for (;;)
    {
        ProcessEntry head;
        bool empty = true;

        {
            const juce::ScopedLock sl (cfs.queues.lock);

            if (! cfs.queues.process.empty())
            {
                head = cfs.queues.process.front();
                empty = false;
            }
        }

        if (empty)
        {
            log ("Offline, CFS process queue empty");
            sendActionMessage ("processing stop");
            setProcessingActive (false);
            return;
        }

        log ("Offline, CFS start offline processing for key " + head.key + " file " + head.name);

        // Both ends must still exist: the Item that shows the result and the source file, unless
        // the entry names no source.
        if (auto item = findItemByKey (head.key); item.isValid() && (head.sourceKey.isEmpty() || findItemByKey (head.sourceKey).isValid()))
        {
            item.setProperty ("state", "processing", nullptr);
            startEntry (head, false);
            return;
        }

        // Its result or its source is gone: the entry goes, and the next one starts.
        log ("Offline, CFS process dropped, itemKey " + head.key);

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            auto& q = cfs.queues.process;

            // The lock was free during the lookups, so the head is compared again before it is
            // removed.
            if (! q.empty() && q.front().key == head.key)
                q.pop_front();
        }

        // If only the source is gone, the result's Item is still in the tree and would stay there
        // with no bounce behind it.
        if (auto item = findItemByKey (head.key); item.isValid())
            item.getParent().removeChild (item, nullptr);

        sendActionMessage ("load failed - missing");
    }
}

// The hub's "cfs processing complete": the head is done, the next one starts.
void CFSDir::processComplete()
{
    ProcessEntry head;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        log ("Offline, CFS process queue size " + juce::String ((int) cfs.queues.process.size()));

        // The queue may have been emptied by a cancel or a lost link before this message was
        // handled.
        if (cfs.queues.process.empty())
            return;

        head = cfs.queues.process.front();
        cfs.queues.process.pop_front();
    }

    log ("Offline, CFS offline processing complete for file " + head.name);
    processNext();
}

void CFSDir::handleProcessComplete (const msg_cfs_process_complete& message)
{
    const int percent = message.percent();

    if (getQueueSizes().process == 0)
        cfs.logStray (CFS::Stray::processProgress, "Offline, CFS process progress " + juce::String (percent)
                                                       + " with no bounce queued");

    // The note is taken only at 100 percent or more, and its answer decides whether the completion
    // is announced, so a repeated final report does not by itself take another entry off the
    // queue.
    const bool complete = percent >= 100 && cfs.noteProcessReportedComplete();

    // Handed over before the completion is announced: showProcessProgress marks the entry at the
    // head, and processComplete removes it. The other way round, the final 100 percent could land
    // on the next bounce.
    onMessageThread ([percent] (CFSDir& directory) { directory.showProcessProgress (percent); });

    if (complete)
        sendActionMessage ("cfs processing complete");
}

void CFSDir::showProcessProgress (int percent)
{
    juce::String key;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (cfs.queues.process.empty())
            return;

        key = cfs.queues.process.front().key;
    }

    auto item = findItemByKey (key);

    if (! item.isValid())
        return;

    // The server's whole percent becomes a fraction, 37 giving 0.37.
    item.setProperty ("percentage", (double) ((float) percent / 100.0f), nullptr);

    if (percent >= 100)
        item.setProperty ("state", "processed", nullptr);
}

// Copies the head's key and leaves the removal to cancelProcess. If that bounce ends in between,
// its key no longer matches and the next one is not cancelled in its place.
void CFSDir::cancelCurrentProcess()
{
    juce::String key;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (cfs.queues.process.empty())
            return;

        key = cfs.queues.process.front().key;
    }

    cancelProcess (key);
}

void CFSDir::cancelProcess (const juce::String& itemKey)
{
    auto item = findItemByKey (itemKey);

    // A missing Item is only logged; the queue is still searched, so that the entry does not stay
    // behind.
    if (! item.isValid())
        log ("Offline, CFS Cancel Process - ERROR invalid itemKey " + itemKey);
    else
        log ("Offline, Cancel Processing of File " + item["name"].toString() + " Key " + itemKey);

    bool found = false, wasActive = false;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        auto& q = cfs.queues.process;

        if (q.empty())
        {
            log ("Offline, CFS Cancel Process ERROR queue size 0");
            return;
        }

        // After an erase the index stays, because the next entry has moved into that place.
        // Position 0 is the bounce under way: with A, B queued, cancelling A sets wasActive, while
        // cancelling B leaves A running.
        for (size_t i = 0; i < q.size();)
        {
            log ("Offline, CFS compare info.key " + q[i].key + " to selected key " + itemKey);

            if (q[i].key != itemKey)
            {
                ++i;
                continue;
            }

            log ("Offline, CFS found process file to REMOVE - key " + itemKey);
            found = true;
            wasActive = wasActive || i == 0;
            q.erase (q.begin() + (std::ptrdiff_t) i);
        }
    }

    if (found && item.isValid())
        item.getParent().removeChild (item, nullptr);

    // Only the head has reached the machine, so only its removal sends a cancel and starts the
    // next entry. If none is left, processNext reports "processing stop".
    if (wasActive)
    {
        log ("Offline, CFS removing active process");
        cfs.handleOfflineProcessEvent (offline_process_event::CANCEL_EVENT);
        log ("Offline, CFS initiate next offline process");
        juce::Thread::sleep (restartPauseMs);
        processNext();
    }

    log ("Offline, CFS Size of Process Queue is " + juce::String (getQueueSizes().process));
}
