#pragma once

// The file store's directory: the "Item" tree that mirrors the user's files on the studio server
// and adds what only the client knows (selection, progress, channel assignment, peaks, queued
// work); the work queues of uploads, loads, peak requests, downloads, captures and bounces; the
// event hub that moves them on; and the owner of the controller CFS.
//
// The tree belongs to the message thread: only the message thread reads or changes it. Work that
// starts on the "Session" thread (the server's progress, peaks and directory) reaches the tree
// through the message queue, in the order it happened. The queues are under their own lock.
//
// Tree shape: the root ("key" "1000", "type" "root") holds the directories "Source" ("1001") and
// "Recorder" ("1002"), which hold "file" Items. A rebuild replaces the whole tree, so holders of
// nodes fetch them again (getSourceDir, getRecorderDir, findItem) or listen to the tree through
// addTreeListener, which follows every rebuild.
//
// Action texts. To the session (and the pages through it): "capture start", "capture stop",
// "load start", "processing start", "processing stop", "upload stop", "load failed - format",
// "load failed - missing", "load failed - server", "cancel arm capture - count",
// "capture dropped samples", "local file location unwritable - download",
// "local file location unwritable - process", "local file write failed - download",
// "local file write failed - process", "download failed - server" (the server's file did not match
// its directory entry: more audio than its length, or no usable length, rate or channel count).
//
// The code is split by concern: CFSDir.cpp (tree, rebuild, state dump), CFSDirHub.cpp (event hub,
// link loss, host transport), CFSDirUpload.cpp, CFSDirCapture.cpp, CFSDirCommands.cpp, CFSDirLoad.cpp (loads and peaks),
// CFSDirPlayback.cpp, CFSDirProcess.cpp, CFSDirDownload.cpp.

#include "filestore/CFS.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class CFSDir : public juce::ActionBroadcaster,
               public juce::ActionListener,
               private juce::ValueTree::Listener
{
public:
    CFSDir();
    ~CFSDir() override;

    CFS& getCFS() noexcept { return cfs; }

    // Stores the link's sender here and in the controller; empty while there is no link.
    // [Session thread]
    void setSender (std::shared_ptr<Sender> newSender);
    std::shared_ptr<Sender> getSender() const;

    // Queues a message on the link's sender; dropped while there is none. [any thread]
    void send (std::shared_ptr<ClientAudio::msg_base> message);

    //==============================================================================
    // The host's format, written by the session. [any thread]
    void setHostFormat (double sampleRate, int numInputs, int numOutputs);
    double getHostSampleRate() const noexcept { return hostSampleRate.load(); }
    int getNumInputChannels() const noexcept { return numInputChannels.load(); }

    // The host position at which the capture started. [audio thread]
    void setCaptureStartSample (juce::int64 sample) noexcept { captureStartSample.store (sample); }
    juce::int64 getCaptureStartSample() const noexcept { return captureStartSample.load(); }

    //==============================================================================
    // The "Item" tree. [message thread]

    juce::ValueTree getItemTree() const { return currentTree; }
    juce::ValueTree getSourceDir() const;
    juce::ValueTree getRecorderDir() const;

    // The first node, searching the root and the two levels below it, whose property equals the
    // value; invalid when none does. With currentTree false the tree of the last rebuild is
    // searched (the same tree once a directory has come).
    juce::ValueTree findItem (const juce::Identifier& property, const juce::var& value, bool currentTree = true) const;

    // Listeners of the tree, kept across every rebuild (each rebuild is reported as a redirect).
    void addTreeListener (juce::ValueTree::Listener* listener);
    void removeTreeListener (juce::ValueTree::Listener* listener);

    // Whether a key waits in the upload, capture or process queue (such Items are not on the
    // server yet), or in the capture queue alone. [any thread]
    bool isQueuedForUpload (const juce::String& key) const;
    bool isQueuedForCapture (const juce::String& key) const;

    // The left-slot Item's length in milliseconds; 0 without one. [message thread]
    int getLeftLengthMs() const;

    // The tree as XML text ("\r\n" line ends) without peaks, made from a copy: the live tree is
    // not changed. Empty when the calling thread is asked to stop while it waits for the message
    // thread. [any thread]
    juce::String getDirectoryXml() const;

    //==============================================================================
    // The server's messages. [Session thread]

    void handleDisplayInfo (const ClientAudio::msg_cfs_display_info& message);
    void handleCurrPeakInfo (const ClientAudio::msg_cfs_curr_peak_info& message);
    void handleProcessComplete (const ClientAudio::msg_cfs_process_complete& message);
    void updateDownloadProgress (const ClientAudio::msg_cfs_download_audio& message);

    // The directory text of the last CFS_DISPLAY_INFO. [any thread]
    juce::String getDirectoryText() const;

    // Stops every piece of file-store work: the queues are emptied, the machines told DISCONNECT,
    // open writers dropped with their temporary files; the tree goes back to its empty
    // directories on the message thread. [Session thread]
    void connectionLost();

    // A host transport change that the audio thread passed on. [Session thread]
    void handleHostCommand (const filestore::HostCommand& command);

    //==============================================================================
    // Uploads. [message thread]

    // Adds one local file for server channel `channel`: a file already on the server (same name,
    // path and modification time) is only assigned and, with `load`, loaded; otherwise it is
    // queued for upload. The key of a new upload's Item, or empty.
    juce::String addFiles (const juce::String& path, int channel, bool load);

    // Removes the upload of that Item (stopping it when it is under way); true when one was queued.
    bool cancelUpload (const juce::String& itemKey);

    //==============================================================================
    // Captures of the host's playback. [message thread]

    // Adds the "DAW-" capture Item to "Source" and arms the capture; the host's next playback
    // start begins it. Returns the Item's key.
    juce::String addDawCaptureItem();

    // Cancels the armed or running capture.
    void cancelUploadFromPlayback();

    //==============================================================================
    // Server file commands. [message thread]

    void deleteFile (const juce::String& itemKey);
    void renameEntity (const juce::String& itemKey, const juce::String& newName);
    void sendCfsCmd (int cmd);
    void setServerFilesAsSource (bool on);

    //==============================================================================
    // Loads into server channels, and peaks. [message thread]

    void loadItemByKey (const juce::String& itemKey, int channel, bool load);
    void loadItem (const juce::String& itemKey);
    bool cancelLoad (const juce::String& itemKey, bool keepActive);
    void removeFileForChannel (int channel);
    void removeFileByKey (const juce::String& itemKey, bool clearChannels);
    void loadWaveform (const juce::String& itemKey);

    // [message or Session thread]
    void clearWaveformQueue();

    //==============================================================================
    // Server-file playback position.

    // Whether server playback follows the host's position ("syncPlaybackToDaw"). [any thread]
    void setServerPlaybackSync (bool on) noexcept { serverPlaybackSync.store (on); }
    bool isServerPlaybackSynced() const noexcept { return serverPlaybackSync.load(); }

    // Where server playback starts, in host samples. [any thread]
    juce::int64 getPlaybackStartPosition() const noexcept { return playbackStartPosition.load(); }

    // The left-slot Item's start on the host's timeline, and its length, in host samples; 0
    // without one. Safe on the audio thread: they read a copy the message thread keeps current.
    // [any thread]
    juce::int64 getLeftSamplePos() const noexcept;
    juce::int64 getLeftLengthHostSamples() const noexcept;

    // That Item's length in milliseconds; 0 when no Item has the key. [message thread]
    int getItemLengthMs (int itemKey) const;

    // Sets the playback start position from a fraction of the left-slot file. [message thread]
    void setPlayheadFraction (float fraction);

    //==============================================================================
    // Bounces. [message thread]

    // The next result name for the left-slot file ("Song_B3", "SUMMING_B1"), with ".wav" when
    // asked; empty with no file in the left slot.
    juce::String makeResultName (bool summing, bool withExtension) const;

    // The local WAV file for the next result in `folder`: a safe name, never outside the folder;
    // empty when there is no file in the left slot or the folder is unusable.
    juce::File makeResultFile (const juce::File& folder, bool summing) const;

    // Starts a bounce of the left-slot file now, written to `target` when one is given (the file
    // makeResultFile gives for a folder). Refused (logged) while a bounce is queued or running,
    // and with no file in the left slot. The result Item's key, or empty.
    juce::String startSingleOfflineProcess (int sampleRate, bool mono, bool summing, int tailMs, int bitsPerSample,
                                            std::shared_ptr<juce::File> target);

    // Queues a bounce of the source Item behind the ones queued: it runs when its turn comes (the
    // server loads the source into channel 0 first). With a folder the result is also written
    // there, under its own safe name (the result Item's "name" and ".wav"); an empty folder keeps
    // it on the server only. The result Item's key, or empty.
    juce::String queueOfflineProcess (const juce::String& sourceKey, int sampleRate, bool mono, bool summing,
                                      int tailMs, int bitsPerSample, const juce::File& folder);

    void cancelCurrentProcess();
    void cancelProcess (const juce::String& itemKey);

    //==============================================================================
    // Downloads. [message thread]

    // Queues the download of the Item into `target`, which must be the file getLocalFileFor gives
    // for a folder (the Item's safe name); starts it when nothing else downloads.
    void downloadToLocalDisk (std::shared_ptr<juce::File> target, const juce::String& itemKey);

    // The local WAV file in `folder` that a download of the Item would write: its name made safe,
    // never outside the folder; empty when there is no such Item or the folder is unusable.
    juce::File getLocalFileFor (const juce::File& folder, const juce::String& itemKey) const;

    void cancelDownload (const juce::String& itemKey);

    //==============================================================================
    // The event hub. [message thread]
    void actionListenerCallback (const juce::String& message) override;

    // Queue sizes, for the pages and the state reports. [any thread]
    struct QueueSizes
    {
        int upload = 0, load = 0, waveform = 0, download = 0, capture = 0, process = 0;
    };
    QueueSizes getQueueSizes() const;

private:
    juce::ValueTree findIn (const juce::ValueTree& tree, const juce::Identifier& property, const juce::var& value) const;
    juce::ValueTree findItemByKey (const juce::String& key) const { return findItem ("key", key); }
    juce::ValueTree getLeftSlotItem() const;
    static int lengthMsOf (const juce::ValueTree& item);
    juce::String drawKey();
    void setCurrentTree (juce::ValueTree tree);
    void resetTree();
    void applyDisplayInfo();
    void keepLocalProperties (const juce::ValueTree& oldTree, juce::ValueTree& newTree);
    void remarkQueuedItems();
    void onMessageThread (std::function<void (CFSDir&)> work);

    // Uploads.
    juce::String uploadFile (int channel, bool load, std::shared_ptr<juce::File> file, const juce::String& parentKey);
    void checkUploadQueue (bool justAdded);
    void updateUploadProgress();
    void uploadComplete();
    void uploadWriteComplete();
    void uploadFailed();
    void setUploadActive (bool active);
    void sendAddFile (const filestore::UploadEntry& entry);

    // Captures.
    void updateCaptureItem (bool started, double sampleRate, juce::int64 wallClockMs);
    void captureComplete();
    bool popCaptureHead (filestore::CaptureEntry& head);
    void dropCancelledCapture (const juce::String& itemKey);
    void sendAddCapturedFile (const juce::String& itemKey, const juce::String& parentKey, juce::int64 startSample,
                              int channels);

    // Loads and peaks.
    void loadNext (bool justAdded);
    void setLoaded (bool loaded);
    void sendLoadStart (const juce::String& itemKey, int channel, int mode);
    void removeFileItem (juce::ValueTree item, const juce::String& itemKey, bool clearChannels);
    void sendClearChannel (int channel);
    void requestNextWaveform (bool justAdded);
    void storePeaks (const juce::String& itemKey, const std::vector<float>& left, const std::vector<float>& right);
    void loadComplete (const juce::String& itemKey);
    void diskLoadComplete (const juce::String& itemKey);

    // Playback position.
    void refreshLeftSlot();

    // Bounces.
    int countNamesContaining (const juce::String& text) const;
    bool isResultTarget (const juce::File& target, const juce::String& resultName);
    juce::String makeResultItem (const juce::String& name, int sampleRate, int channels, int bits,
                                 filestore::ProcessEntry entry);
    void sendPlaceholderFile (const filestore::ProcessEntry& entry);
    void runProcessPreamble();
    void startEntry (filestore::ProcessEntry entry, bool alreadyLoaded);
    void startProcess (const juce::String& fileKey);
    void processNext();
    void processComplete();
    void showProcessProgress (int percent);
    void setProcessingActive (bool active);

    // Downloads.
    void startDownload (bool onlyIfAlone);
    void downloadComplete();
    void downloadFailed (const juce::String& itemKey, const char* userText);
    void sendDownloadFile (const juce::String& itemKey, int value);

    CFS cfs;
    juce::Random random;

    mutable juce::SpinLock senderLock;
    std::shared_ptr<Sender> sender;

    mutable juce::CriticalSection textLock;
    juce::String directoryText;   // under textLock

    // Listeners of the current tree stay on it through every replacement (as a redirect).
    juce::ValueTree currentTree, receivedTree;

    std::atomic<double> hostSampleRate { 48000.0 };
    std::atomic<int> numInputChannels { 2 }, numOutputChannels { 2 };
    std::atomic<bool> serverPlaybackSync { false };
    std::atomic<juce::int64> captureStartSample { 0 }, playbackStartPosition { 0 };
    juce::int64 captureStartTimeMs = 0;   // [message thread]

    // The left-slot Item as the audio thread may read it.
    std::atomic<double> leftSampleRate { 0.0 };
    std::atomic<juce::int64> leftSamplePos { 0 }, leftSamples { 0 };
    std::atomic<juce::uint32> leftSlotSequence { 0 };   // odd while the three change

    // Counts every CFS_DOWNLOAD_AUDIO; progress is shown on every 250th.
    std::atomic<juce::uint32> downloadProgressCounter { 0 };

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CFSDir)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFSDir)
};
