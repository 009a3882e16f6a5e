#pragma once

// The studio's file store, played by the stand-in: it keeps the user's files (in memory) and
// serves every file-store exchange of the protocol from them:
//
//   - CFS_OPEN: the directory (CFS_DISPLAY_INFO), sent again after every change;
//   - uploads: START_UL is answered READY_TO_RECV, each channel's CFS_UPLOAD_AUDIO packets are
//     decoded by a FLAC decoder of its own, ADD_FILE stores the file (answered ADD_FILE, then
//     SAVED_TO_DISK);
//   - captures: START_PB, the packets, STOP_PB; the CAPTURE announcement stores the file
//     (answered CAPTURE, then WRITTEN);
//   - loads into server channels (CFS_DISK_LOAD_COMPLETE), CFS_CLEAR_CTS;
//   - processing: CFS_PLACEHOLDER_FILE names the result; STOP_CAPTURING (the end of the client's
//     preamble) is answered CFS_DISK_LOAD_COMPLETE for the file in channel 0; START_PROCESSING
//     runs the file in channel 0 through a "chain" (a gain, at the chosen rate, with the tail),
//     returns it as OFFLINE_AUDIO per output channel with CFS_PROCESS_COMPLETE 0 .. 100 and
//     OFFLINE PROCESS_COMPLETE (in either order), and stores the result in "Recorder";
//   - downloads: CFS_DOWNLOAD_AUDIO per channel, then the empty last packet;
//   - peaks, deletes and renames.
//
// Faults on demand: the link closed mid-upload, mid-capture, mid-process or mid-download; the
// server's own cancel of an upload or a capture; a corrupt FLAC packet; a withheld reply; any
// directory text.
//
// Handlers run on the stand-in's link reader thread; the long answers (processing, downloads)
// stream from a thread of their own, so the reader keeps reading (a cancel is heard mid-stream).

#include "tests/support/studio/StudioStandin.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessivox::test
{
class FileStore
{
public:
    struct StoredFile
    {
        std::string key, name, extension = "wav", parentKey = "1001", date, time;
        int channels = 2, sampleRate = 48000, bits = 24, hash = 0;
        std::int64_t samplePos = 0;
        std::vector<std::vector<float>> audio;   // per channel, on the 24-bit grid

        std::int64_t getLength() const { return audio.empty() ? 0 : (std::int64_t) audio.front().size(); }
    };

    struct Settings
    {
        float gain = 0.5f;                  // the chain
        int peakColumns = 64;
        bool percentBeforeComplete = true;  // CFS_PROCESS_COMPLETE 100 before OFFLINE PROCESS_COMPLETE
        int packetDelayMs = 0;              // between the streamed packets of a process or download
        bool keepAudio = true;              // false: uploads and captures are decoded, counted, not kept

        // The defaults, with the streamed packets this far apart.
        static Settings paced (int packetDelayMs)
        {
            Settings settings;
            settings.packetDelayMs = packetDelayMs;
            return settings;
        }
    };

    enum class Fault
    {
        none,
        closeMidUpload,        // after `count` upload packets of a file
        closeMidCapture,       // after `count` upload packets of a capture
        closeMidProcess,       // after `count` OFFLINE_AUDIO packets
        closeMidDownload,      // after `count` CFS_DOWNLOAD_AUDIO packets
        corruptProcessPacket,  // the `count`-th OFFLINE_AUDIO packet's bytes are damaged
        corruptDownloadPacket, // the `count`-th CFS_DOWNLOAD_AUDIO packet's bytes are damaged
        cancelMidUpload,       // the server's CANCEL after `count` upload packets of a file
        cancelMidCapture,      // the server's CANCEL after `count` upload packets of a capture
        lateCancel             // the server's CANCEL of an upload the client cancelled mid-way,
                               // crossing the client's: it arrives right before the answer to the
                               // next START_UL

    };

    // Replies that can be withheld.
    enum class Reply
    {
        readyToReceive, savedToDisk, captureWritten, loadComplete, peaks,
        processPercent100,   // the last CFS_PROCESS_COMPLETE
        processComplete,     // OFFLINE PROCESS_COMPLETE
        downloadEnd,
        directoryAfterUpload   // the directory the store sends once an upload is saved
    };

    explicit FileStore (StudioStandin& studio);
    FileStore (StudioStandin& studio, Settings settings);
    ~FileStore();

    //==============================================================================
    // The files.

    // Stores a file as if it had been uploaded earlier; returns its key (made up when empty).
    std::string addFile (StoredFile file);
    std::optional<StoredFile> getFile (const std::string& key) const;
    std::vector<StoredFile> getFiles (const std::string& parentKey) const;
    std::optional<StoredFile> findByName (const std::string& name) const;

    // Sends the directory now (the stand-in sends it after every change by itself).
    void sendDirectory();

    // From now on sends this text as the directory instead of the real one; empty: the real one.
    void setDirectoryOverride (std::string text);

    std::string makeDirectoryXml() const;

    //==============================================================================
    // Faults.

    void setFault (Fault fault, int count = 1);
    void withhold (Reply reply, bool withheld = true);

    //==============================================================================
    // What happened.

    int getProcessesStarted() const;
    std::string getChannelLoad (int channel) const;   // the key loaded in a server channel
    std::vector<std::string> getPlaceholderNames() const;

    // The samples of the last capture as decoded, before it was stored.
    std::vector<std::vector<float>> getLastCapture() const;

    // Samples decoded from uploads and captures, all channels, since the start.
    std::int64_t getSamplesReceived() const;

private:
    struct State;
    std::shared_ptr<State> state;
    StudioStandin& studio;
};
} // namespace tessivox::test
