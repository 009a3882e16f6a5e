// The directory's event hub, which moves the work on as the file store's parts report, the loss
// of the link, and the host's transport changes that the audio thread passed on.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"

using namespace ClientAudio;
using namespace filestore;

namespace
{
using tessivox::log;

} // namespace

void CFSDir::actionListenerCallback (const juce::String& text)
{
    const auto keyAfter = [&text] (const char* words)
    {
        const auto marker = juce::String (words) + " ";
        const int at = text.indexOf (marker);
        return at < 0 ? juce::String() : text.substring (at + marker.length());
    };

    if (text == "server connected")
    {
        send (makeTypeOnly<CFS_OPEN>());
    }
    else if (text == "update upload progress")
    {
        updateUploadProgress();
    }
    else if (text == "refresh directory")
    {
        applyDisplayInfo();
    }
    else if (text == "cfs upload complete")
    {
        uploadComplete();
    }
    else if (text == "cfs disk write complete - upload")
    {
        uploadWriteComplete();
    }
    else if (text == "cfs upload cancelled" || text == "cfs check upload queue")
    {
        log ("Offline, CFS upload cancelled");
        checkUploadQueue (false);
    }
    else if (text == "cfs upload failed")
    {
        uploadFailed();
    }
    else if (text == "cfs upload from playback complete")
    {
        captureComplete();
    }
    else if (text == "CFS cancel arm capture - count")
    {
        cancelUploadFromPlayback();
        sendActionMessage ("cancel arm capture - count");
    }
    else if (text.startsWith ("CFS capture cancelled"))
    {
        dropCancelledCapture (keyAfter ("CFS capture cancelled"));
    }
    else if (text == "CFS capture dropped samples")
    {
        cancelUploadFromPlayback();
        sendActionMessage ("capture dropped samples");
    }
    else if (text == "cfs download complete")
    {
        downloadComplete();
    }
    else if (text.contains (downloadUnwritableText))
    {
        downloadFailed (keyAfter (downloadUnwritableText), "local file location unwritable - download");
    }
    else if (text.contains (downloadWriteFailedText))
    {
        downloadFailed (keyAfter (downloadWriteFailedText), "local file write failed - download");
    }
    else if (text.startsWith (downloadFailedText))
    {
        downloadFailed (text.fromFirstOccurrenceOf (downloadFailedText, false, false), "download failed - server");
    }
    else if (text == "cfs disk write complete - playback")
    {
        setLoaded (true);
    }
    else if (text.contains ("cfs disk load complete - process"))
    {
        const auto key = keyAfter ("cfs disk load complete - process");
        log ("Offline, CFS file load complete for key " + key);
        diskLoadComplete (key);
    }
    else if (text == "cfs processing complete")
    {
        processComplete();
    }
    else if (text == "CFS process file location unwritable")
    {
        cancelCurrentProcess();
        sendActionMessage ("local file location unwritable - process");
    }
    else if (text == "CFS process file write failed")
    {
        // A result that failed while the server still works is stopped; one that failed as it
        // completed stays complete on the server, only the local copy is missing.
        if (cfs.getOfflineProcessState() == CFS::OfflineProcessState::PROCESSING)
            cancelCurrentProcess();

        sendActionMessage ("local file write failed - process");
    }
}

// The server has loaded a file into its channels. While the process queue holds a bounce, the
// report is the bounce's (the load queue is left alone): processing starts, once, for a bounce
// that is ready for it (one that waits for its own source, on that source's report). A report
// that names the active load of the load queue is that load's in any case.
void CFSDir::diskLoadComplete (const juce::String& key)
{
    bool bounceQueued = false, ready = false, isActiveLoad = false;
    juce::String sourceKey;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        const auto& q = cfs.queues;

        if (! q.process.empty())
        {
            const auto& head = q.process.front();
            bounceQueued = true;
            sourceKey = head.sourceKey;
            ready = head.started && ! head.processing && (sourceKey.isEmpty() || sourceKey == key);
        }

        isActiveLoad = ! q.load.empty() && q.load.front().key == key;
    }

    if (! bounceQueued)
    {
        loadComplete (key);
        return;
    }

    if (ready && cfs.getOfflineProcessState() == CFS::OfflineProcessState::CAPTURED)
        startProcess (key);
    else if (! isActiveLoad)
        log ("Offline, CFS load complete for the bounce under way, itemKey " + key);

    if (isActiveLoad && key != sourceKey)
        loadComplete (key);
}

//==============================================================================
void CFSDir::connectionLost()
{
    log ("Offline, CFS connection lost");

    bool uploads = false, processes = false, capture = false;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        auto& q = cfs.queues;

        uploads = ! q.upload.empty();
        processes = ! q.process.empty();
        capture = ! q.capture.empty();

        q.upload.clear();
        q.load.clear();
        q.waveform.clear();
        q.download.clear();
        q.capture.clear();
        q.process.clear();
    }

    // The machines hear of the cancels their queues would have sent (the server hears nothing:
    // the link is gone), then of the loss.
    if (uploads)
        cfs.handleUploadFileEvent (msg_cfs_add_audio_from_file::CANCEL, 0);

    cfs.handleUploadFileEvent (msg_cfs_add_audio_from_file::DISCONNECT, 0);

    if (processes)
        cfs.handleOfflineProcessEvent (offline_process_event::CANCEL_EVENT);

    cfs.handleOfflineProcessEvent (offline_process_event::DISCONNECT);

    if (capture)
        cfs.handleUploadPlaybackEvent (msg_cfs_add_audio_from_playback::DISARM);

    cfs.handleUploadPlaybackEvent (msg_cfs_add_audio_from_playback::DISCONNECT);

    cfs.abandonTransfers();

    {
        const juce::ScopedLock sl (textLock);
        directoryText = xmlHeaderText;
    }

    // The tree is the message thread's: it goes back to its empty directories there.
    onMessageThread ([] (CFSDir& directory)
    {
        directory.resetTree();
        directory.refreshLeftSlot();
    });
}

void CFSDir::handleHostCommand (const HostCommand& command)
{
    using E = msg_cfs_add_audio_from_playback;

    switch (command.kind)
    {
        case HostCommand::captureStarted:
        {
            const auto when = command.wallClockMs;
            onMessageThread ([when] (CFSDir& d) { d.updateCaptureItem (true, 96000.0, when); });
            cfs.handleUploadPlaybackEvent (E::START_PB);
            break;
        }

        case HostCommand::captureStopped:
        {
            const auto when = command.wallClockMs;
            const auto rate = command.sampleRate;
            onMessageThread ([when, rate] (CFSDir& d) { d.updateCaptureItem (false, rate, when); });
            cfs.handleUploadPlaybackEvent (E::STOP_PB);
            break;
        }

        case HostCommand::captureChannelMismatch:
            cfs.handleUploadPlaybackEvent (E::CANCEL);
            cfs.sendActionMessage ("CFS cancel arm capture - count");
            break;

        case HostCommand::captureDropped:
            log ("Offline, CFS capture lost samples: " + juce::String (cfs.getCaptureSamplesDropped()) + " in all");
            cfs.handleUploadPlaybackEvent (E::CANCEL);
            cfs.sendActionMessage ("CFS capture dropped samples");
            break;

        case HostCommand::serverPlaybackStart:
            cfs.sendDownlinkPlayback (msg_cfs_dl_playback::START, command.position);
            break;

        case HostCommand::serverPlaybackStop:
            cfs.sendDownlinkPlayback (msg_cfs_dl_playback::STOP, 0);
            break;

        default:
            break;
    }
}
