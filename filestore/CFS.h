#pragma once

// The file store's controller: the three state machines that keep step with the studio server
// outside real-time streaming (upload of a local file, upload of the host's playback, offline
// processing of a stored file), their two threads, the audio channels of both directions, the
// writers of processed and downloaded audio, and the six work queues that the directory (CFSDir)
// fills and drains. It tells the rest of the system what happened through action texts.
//
// Threads. The machines are fed from the message thread (the pages, through CFSDir), the
// "Session" thread (the server's messages, the link's events, the host's transport changes) and
// the upload threads; each machine handles one event at a time. The host's audio thread only
// flips the capture gate and pushes samples (never a lock, a join, a send or an allocation).
//
// A machine takes its new state before it broadcasts the text of a transition: whoever hears the
// text (on another thread, at once) sees the state that goes with it.
//
// Lock order: a machine's lock, then the queues' lock or the thread-slot lock, then channelLock,
// then writerLock (or downloadLock). No event is fed to a machine while any of the others is held.
//
// The code is split by concern: CFS.cpp (construction, reset, channels, commands),
// CFSUploadFile.cpp, CFSCapture.cpp, CFSProcess.cpp, CFSDownload.cpp.

#include "Common/ClientAudioIntf.pb.h"
#include "Common/FileStoreEnums.h"
#include "filestore/CFSChannels.h"
#include "filestore/FileStoreTypes.h"
#include "filestore/ResultWavFile.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Sender;

class CFS : public juce::ActionBroadcaster
{
public:
    using FileUploadState = ClientAudio::file_upload_state;
    using PlaybackUploadState = ClientAudio::playback_upload_state;
    using OfflineProcessState = ClientAudio::offline_process_state;

    static constexpr int filePassSamples = 17280;      // per channel per pass of a file upload (32 frames)
    static constexpr int filePassPauseMs = 12;
    static constexpr int capturePassSamples = 2048;    // per channel per pass of a capture, at least
    static constexpr int capturePassPauseMs = 10;
    static constexpr int flacFrameSamples = 540;       // one frame of the 24-bit encoder
    static constexpr int stopUploadPauseMs = 500;      // between the last packet and STOP_UL
    static constexpr int maxPendingSamples = 1 << 22;  // decoded audio waiting for its other channel

    CFS();
    ~CFS() override;

    //==============================================================================
    // Link and host.

    // The sender of the link; empty while there is none (every send is then dropped). [any thread]
    void setSender (std::shared_ptr<Sender> newSender);
    std::shared_ptr<Sender> getSender() const;

    // Stops and waits for the upload threads and takes the host's format for the upload channels;
    // unless forced, does nothing while an upload or a capture is under way. Keeps the channels of
    // an armed capture. [message or Session thread; never the audio thread]
    void offlineReset (int numIn, int numOut, double sampleRate, bool force);

    // The number of samples a capture drops at its start (the host's pre-roll). [audio thread]
    void setCaptureSkip (juce::int64 samples) noexcept { captureSkip.store (samples); }
    juce::int64 getCaptureSkip() const noexcept { return captureSkip.load(); }

    //==============================================================================
    // The three machines. [message, Session or upload thread; one event at a time each]

    void handleUploadFileEvent (ClientAudio::file_upload_event event, juce::int64 totalSamples);
    void handleUploadPlaybackEvent (ClientAudio::playback_upload_event event);
    void handleOfflineProcessEvent (ClientAudio::offline_process_event event);

    // The server's own events for the two upload machines. The server's CANCEL ends the transfer
    // under way for good: the file upload's queue entry is marked cancelled by the server (the
    // directory drops it rather than start it again) and the queue is told the machine is free; a
    // capture's end is broadcast as "CFS capture cancelled " and the capture's key, for the
    // directory to drop it. A file upload's cancel carries no key: the first one that comes while
    // the next upload waits for the server's answer to its START_UL, after the client itself
    // ended the one before, is that one's and leaves the next going. Other events go to the
    // machines as they are. [Session thread]
    void handleServerFileEvent (ClientAudio::file_upload_event event);
    void handleServerPlaybackEvent (ClientAudio::playback_upload_event event);

    FileUploadState getFileUploadState() const noexcept { return fileUploadState.load(); }
    PlaybackUploadState getPlaybackUploadState() const noexcept { return playbackUploadState.load(); }
    OfflineProcessState getOfflineProcessState() const noexcept { return offlineProcessState.load(); }

    // True while an offline job holds the link: offline processing LOADING or PROCESSING, a
    // capture running, or a file upload UPLOADING or CAPTURING. [any thread]
    bool isOfflineJobActive() const noexcept;

    // True while either upload thread runs. [any thread]
    bool isUploadThreadRunning() const;

    //==============================================================================
    // Upload of a local file. [message thread]

    enum class UploadStart
    {
        started,
        unreadable,   // the file does not open as sendable WAV or AIFF
        changed       // it opens, but its channels, rate or length are no longer those queued
    };

    // Starts the upload of the upload queue's head (its file, its Item's key and the format it was
    // queued with): cancels what was left, resets the channels to the file's format and tells the
    // server START_UL. Nothing changes unless it started.
    UploadStart beginFileUpload (const filestore::UploadEntry& head);

    // Takes every entry of this Item off the upload queue. When the head is one of them, its
    // upload is cancelled before the machine's lock is let go: the server's answer to the head's
    // START_UL then finds the head still queued or its upload cancelled, never the next entry in
    // its place (which goes later, under a START_UL of its own). How many entries went, and
    // whether the head was one. [message thread]
    struct RemovedUpload
    {
        int entries = 0;
        bool head = false;
    };
    RemovedUpload removeQueuedUpload (const juce::String& itemKey);

    //==============================================================================
    // Capture of the host's playback.

    // Whether a capture is armed and waits for the host to play. [any thread]
    bool isCaptureArmed() const noexcept { return captureGate.load() == gateArmed; }

    // At the host's playback start: opens the capture from this block on. True when an armed
    // capture opened (the caller then tells the "Session" thread). [audio thread]
    bool openCaptureGate() noexcept;

    // At the host's playback stop: closes a running capture. True when it was running. [audio thread]
    bool closeCaptureGate() noexcept;

    enum class CaptureResult
    {
        none,             // nothing captured or all well
        channelMismatch,  // the block's channel count differs from the capture's: it is over
        dropped           // samples were lost: it is over
    };

    // Stores the first `numInputs` channels of the host's block (its inputs) in the capture's
    // rings, less the pre-roll. Allocates, locks and waits for nothing. A result other than none
    // ends the capture's gate; the caller tells the "Session" thread. [audio thread]
    CaptureResult captureBlock (const juce::AudioBuffer<float>& block, int numInputs) noexcept;

    // A block the audio thread could not capture (it missed the block). [audio thread]
    CaptureResult captureMissed (int numSamples) noexcept;

    // Samples lost by the captures since construction. [any thread]
    juce::int64 getCaptureSamplesDropped() const noexcept { return captureDropped.load(); }

    // The most samples a capture ring held, over the channels of the current capture. [any thread]
    int getCaptureHighWaterMark() const;

    //==============================================================================
    // Offline processing.

    struct ProcessSettings
    {
        double sampleRate = 48000.0;
        int channelFormat = 1;    // 0 mono, 1 stereo
        int channels = 2;         // of the result: 1 for a mono bounce
        int bitDepth = 24;
        std::shared_ptr<juce::File> targetFile;   // none: the result stays on the server
    };

    // What the next start of processing uses. [message thread]
    void setProcessSettings (const ProcessSettings& settings);

    void setProcessSampleRate (double rate) noexcept { processSampleRate.store (rate); }
    double getProcessSampleRate() const noexcept { return processSampleRate.load(); }
    int getChannelFormat() const noexcept { return channelFormat.load(); }
    bool isStoringLocally() const noexcept { return storeLocally.load(); }

    // The server's 100 % report of the running process. True when the process is complete now
    // (the server's OFFLINE PROCESS_COMPLETE has come too): the caller announces it. [Session thread]
    bool noteProcessReportedComplete();

    // Frames written to the process output so far. [any thread]
    juce::int64 getProcessFramesWritten() const;

    //==============================================================================
    // Download of a server file. [message thread]

    // Opens the download's WAV file (a temporary sibling of `target`) and its decoders. False when
    // no writer could be made. The file's length in frames (the Item's, from the directory) bounds
    // what is written whatever the server's packets declare: audio past it, or past a shorter
    // total a packet declares, ends the download as failed (filestore::downloadFailedText and the key).
    bool startDownload (const juce::String& key, const juce::File& target, int sampleRate, int channels,
                        int bitsPerSample, juce::int64 lengthFrames);

    // Drops the active download: its temporary file goes, the target stays as it was.
    void stopDownload();

    bool isDownloadActive() const;
    juce::String getActiveDownloadKey() const;

    //==============================================================================
    // The server's file-store messages. [Session thread]

    void handleOffline (std::shared_ptr<const ClientAudio::msg_base> message);
    void handleOfflineAudio (std::shared_ptr<const ClientAudio::msg_base> message);
    void handleDiskLoadComplete (const ClientAudio::msg_cfs_disk_load_complete& message);
    void handleDownloadAudio (const ClientAudio::msg_cfs_download_audio& message);

    //==============================================================================
    // Commands to the server.

    // OFFLINE with the command; `direct` writes it at once on this thread, else it is queued.
    void sendOfflineCmd (ClientAudio::msg_offline::offline_cmd cmd, bool direct);
    void sendAddAudioFromFileEvent (ClientAudio::file_upload_event event, juce::int64 totalSamples);
    void sendAddAudioFromPlaybackEvent (ClientAudio::playback_upload_event event);

    // CFS_DL_PLAYBACK, written at once. [Session thread]
    void sendDownlinkPlayback (ClientAudio::msg_cfs_dl_playback::playback_cmd cmd, juce::int64 position);

    // Whether the server's files play as the audio source. [any thread]
    void setDLModeActive (bool active);
    bool isDLModeActive() const noexcept { return dlModeActive.load(); }

    //==============================================================================
    // Link loss: stops every upload thread and drops every open writer (their temporary files
    // go). The machines are told DISCONNECT by the caller. [Session thread]
    void abandonTransfers();

    // The work queues, filled and drained by CFSDir under their lock.
    filestore::WorkQueues queues;

    // Server messages that belong to no work under way, by kind.
    enum class Stray
    {
        downloadAudio,     // CFS_DOWNLOAD_AUDIO for no download, or for another file
        offlineAudio,      // OFFLINE_AUDIO on a channel that does not exist
        processProgress    // CFS_PROCESS_COMPLETE with no bounce queued
    };

    // Logs such a message once per kind for each link; the rest of that kind go unlogged (a
    // server can send any number). [any thread]
    void logStray (Stray kind, const juce::String& text);

    // Test hook: runs right after every text that a machine or an upload thread broadcasts, on the
    // broadcasting thread and before it goes on (a test widens the window between a text and what
    // follows it). Empty by default. [any thread]
    void setBroadcastHookForTests (std::function<void (const juce::String&)> hook);

    // Counters for the upload progress. [any thread]
    struct UploadProgress
    {
        juce::int64 encoded = 0, expected = 0, pushed = 0;
        bool hasChannel = false;
    };
    UploadProgress getUploadProgress() const;

private:
    class WorkerThread;

    static constexpr int gateClosed = 0, gateArmed = 1, gateOpen = 2;

    // Channels.
    void createUploadChannels (int ringSamples, int encodeSamples);
    void createDownlinkChannels();
    void emptyUploadChannels();
    std::vector<std::shared_ptr<CFSChanOut>> getUploadChannels() const;

    // The published set of capture channels the audio thread reads.
    struct CaptureChannels
    {
        std::vector<std::shared_ptr<CFSChanOut>> channels;
    };
    void publishCaptureChannels (std::shared_ptr<CaptureChannels> set);
    CaptureResult noteCaptureDrop (juce::int64 samples) noexcept;

    // Threads.
    void startThread (std::unique_ptr<WorkerThread>& slot, std::atomic<bool>& stopFlag, const char* name,
                      std::function<void()> body);
    void joinThread (std::unique_ptr<WorkerThread>& slot, std::atomic<bool>& stopFlag);
    void startFileUploadThread();
    void uploadFileThread (std::shared_ptr<juce::AudioFormatReader> reader,
                           std::shared_ptr<const std::atomic<bool>> cut, juce::String key);
    void markUploadChanged (const juce::String& key);
    void uploadPlaybackThread();
    void wakePlaybackThread();
    void sendUploadPackets (const PacketList& packets, int channel);

    // The machines' transitions (under each machine's lock).
    void fileUploadTransition (FileUploadState state, ClientAudio::file_upload_event event, juce::int64 total);
    void playbackUploadTransition (PlaybackUploadState state, ClientAudio::playback_upload_event event);
    void offlineProcessTransition (OfflineProcessState state, ClientAudio::offline_process_event event);
    void cancelFileUpload();
    void startProcessing();
    void openProcessOutputFile();
    void finishProcessOutput (const char* why);
    void writeProcessedAudio (juce::int64 expectedTotal);
    void announceProcessComplete();

    void send (std::shared_ptr<ClientAudio::msg_base> message, bool direct);

    // Broadcasts a text of the machines and threads (then runs the test hook).
    void broadcast (const juce::String& text);

    // Fields read by other threads without a lock are atomic.
    std::atomic<OfflineProcessState> offlineProcessState { OfflineProcessState::DISCONNECTED };
    std::atomic<PlaybackUploadState> playbackUploadState { PlaybackUploadState::DISCONNECTED };
    std::atomic<FileUploadState> fileUploadState { FileUploadState::DISCONNECTED };
    std::atomic<bool> playbackStopFlag { false }, fileStopFlag { false };
    std::atomic<juce::int64> captureSkip { 0 };
    std::atomic<int> numInputChannels { 2 }, numOutputChannels { 2 };
    std::atomic<double> uploadSampleRate { 48000.0 }, processSampleRate { 48000.0 };
    std::atomic<int> channelFormat { 1 };
    std::atomic<int> processChannels { 2 };   // return channels of the next process
    std::atomic<int> uploadPassCount { 0 };
    std::atomic<bool> dlModeActive { false };
    juce::String fileUploadKey;   // the Item of the file upload under way, under fileMachineLock

    // The client ended the last upload while the server's side of it was open (under
    // fileMachineLock): until the server answers the next START_UL, a cancel may still be the
    // server's word on that one, crossing ours. Such a cancel (the first) is not the next upload's.
    bool serverMaySpeakOfLastUpload = false;

    juce::CriticalSection fileMachineLock, playbackMachineLock, processMachineLock;

    juce::CriticalSection threadSlotLock;
    std::unique_ptr<WorkerThread> fileUploadThread, playbackUploadThread;
    juce::uint64 fileUploadThreadStarts = 0;   // under threadSlotLock: tells one file thread from the next
    juce::WaitableEvent stopWake;   // cuts an upload thread's pause short when it is asked to stop

    mutable juce::CriticalSection channelLock;
    std::vector<std::shared_ptr<CFSChanIn>> returnChannels;
    std::vector<std::shared_ptr<CFSChanOut>> uploadChannels;

    // The capture gate and channels as the audio thread sees them.
    std::atomic<int> captureGate { gateClosed };
    std::shared_ptr<CaptureChannels> captureChannels;         // under channelLock
    std::atomic<CaptureChannels*> audioCaptureChannels { nullptr };
    std::atomic<int> audioCaptureUsers { 0 };
    std::atomic<juce::int64> captureDropped { 0 };
    std::atomic<juce::uint32> straysLogged { 0 };   // a bit per kind of Stray, for this link

    mutable juce::SpinLock senderLock;
    std::shared_ptr<Sender> sender;

    juce::SpinLock hookLock;
    std::function<void (const juce::String&)> broadcastHook;   // under hookLock

    // The process output, under writerLock.
    mutable juce::CriticalSection writerLock;
    std::unique_ptr<ResultWavFile> processWriter;
    juce::int64 processExpectedTotal = -1;
    std::atomic<bool> storeLocally { false };
    int bitDepth = 24;
    std::shared_ptr<juce::File> targetFile;
    bool processReported100 = false, processCompleteReceived = false, processAnnounced = false;   // under processMachineLock

    // The download, under downloadLock.
    mutable juce::CriticalSection downloadLock;
    std::unique_ptr<ResultWavFile> downloadWriter;
    juce::String downloadKey;
    int downloadChannels = 0;
    std::vector<float> downloadBuffers[2];
    std::vector<float> downloadScratch;
    std::vector<Codec> downloadCodecs;
    juce::int64 downloadSamplesWritten = 0;
    juce::int64 downloadLength = 0;   // the Item's length: no more is ever written

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFS)
};
