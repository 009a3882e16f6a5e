#include "filestore/CFS.h"

#include "core/Sender.h"

using namespace ClientAudio;

namespace
{
void log (const juce::String& text)
{
    juce::Logger::writeToLog (" " + text);
}

juce::String nameOf (const std::string& name)
{
    return juce::String (name);
}
} // namespace

void CFS::setHostFormat (double rate, int inputs, int outputs, juce::int64 playStart) noexcept
{
    hostRate = rate;
    numInputs = inputs;
    numOutputs = outputs;
    playStartSample = playStart;
}

void CFS::setSender (std::shared_ptr<Sender> newSender)
{
    std::shared_ptr<Sender> previous;

    {
        const juce::ScopedLock sl (lock);
        previous = std::exchange (sender, std::move (newSender));
    }

    // The previous one is released outside the lock: its last reference stops its thread.
}

bool CFS::isOfflineJobActive() const noexcept
{
    const auto process = offlineProcessState.load();
    const auto playback = playbackUploadState.load();
    const auto file = fileUploadState.load();

    return process == offline_process_state::LOADING || process == offline_process_state::PROCESSING
        || playback == playback_upload_state::CAPTURING
        || file == file_upload_state::UPLOADING || file == file_upload_state::CAPTURING;
}

//==============================================================================
void CFS::handleOfflineProcessEvent (offline_process_event event)
{
    const juce::ScopedLock sl (lock);
    const auto state = offlineProcessState.load();

    log ("Offline, CFS Offline Process SM in state " + nameOf (offline_process_state_Name (state))
         + " received event: " + nameOf (offline_process_event_Name (event)));

    if (event == offline_process_event::DISCONNECT)
    {
        offlineProcessState = offline_process_state::DISCONNECTED;
        return;
    }

    if (state == offline_process_state::DISCONNECTED && event == offline_process_event::CONNECT)
    {
        sendActionMessage ("offline connected");
        offlineProcessState = offline_process_state::IDLE;
    }

    log ("Offline, CFS Offilne Process SM new state " + nameOf (offline_process_state_Name (offlineProcessState.load())));
}

void CFS::handleUploadFileEvent (file_upload_event event, juce::int64)
{
    const juce::ScopedLock sl (lock);
    const auto state = fileUploadState.load();

    log ("Offline, CFS Upload File SM in state " + nameOf (file_upload_state_Name (state))
         + " received event: " + nameOf (file_upload_event_Name (event)));

    if (event == msg_cfs_add_audio_from_file::DISCONNECT)
    {
        fileUploadState = file_upload_state::DISCONNECTED;
        return;
    }

    if (state == file_upload_state::DISCONNECTED)
    {
        if (event == msg_cfs_add_audio_from_file::CONNECT)
            fileUploadState = file_upload_state::IDLE;
        else
            log ("cfs action but not connected");
    }

    log ("Offline, CFS Upload From File new state: " + nameOf (file_upload_state_Name (fileUploadState.load())));
}

void CFS::handleUploadPlaybackEvent (playback_upload_event event)
{
    const juce::ScopedLock sl (lock);
    const auto state = playbackUploadState.load();

    log ("Offline, CFS Upload PB SM in state " + nameOf (playback_upload_state_Name (state))
         + " received event: " + nameOf (playback_upload_event_Name (event)));

    if (event == msg_cfs_add_audio_from_playback::DISCONNECT)
    {
        playbackUploadState = playback_upload_state::DISCONNECTED;
        return;
    }

    if (state == playback_upload_state::DISCONNECTED && event == msg_cfs_add_audio_from_playback::CONNECT)
        playbackUploadState = playback_upload_state::IDLE;

    log ("Offline, CFS upload from playback new state: " + nameOf (playback_upload_state_Name (playbackUploadState.load())));
}

//==============================================================================
void CFS::handleOffline (std::shared_ptr<const msg_base> message)
{
    const juce::ScopedLock sl (lock);

    if (message != nullptr && message->offline().cmd() == msg_offline::PROCESS_COMPLETE)
    {
        handleOfflineProcessEvent (offline_process_event::PROCESS_COMPLETE_EVENT);
        log ("offline, process complete");
    }
}

void CFS::handleOfflineAudio (std::shared_ptr<const msg_base>)
{
    // No process-output file is open: the packet has nowhere to go.
}

void CFS::handleDiskLoadComplete (const msg_cfs_disk_load_complete& message)
{
    const auto key = juce::String::fromUTF8 (message.item_key().data(), (int) message.item_key().size());

    log ("Offline, CFS Disk Load Complete file_key " + key);
    handleOfflineProcessEvent (offline_process_event::DISK_LOAD_COMPLETE);
    sendActionMessage ("cfs disk load complete - process " + key);
}

void CFS::handleDownloadAudio (const msg_cfs_download_audio&)
{
    // No download is open: the packet has nowhere to go.
}

void CFS::setDLModeActive (bool active)
{
    log ("Offline, CFS set DLModeActive " + juce::String (active ? 1 : 0));
    dlModeActive = active;
}
