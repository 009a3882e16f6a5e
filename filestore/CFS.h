#pragma once

#include "Common/ClientAudioIntf.pb.h"
#include "Common/FileStoreEnums.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class Sender;

// The file store's controller: the upload, offline-process and download machinery that the
// offline pages drive. It keeps the host's format for capture and playback.
//
// So far it runs its three state machines only between DISCONNECTED and IDLE (a link made, a
// link lost); uploads, captures, offline processing and downloads are not built yet, so any
// other event is logged and changes nothing.
class CFS : public juce::ActionBroadcaster
{
public:
    CFS() = default;
    ~CFS() override = default;

    // The host's format as the session last saw it. [any thread]
    void setHostFormat (double rate, int numInputs, int numOutputs, juce::int64 playStartSample) noexcept;

    double getHostRate() const noexcept { return hostRate.load(); }
    int getNumInputs() const noexcept { return numInputs.load(); }
    int getNumOutputs() const noexcept { return numOutputs.load(); }
    juce::int64 getPlayStartSample() const noexcept { return playStartSample.load(); }

    // The sender for the file store's own messages; empty while no link is made. [Session thread]
    void setSender (std::shared_ptr<Sender> newSender);

    //==============================================================================
    // The three state machines. [Session thread]

    void handleOfflineProcessEvent (ClientAudio::offline_process_event event);
    void handleUploadFileEvent (ClientAudio::file_upload_event event, juce::int64 totalSamples);
    void handleUploadPlaybackEvent (ClientAudio::playback_upload_event event);

    // Their states, read without a lock. [any thread]
    ClientAudio::offline_process_state getOfflineProcessState() const noexcept { return offlineProcessState.load(); }
    ClientAudio::file_upload_state getFileUploadState() const noexcept { return fileUploadState.load(); }
    ClientAudio::playback_upload_state getPlaybackUploadState() const noexcept { return playbackUploadState.load(); }

    // True while an offline job holds the link (the session's queue samples and idle timers
    // wait for it): offline processing LOADING or PROCESSING, playback upload CAPTURING, or file
    // upload UPLOADING or CAPTURING. [any thread]
    bool isOfflineJobActive() const noexcept;

    //==============================================================================
    // The server's file-store messages. [Session thread]

    // OFFLINE: PROCESS_COMPLETE completes the offline process; other commands change nothing.
    void handleOffline (std::shared_ptr<const ClientAudio::msg_base> message);

    // OFFLINE_AUDIO: processed audio for the process-output file (none is open yet).
    void handleOfflineAudio (std::shared_ptr<const ClientAudio::msg_base> message);

    void handleDiskLoadComplete (const ClientAudio::msg_cfs_disk_load_complete& message);

    // One packet of a download (no download is open yet).
    void handleDownloadAudio (const ClientAudio::msg_cfs_download_audio& message);

    //==============================================================================
    // Whether the server's files play as the audio source. [any thread]
    void setDLModeActive (bool active);
    bool isDLModeActive() const noexcept { return dlModeActive.load(); }

private:
    juce::CriticalSection lock;
    std::shared_ptr<Sender> sender;   // under lock

    std::atomic<double> hostRate { 48000.0 };
    std::atomic<int> numInputs { 2 }, numOutputs { 2 };
    std::atomic<juce::int64> playStartSample { 0 };

    std::atomic<ClientAudio::offline_process_state> offlineProcessState { ClientAudio::offline_process_state::DISCONNECTED };
    std::atomic<ClientAudio::file_upload_state> fileUploadState { ClientAudio::file_upload_state::DISCONNECTED };
    std::atomic<ClientAudio::playback_upload_state> playbackUploadState { ClientAudio::playback_upload_state::DISCONNECTED };
    std::atomic<bool> dlModeActive { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFS)
};
