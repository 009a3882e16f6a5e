// The controller's frame: construction and destruction, the reset, the channels, the threads and
// the command messages.

#include "filestore/CFS.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"
#include "core/Sender.h"

#include <thread>

using namespace ClientAudio;

namespace
{
using tessivox::log;

juce::String nameOf (const std::string& name)
{
    return juce::String (name);
}
} // namespace

//==============================================================================
// One of the two upload threads: runs its body once. The body pauses through wait(), which
// notify() cuts short when the thread is asked to stop.
class CFS::WorkerThread : public juce::Thread
{
public:
    WorkerThread (const char* name, std::function<void()> work) : juce::Thread (name), body (std::move (work)) {}

    ~WorkerThread() override { waitForThreadToExit (-1); }

    void run() override { body(); }

private:
    std::function<void()> body;
};

//==============================================================================
CFS::CFS() = default;

CFS::~CFS()
{
    {
        const juce::ScopedLock slots (threadSlotLock);
        joinThread (playbackUploadThread, playbackStopFlag);
        joinThread (fileUploadThread, fileStopFlag);
    }

    {
        const juce::ScopedLock sl (channelLock);
        publishCaptureChannels ({});
        uploadChannels.clear();
        returnChannels.clear();
    }

    {
        const juce::ScopedLock wl (writerLock);
        processWriter.reset();
    }

    {
        const juce::ScopedLock dl (downloadLock);
        downloadWriter.reset();
    }

    setSender ({});
}

void CFS::setSender (std::shared_ptr<Sender> newSender)
{
    std::shared_ptr<Sender> previous;

    {
        const juce::SpinLock::ScopedLockType sl (senderLock);
        previous = std::exchange (sender, std::move (newSender));
    }

    // The previous one is released outside the lock: its last reference stops its thread.
}

std::shared_ptr<Sender> CFS::getSender() const
{
    const juce::SpinLock::ScopedLockType sl (senderLock);
    return sender;
}

bool CFS::isOfflineJobActive() const noexcept
{
    const auto process = offlineProcessState.load();
    const auto file = fileUploadState.load();

    return process == OfflineProcessState::LOADING || process == OfflineProcessState::PROCESSING
        || playbackUploadState.load() == PlaybackUploadState::CAPTURING || captureGate.load() == gateOpen
        || file == FileUploadState::UPLOADING || file == FileUploadState::CAPTURING;
}

bool CFS::isUploadThreadRunning() const
{
    const juce::ScopedLock slots (threadSlotLock);
    return (fileUploadThread != nullptr && fileUploadThread->isThreadRunning())
        || (playbackUploadThread != nullptr && playbackUploadThread->isThreadRunning());
}

//==============================================================================
void CFS::offlineReset (int numIn, int numOut, double sampleRate, bool force)
{
    // The file-upload thread seen at rest: a reset that is not forced stops only that one, never
    // one that an upload has started since the look.
    juce::uint64 fileThreadSeen = 0;

    if (! force)
    {
        const juce::ScopedLock machine (fileMachineLock);
        const auto playback = playbackUploadState.load();
        const auto file = fileUploadState.load();

        if (playback == PlaybackUploadState::CAPTURING || playback == PlaybackUploadState::COMPLETING
            || playback == PlaybackUploadState::CAPTURED
            || (file != FileUploadState::DISCONNECTED && file != FileUploadState::IDLE))
            return;

        const juce::ScopedLock slots (threadSlotLock);
        fileThreadSeen = fileUploadThreadStarts;
    }

    {
        const juce::ScopedLock slots (threadSlotLock);
        joinThread (playbackUploadThread, playbackStopFlag);

        if (force || fileUploadThreadStarts == fileThreadSeen)
            joinThread (fileUploadThread, fileStopFlag);
    }

    // The look above was taken without the upload machine's lock: a file upload that began since
    // has made its channels for its own file, and keeps them.
    const juce::ScopedLock machine (fileMachineLock);

    if (! force && fileUploadState.load() != FileUploadState::DISCONNECTED && fileUploadState.load() != FileUploadState::IDLE)
        return;

    const juce::ScopedLock sl (channelLock);

    log ("offline, reset, state: " + nameOf (offline_process_state_Name (offlineProcessState.load()))
         + ", numInputChannels: " + juce::String (numIn) + ", numOutputChannels: " + juce::String (numOut));

    uploadSampleRate = sampleRate;
    numInputChannels = numIn;
    numOutputChannels = numOut;

    if (playbackUploadState.load() == PlaybackUploadState::ARMED)
        log ("offline, reset, ARMED state leave outChans Unchanged");
    else
        emptyUploadChannels();
}

//==============================================================================
void CFS::createUploadChannels (int ringSamples, int encodeSamples)
{
    const juce::ScopedLock sl (channelLock);

    emptyUploadChannels();

    const auto rate = uploadSampleRate.load();
    const int count = numInputChannels.load();

    for (int i = 0; i < count; ++i)
        uploadChannels.push_back (std::make_shared<CFSChanOut> (rate, ringSamples, encodeSamples));
}

void CFS::emptyUploadChannels()
{
    const juce::ScopedLock sl (channelLock);
    publishCaptureChannels ({});
    uploadChannels.clear();
}

std::vector<std::shared_ptr<CFSChanOut>> CFS::getUploadChannels() const
{
    const juce::ScopedLock sl (channelLock);
    return uploadChannels;
}

void CFS::createDownlinkChannels()
{
    const juce::ScopedLock sl (channelLock);

    returnChannels.clear();

    // One return channel per channel of the result (a mono bounce returns one).
    const auto rate = processSampleRate.load();
    const int count = processChannels.load();

    for (int i = 0; i < count; ++i)
        returnChannels.push_back (std::make_shared<CFSChanIn> (rate));
}

// [under channelLock] The audio thread reads the set through a plain pointer: a set it may be
// using is released only after it has left captureBlock.
void CFS::publishCaptureChannels (std::shared_ptr<CaptureChannels> set)
{
    audioCaptureChannels.store (set.get());

    while (audioCaptureUsers.load() != 0)
        std::this_thread::yield();

    captureChannels = std::move (set);
}

CFS::UploadProgress CFS::getUploadProgress() const
{
    const juce::ScopedLock sl (channelLock);
    UploadProgress progress;

    if (! uploadChannels.empty())
    {
        const auto& first = *uploadChannels.front();
        progress.hasChannel = true;
        progress.encoded = first.samplesEncoded.load();
        progress.expected = first.expectedSamples.load();
        progress.pushed = first.samplesPushed.load();
    }

    return progress;
}

//==============================================================================
// [under threadSlotLock]
void CFS::startThread (std::unique_ptr<WorkerThread>& slot, std::atomic<bool>& stopFlag, const char* name,
                       std::function<void()> body)
{
    // A slot is refilled only once its previous thread has ended and been waited for; only then
    // is the stop flag that may still be telling it to stop cleared for the new one.
    if (slot != nullptr)
        slot->waitForThreadToExit (-1);

    stopFlag = false;
    slot = std::make_unique<WorkerThread> (name, std::move (body));

    if (! slot->startThread())
        log ("CFS, could not start thread " + juce::String (name));
}

// [under threadSlotLock] Asks the thread to stop, waits for it and empties the slot.
void CFS::joinThread (std::unique_ptr<WorkerThread>& slot, std::atomic<bool>& stopFlag)
{
    if (slot == nullptr)
        return;

    stopFlag = true;
    slot->notify();
    slot->waitForThreadToExit (-1);
    slot.reset();
    stopFlag = false;
}

void CFS::wakePlaybackThread()
{
    const juce::ScopedLock slots (threadSlotLock);

    if (playbackUploadThread != nullptr)
        playbackUploadThread->notify();
}

//==============================================================================
void CFS::send (std::shared_ptr<msg_base> message, bool direct)
{
    const auto current = getSender();

    if (current == nullptr)
        return;

    if (direct)
    {
        current->sendNow (std::move (message));
        return;
    }

    try
    {
        current->push (std::move (message));
    }
    catch (const std::exception& e)
    {
        log ("CFS, " + juce::String (e.what()));
    }
}

void CFS::broadcast (const juce::String& text)
{
    sendActionMessage (text);

    std::function<void (const juce::String&)> hook;

    {
        const juce::SpinLock::ScopedLockType sl (hookLock);
        hook = broadcastHook;
    }

    if (hook)
        hook (text);
}

void CFS::logStray (Stray kind, const juce::String& text)
{
    const auto bit = 1u << (unsigned int) kind;

    if ((straysLogged.fetch_or (bit) & bit) == 0)
        log (text + " (further ones are not logged)");
}

void CFS::setBroadcastHookForTests (std::function<void (const juce::String&)> hook)
{
    const juce::SpinLock::ScopedLockType sl (hookLock);
    broadcastHook = std::move (hook);
}

void CFS::sendOfflineCmd (msg_offline::offline_cmd cmd, bool direct)
{
    log ("Offline, CFS send cmd: " + juce::String ((int) cmd));

    auto message = makeMessage<OFFLINE> ([&] (msg_offline& offline)
    {
        offline.set_cmd (cmd);

        if (cmd == msg_offline::CANCEL)
        {
            log ("Offline, CFS sending cancel");
        }
        else if (cmd == msg_offline::START_CAPTURING)
        {
            offline.set_capture_rate ((int) uploadSampleRate.load());
        }
        else if (cmd == msg_offline::START_PROCESSING)
        {
            offline.set_process_rate ((int) processSampleRate.load());
            offline.set_mode ((channel_mode) channelFormat.load());
            offline.set_to_file (storeLocally.load());
        }
        else if (cmd != msg_offline::STOP_CAPTURING)
        {
            log ("CFS, Invalid offline Command: " + juce::String ((int) cmd));
        }
    });

    send (std::move (message), direct);
}

void CFS::sendAddAudioFromFileEvent (file_upload_event event, juce::int64 totalSamples)
{
    send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([&] (msg_cfs_add_audio_from_file& m)
    {
        m.set_event (event);
        m.set_upload_rate ((int) uploadSampleRate.load());
        m.set_parent_dir ("0");
        m.set_filename ("filename");
        m.set_date ("0");
        m.set_total_samples (totalSamples);
        m.set_extention ("wav");
        m.set_sample_rate (96000);
        m.set_channels (2);
    }), true);
}

void CFS::sendAddAudioFromPlaybackEvent (playback_upload_event event)
{
    log ("Offline, CFS Send Add Audio From Playback " + juce::String ((int) event));

    send (makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([&] (msg_cfs_add_audio_from_playback& m)
    {
        m.set_event (event);
        m.set_sample_rate ((int) uploadSampleRate.load());
        m.set_start_position (0);
        m.set_channels (2);
    }), true);
}

void CFS::sendDownlinkPlayback (msg_cfs_dl_playback::playback_cmd cmd, juce::int64 position)
{
    log ("Offline, CFS Send Downlink Playback " + juce::String ((int) cmd));

    // Written at once, before whatever audio is still queued; one after the other, a start and the
    // stop that follows it never change places.
    send (makeMessage<CFS_DL_PLAYBACK> ([&] (msg_cfs_dl_playback& m)
    {
        m.set_cmd (cmd);
        m.set_position (position);
    }), true);
}

void CFS::setDLModeActive (bool active)
{
    log ("Offline, CFS set DLModeActive " + juce::String (active ? 1 : 0));
    dlModeActive = active;
}

//==============================================================================
void CFS::abandonTransfers()
{
    // The next link logs its own strays.
    straysLogged = 0;

    // The threads see the machines' DISCONNECT and end by themselves; the next reset (or the
    // destructor) waits for them. Open writers go at once, with their temporary files.
    playbackStopFlag = true;
    fileStopFlag = true;

    {
        const juce::ScopedLock slots (threadSlotLock);

        if (fileUploadThread != nullptr)
            fileUploadThread->notify();

        if (playbackUploadThread != nullptr)
            playbackUploadThread->notify();
    }

    {
        const juce::ScopedLock sl (channelLock);
        returnChannels.clear();

        const juce::ScopedLock wl (writerLock);
        processWriter.reset();
    }

    stopDownload();
}
