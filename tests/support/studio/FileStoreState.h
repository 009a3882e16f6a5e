#pragma once

// The stand-in file store's state and work, shared by its source files: FileStore.cpp (the
// directory, the faults, uploads, captures and loads) and FileStoreStreams.cpp (processing,
// downloads and peaks, which stream from the store's own thread).

#include "tests/support/studio/FileStore.h"

#include "Common/Envelope.h"
#include "core/audio/Codec.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tessivox::test
{
namespace standin
{
constexpr int frameSamples = 540;   // one frame of the 24-bit FLAC encoder

std::shared_ptr<Codec> makeCodec (int rate);

// One channel as FLAC packets: padded with silence to whole frames plus the sample that pushes
// the last frame out of the encoder.
PacketList encodeChannel (const std::vector<float>& samples, int rate);
} // namespace standin

using namespace ClientAudio;

struct FileStore::State
{
    explicit State (StudioStandin& s, Settings settingsToUse) : studio (s), settings (settingsToUse)
    {
        worker = std::thread ([this] { runJobs(); });
    }

    ~State()
    {
        {
            std::lock_guard<std::mutex> guard (jobLock);
            quit = true;
        }

        jobWake.notify_all();
        worker.join();
    }

    //==============================================================================
    // Streamed answers, one after the other, on the store's own thread.
    void addJob (std::function<void()> job);
    void runJobs();

    bool send (const std::shared_ptr<msg_base>& message) { return studio.send (*message); }
    void pause() const;
    bool isWithheld (Reply reply);

    // True when the fault of this kind is due now (counting its events).
    bool faultDue (Fault kind);

    //==============================================================================
    std::string directoryXml();
    void sendDirectory();
    std::string newKey();

    //==============================================================================
    // Uploads and captures.
    // Uploads and captures.
    struct Incoming
    {
        bool active = false;
        int rate = 48000;
        std::vector<std::shared_ptr<Codec>> decoders;
        std::vector<std::vector<float>> audio;
        int packets = 0;
    };

    void receivePacket (Incoming& incoming, int channel, const std::string& data);
    void onAddFromFile (const msg_cfs_add_audio_from_file& m);
    void onAddFromPlayback (const msg_cfs_add_audio_from_playback& m);
    void onUploadAudio (const msg_cfs_upload_audio& m);

    //==============================================================================
    // Loads, processing, downloads, peaks.
    struct Placeholder
    {
        std::string name, key;
        int channels = 2, sampleRate = 48000, tailMs = 0, bits = 24;
    };

    // The "chain": the source at the processing rate (nearest earlier sample), times the gain,

    void onLoadStart (const msg_cfs_load_start& m);
    void onOffline (const msg_offline& m);
    std::vector<std::vector<float>> processAudio (const StoredFile& source, int rate, int channels, int tailMs) const;
    void runProcess (const StoredFile& source, const Placeholder& result, int rate, int channels, bool toFile,
                     std::uint64_t generation);
    void onDownloadFile (const msg_cfs_download_file& m);
    void runDownload (const StoredFile& file, std::uint64_t generation);
    void onRequestPeaks (const msg_cfs_request_peak_info& m);

    //==============================================================================
    StudioStandin& studio;
    const Settings settings;

    mutable std::mutex lock;
    std::map<std::string, StoredFile> files;
    std::map<int, std::string> channelLoads;
    Incoming upload, capture;
    std::vector<std::vector<float>> lastCapture;
    Placeholder placeholder;
    std::vector<std::string> placeholderNames;
    std::string directoryOverride;
    std::set<Reply> withheld;
    Fault fault = Fault::none;
    bool lateCancelDue = false;   // the next START_UL is answered by a CANCEL first
    int faultCount = 0, faultCounter = 0;
    int processesStarted = 0;
    int keyCounter = 0;
    std::int64_t samplesReceived = 0;
    std::vector<float> decoded;

    std::atomic<std::uint64_t> processGeneration { 0 }, downloadGeneration { 0 };

    std::mutex jobLock;
    std::condition_variable jobWake;
    std::deque<std::function<void()>> jobs;
    bool quit = false;
    std::thread worker;
};
} // namespace tessivox::test
