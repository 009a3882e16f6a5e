#include "tests/support/studio/FileStore.h"

#include "Common/Envelope.h"
#include "core/audio/Codec.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
constexpr int frameSamples = 540;   // one frame of the 24-bit FLAC encoder

std::shared_ptr<Codec> makeCodec (int rate)
{
    return std::make_shared<Codec> ((double) std::max (1, rate), Codec::flac, 24, 512001);
}

// One channel as FLAC packets: padded with silence to whole frames plus the sample that pushes
// the last frame out of the encoder.
PacketList encodeChannel (const std::vector<float>& samples, int rate)
{
    auto padded = samples;
    padded.resize ((padded.size() + frameSamples - 1) / frameSamples * frameSamples + 1, 0.0f);

    auto codec = makeCodec (rate);
    PacketList packets;
    const int most = codec->encoder->maxSamplesPerCall();

    for (size_t done = 0; done < padded.size();)
    {
        const int n = (int) std::min<size_t> ((size_t) most, padded.size() - done);
        codec->encoder->encode (padded.data() + done, n, packets);
        done += (size_t) n;
    }

    return packets;
}
} // namespace

//==============================================================================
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
    // Streamed answers, one after the other.
    void addJob (std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> guard (jobLock);
            jobs.push_back (std::move (job));
        }

        jobWake.notify_all();
    }

    void runJobs()
    {
        std::unique_lock<std::mutex> guard (jobLock);

        for (;;)
        {
            jobWake.wait (guard, [this] { return quit || ! jobs.empty(); });

            if (quit)
                return;

            auto job = std::move (jobs.front());
            jobs.pop_front();
            guard.unlock();
            job();
            guard.lock();
        }
    }

    bool send (const std::shared_ptr<msg_base>& message) { return studio.send (*message); }

    void pause() const
    {
        if (settings.packetDelayMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (settings.packetDelayMs));
    }

    bool isWithheld (Reply reply)
    {
        std::lock_guard<std::mutex> guard (lock);
        return withheld.count (reply) > 0;
    }

    // True when the fault of this kind is due now (counting its events).
    bool faultDue (Fault kind)
    {
        std::lock_guard<std::mutex> guard (lock);

        if (fault != kind)
            return false;

        if (++faultCounter < faultCount)
            return false;

        fault = Fault::none;
        return true;
    }

    //==============================================================================
    std::string directoryXml()
    {
        juce::XmlElement root ("Item");
        root.setAttribute ("name", "player@example.com");
        root.setAttribute ("type", "root");
        root.setAttribute ("key", "1000");

        for (auto [name, key] : { std::pair { "Source", "1001" }, std::pair { "Recorder", "1002" } })
        {
            auto* directory = root.createNewChildElement ("Item");
            directory->setAttribute ("type", "directory");
            directory->setAttribute ("name", name);
            directory->setAttribute ("key", key);
            directory->setAttribute ("parent_key", "1000");

            for (const auto& [fileKey, file] : files)
            {
                if (file.parentKey != key)
                    continue;

                auto* item = directory->createNewChildElement ("Item");
                item->setAttribute ("type", "file");
                item->setAttribute ("key", juce::String (fileKey));
                item->setAttribute ("name", juce::String::fromUTF8 (file.name.c_str()));
                item->setAttribute ("extension", juce::String (file.extension));
                item->setAttribute ("parent_key", juce::String (file.parentKey));
                item->setAttribute ("date", juce::String (file.date));
                item->setAttribute ("hash", file.hash);
                item->setAttribute ("samples", juce::String (file.getLength()));
                item->setAttribute ("sample_rate", file.sampleRate);
                item->setAttribute ("channels", file.channels);
                item->setAttribute ("bps", file.bits);
                item->setAttribute ("sample_pos", juce::String (file.samplePos));
                item->setAttribute ("time", juce::String (file.time));
            }
        }

        return root.toString().toStdString();
    }

    void sendDirectory()
    {
        std::string text;

        {
            std::lock_guard<std::mutex> guard (lock);
            text = directoryOverride.empty() ? directoryXml() : directoryOverride;
        }

        send (makeMessage<CFS_DISPLAY_INFO> ([&] (msg_cfs_display_info& d) { d.set_directory (text); }));
    }

    std::string newKey()
    {
        return std::to_string (++keyCounter + 500000);
    }

    //==============================================================================
    // Uploads and captures.
    struct Incoming
    {
        bool active = false;
        int rate = 48000;
        std::vector<std::shared_ptr<Codec>> decoders;
        std::vector<std::vector<float>> audio;
        int packets = 0;
    };

    void receivePacket (Incoming& incoming, int channel, const std::string& data)
    {
        if (channel < 0 || channel >= 8)
            return;

        while ((int) incoming.decoders.size() <= channel)
        {
            incoming.decoders.push_back (makeCodec (incoming.rate));
            incoming.audio.emplace_back();
        }

        incoming.decoders[(size_t) channel]->decoder->decode (reinterpret_cast<const uint8_t*> (data.data()),
                                                              (int) data.size(), decoded);
        samplesReceived += (std::int64_t) decoded.size();
        ++incoming.packets;

        if (settings.keepAudio)
        {
            auto& audio = incoming.audio[(size_t) channel];
            audio.insert (audio.end(), decoded.begin(), decoded.end());
        }
    }

    void onAddFromFile (const msg_cfs_add_audio_from_file& m)
    {
        using E = msg_cfs_add_audio_from_file;

        const auto event = m.event();

        if (event == E::START_UL)
        {
            {
                std::lock_guard<std::mutex> guard (lock);
                upload = {};
                upload.active = true;
                upload.rate = m.upload_rate();
            }

            if (! isWithheld (Reply::readyToReceive))
                send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (E::READY_TO_RECV); }));
        }
        else if (event == E::ADD_FILE)
        {
            StoredFile file;
            file.key = m.item_key();
            file.parentKey = m.parent_dir();
            const auto fileName = juce::String::fromUTF8 (m.filename().c_str());
            file.name = (fileName.length() < 4 ? fileName : fileName.dropLastCharacters (4)).toStdString();
            file.extension = juce::File::createFileWithoutCheckingPath (fileName).getFileExtension()
                                 .toLowerCase().removeCharacters (".").toStdString();
            file.date = m.date();
            file.hash = m.hash();
            file.sampleRate = m.sample_rate();
            file.channels = m.channels();

            {
                std::lock_guard<std::mutex> guard (lock);
                file.audio = upload.audio;
                upload = {};

                if (settings.keepAudio)
                    for (auto& channel : file.audio)
                        channel.resize ((size_t) std::max<std::int64_t> (0, m.total_samples()), 0.0f);

                if (m.assigned_channel() >= 0)
                    channelLoads[m.assigned_channel()] = file.key;

                files[file.key] = file;
            }

            send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (E::ADD_FILE); }));

            if (! isWithheld (Reply::savedToDisk))
                send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (E::SAVED_TO_DISK); }));

            sendDirectory();
        }
        else if (event == E::CANCEL)
        {
            std::lock_guard<std::mutex> guard (lock);
            upload = {};
        }
    }

    void onAddFromPlayback (const msg_cfs_add_audio_from_playback& m)
    {
        using E = msg_cfs_add_audio_from_playback;

        const auto event = m.event();

        if (event == E::START_PB)
        {
            std::lock_guard<std::mutex> guard (lock);
            capture = {};
            capture.active = true;
            capture.rate = m.sample_rate();
        }
        else if (event == E::CAPTURE)
        {
            StoredFile file;
            file.key = m.item_key();
            file.parentKey = m.parent_dir();
            file.name = "DAW-" + file.key;
            file.sampleRate = m.sample_rate();
            file.channels = m.channels();
            file.samplePos = m.start_position();

            {
                std::lock_guard<std::mutex> guard (lock);
                file.audio = capture.audio;
                lastCapture = capture.audio;
                capture = {};
                files[file.key] = file;
            }

            send (makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([] (auto& r) { r.set_event (E::CAPTURE); }));

            if (! isWithheld (Reply::captureWritten))
                send (makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([] (auto& r) { r.set_event (E::WRITTEN); }));

            sendDirectory();
        }
        else if (event == E::CANCEL)
        {
            std::lock_guard<std::mutex> guard (lock);
            capture = {};
        }
    }

    void onUploadAudio (const msg_cfs_upload_audio& m)
    {
        bool closeNow = false;

        {
            std::lock_guard<std::mutex> guard (lock);

            if (capture.active)
            {
                receivePacket (capture, m.channel(), m.data());
                closeNow = fault == Fault::closeMidCapture && ++faultCounter >= faultCount;
            }
            else if (upload.active)
            {
                receivePacket (upload, m.channel(), m.data());
                closeNow = fault == Fault::closeMidUpload && ++faultCounter >= faultCount;
            }

            if (closeNow)
                fault = Fault::none;
        }

        if (closeNow)
            studio.closeClient();
    }

    //==============================================================================
    // Loads, processing, downloads, peaks.
    void onLoadStart (const msg_cfs_load_start& m)
    {
        {
            std::lock_guard<std::mutex> guard (lock);

            if (m.cmd() == msg_cfs_load_start::LOAD && ! m.item_key_to_load().empty()
                && files.count (m.item_key_to_load()) > 0)
                channelLoads[m.channel()] = m.item_key_to_load();
        }

        if (isWithheld (Reply::loadComplete))
            return;

        const auto key = m.item_key_to_load();
        send (makeMessage<CFS_DISK_LOAD_COMPLETE> ([&] (msg_cfs_disk_load_complete& r) { r.set_item_key (key); }));
    }

    void onOffline (const msg_offline& m)
    {
        if (m.cmd() == msg_offline::CANCEL)
        {
            ++processGeneration;
            return;
        }

        if (m.cmd() != msg_offline::START_PROCESSING)
            return;

        StoredFile source;
        Placeholder result;

        {
            std::lock_guard<std::mutex> guard (lock);
            ++processesStarted;

            const auto loaded = channelLoads.find (0);

            if (loaded == channelLoads.end() || files.count (loaded->second) == 0)
                return;

            source = files[loaded->second];
            result = placeholder;
        }

        const int rate = m.process_rate() > 0 ? m.process_rate() : source.sampleRate;
        const int channels = m.mode() == MONO ? 1 : std::max (1, result.channels);
        const bool toFile = m.to_file();
        const auto generation = ++processGeneration;

        addJob ([this, source, result, rate, channels, toFile, generation] { runProcess (source, result, rate, channels, toFile, generation); });
    }

    struct Placeholder
    {
        std::string name, key;
        int channels = 2, sampleRate = 48000, tailMs = 0, bits = 24;
    };

    // The "chain": the source at the processing rate (nearest earlier sample), times the gain,
    // followed by the tail's silence; a mono result is the channels' mean.
    std::vector<std::vector<float>> processAudio (const StoredFile& source, int rate, int channels, int tailMs) const
    {
        const auto length = source.getLength();
        const auto outLength = length * rate / std::max (1, source.sampleRate) + (std::int64_t) tailMs * rate / 1000;
        std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) outLength, 0.0f));

        for (std::int64_t n = 0; n < outLength; ++n)
        {
            const auto at = n * source.sampleRate / rate;

            if (at >= length)
                break;

            for (int c = 0; c < channels; ++c)
            {
                float value = 0.0f;

                if (channels == 1)
                {
                    for (const auto& channel : source.audio)
                        value += channel[(size_t) at];

                    value /= (float) std::max<size_t> (1, source.audio.size());
                }
                else
                {
                    value = source.audio[(size_t) std::min<int> (c, (int) source.audio.size() - 1)][(size_t) at];
                }

                const auto scaled = (double) value * settings.gain;
                out[(size_t) c][(size_t) n] = (float) (std::round (scaled * 8388608.0) / 8388608.0);
            }
        }

        return out;
    }

    void runProcess (const StoredFile& source, const Placeholder& result, int rate, int channels, bool toFile,
                     std::uint64_t generation)
    {
        const auto audio = processAudio (source, rate, channels, result.tailMs);
        const auto total = audio.empty() ? 0 : (std::int64_t) audio.front().size();

        std::vector<PacketList> packets;

        for (const auto& channel : audio)
            packets.push_back (encodeChannel (channel, rate));

        const auto sendPercent = [this] (int percent)
        {
            return send (makeMessage<CFS_PROCESS_COMPLETE> ([&] (msg_cfs_process_complete& p) { p.set_percent (percent); }));
        };

        sendPercent (0);
        int lastTenth = 0, sent = 0;
        const size_t frames = packets.empty() ? 0 : packets.front().size();

        for (size_t f = 0; toFile && f < frames; ++f)
        {
            for (int c = 0; c < channels; ++c)
            {
                if (processGeneration != generation)
                    return;

                auto data = *packets[(size_t) c][f];

                if (faultDue (Fault::corruptProcessPacket))
                    for (size_t i = data.size() / 2; i < data.size(); ++i)
                        data[i] ^= 0x5a;

                if (! send (makeMessage<OFFLINE_AUDIO> ([&] (msg_offline_audio& a)
                    {
                        a.set_channel (c);
                        a.set_data (data.data(), data.size());
                        a.set_total_samples (total);
                    })))
                    return;

                ++sent;

                if (faultDue (Fault::closeMidProcess))
                {
                    studio.closeClient();
                    return;
                }

                pause();
            }

            const int tenth = (int) (f * 10 / std::max<size_t> (1, frames));

            if (tenth > lastTenth)
            {
                lastTenth = tenth;
                sendPercent (tenth * 10);
            }
        }

        if (processGeneration != generation)
            return;

        StoredFile stored;
        stored.key = result.key;
        stored.name = result.name;
        stored.parentKey = "1002";
        stored.channels = channels;
        stored.sampleRate = rate;
        stored.bits = result.bits;
        stored.audio = audio;

        {
            std::lock_guard<std::mutex> guard (lock);
            files[stored.key] = stored;
        }

        const auto complete = [this]
        {
            if (! isWithheld (Reply::processComplete))
                send (makeMessage<OFFLINE> ([] (msg_offline& o) { o.set_cmd (msg_offline::PROCESS_COMPLETE); }));
        };

        const auto hundred = [&]
        {
            if (! isWithheld (Reply::processPercent100))
                sendPercent (100);
        };

        if (settings.percentBeforeComplete)
        {
            hundred();
            complete();
        }
        else
        {
            complete();
            hundred();
        }

        sendDirectory();
        juce::ignoreUnused (sent);
    }

    void onDownloadFile (const msg_cfs_download_file& m)
    {
        if (m.cmd() != START_DL)
        {
            ++downloadGeneration;
            return;
        }

        std::optional<StoredFile> file;

        {
            std::lock_guard<std::mutex> guard (lock);

            if (auto found = files.find (m.item_key()); found != files.end())
                file = found->second;
        }

        if (! file)
            return;

        const auto generation = ++downloadGeneration;
        addJob ([this, f = *file, generation] { runDownload (f, generation); });
    }

    void runDownload (const StoredFile& file, std::uint64_t generation)
    {
        const int n = (int) file.audio.size();
        const auto total = file.getLength();
        std::vector<PacketList> packets;

        for (const auto& channel : file.audio)
            packets.push_back (encodeChannel (channel, file.sampleRate));

        const size_t frames = packets.empty() ? 0 : packets.front().size();

        for (size_t f = 0; f < frames; ++f)
        {
            for (int c = 0; c < n; ++c)
            {
                if (downloadGeneration != generation)
                    return;

                auto data = *packets[(size_t) c][f];

                if (faultDue (Fault::corruptDownloadPacket))
                    for (size_t i = data.size() / 2; i < data.size(); ++i)
                        data[i] ^= 0x5a;

                const auto position = std::min<std::int64_t> (total, (std::int64_t) (f + 1) * frameSamples);

                if (! send (makeMessage<CFS_DOWNLOAD_AUDIO> ([&] (msg_cfs_download_audio& a)
                    {
                        a.set_item_key (file.key);
                        a.set_channel (c);
                        a.set_channels (n);
                        a.set_position (position);
                        a.set_total_samples (total);
                        a.set_data (data.data(), data.size());
                    })))
                    return;

                if (faultDue (Fault::closeMidDownload))
                {
                    studio.closeClient();
                    return;
                }

                pause();
            }
        }

        if (downloadGeneration != generation || isWithheld (Reply::downloadEnd))
            return;

        send (makeMessage<CFS_DOWNLOAD_AUDIO> ([&] (msg_cfs_download_audio& a)
        {
            a.set_item_key (file.key);
            a.set_channel (n - 1);
            a.set_channels (n);
            a.set_position (total);
            a.set_total_samples (total);
        }));
    }

    void onRequestPeaks (const msg_cfs_request_peak_info& m)
    {
        if (isWithheld (Reply::peaks))
            return;

        std::vector<float> peaks[2];

        {
            std::lock_guard<std::mutex> guard (lock);
            const auto found = files.find (m.item_key());

            if (found != files.end())
            {
                const auto& file = found->second;
                const auto length = file.getLength();
                const int columns = settings.peakColumns;

                for (size_t c = 0; c < std::min<size_t> (2, file.audio.size()); ++c)
                    for (int k = 0; k < columns && length > 0; ++k)
                    {
                        const auto from = length * k / columns, to = std::max (from + 1, length * (k + 1) / columns);
                        const auto [lo, hi] = std::minmax_element (file.audio[c].begin() + from,
                                                                   file.audio[c].begin() + std::min (to, length));
                        peaks[c].push_back (*lo);
                        peaks[c].push_back (*hi);
                    }
            }
        }

        send (makeMessage<CFS_CURR_PEAK_INFO> ([&] (msg_cfs_curr_peak_info& r)
        {
            for (auto v : peaks[0]) r.add_left_peaks (v);
            for (auto v : peaks[1]) r.add_right_peaks (v);
            r.set_item_key (m.item_key());
        }));
    }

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

//==============================================================================
FileStore::FileStore (StudioStandin& s) : FileStore (s, Settings()) {}

FileStore::FileStore (StudioStandin& s, Settings settings)
    : state (std::make_shared<State> (s, settings)), studio (s)
{
    // Each handler holds the state: a handler the stand-in is running while this object goes
    // keeps what it uses alive.
    auto st = state;
    using Connection = StudioStandin::Connection;

    studio.setHandler (CFS_OPEN, [st] (Connection&, const msg_base&) { st->sendDirectory(); });
    studio.setHandler (CFS_ADD_AUDIO_FROM_FILE, [st] (Connection&, const msg_base& m)
                       { st->onAddFromFile (payloadOf<CFS_ADD_AUDIO_FROM_FILE> (m)); });
    studio.setHandler (CFS_ADD_AUDIO_FROM_PLAYBACK, [st] (Connection&, const msg_base& m)
                       { st->onAddFromPlayback (payloadOf<CFS_ADD_AUDIO_FROM_PLAYBACK> (m)); });
    studio.setHandler (CFS_UPLOAD_AUDIO, [st] (Connection&, const msg_base& m)
                       { st->onUploadAudio (payloadOf<CFS_UPLOAD_AUDIO> (m)); });
    studio.setHandler (CFS_LOAD_START, [st] (Connection&, const msg_base& m)
                       { st->onLoadStart (payloadOf<CFS_LOAD_START> (m)); });
    studio.setHandler (CFS_CLEAR_CTS, [st] (Connection&, const msg_base& m)
                       {
                           std::lock_guard<std::mutex> guard (st->lock);
                           st->channelLoads.erase (payloadOf<CFS_CLEAR_CTS> (m).channel());
                       });
    studio.setHandler (CFS_PLACEHOLDER_FILE, [st] (Connection&, const msg_base& m)
                       {
                           const auto& p = payloadOf<CFS_PLACEHOLDER_FILE> (m);
                           std::lock_guard<std::mutex> guard (st->lock);
                           st->placeholder = { p.filename(), p.item_key(), p.channels(), p.sample_rate(), p.format(), p.bits() };
                           st->placeholderNames.push_back (p.filename());
                       });
    studio.setHandler (OFFLINE, [st] (Connection&, const msg_base& m) { st->onOffline (payloadOf<OFFLINE> (m)); });
    studio.setHandler (CFS_DOWNLOAD_FILE, [st] (Connection&, const msg_base& m)
                       { st->onDownloadFile (payloadOf<CFS_DOWNLOAD_FILE> (m)); });
    studio.setHandler (CFS_REQUEST_PEAK_INFO, [st] (Connection&, const msg_base& m)
                       { st->onRequestPeaks (payloadOf<CFS_REQUEST_PEAK_INFO> (m)); });
    studio.setHandler (CFS_DELETE_ENTITY, [st] (Connection&, const msg_base& m)
                       {
                           {
                               std::lock_guard<std::mutex> guard (st->lock);
                               st->files.erase (payloadOf<CFS_DELETE_ENTITY> (m).entity_key_to_delete());
                           }
                           st->sendDirectory();
                       });
    studio.setHandler (CFS_RENAME_ENTITY, [st] (Connection&, const msg_base& m)
                       {
                           const auto& r = payloadOf<CFS_RENAME_ENTITY> (m);
                           {
                               std::lock_guard<std::mutex> guard (st->lock);

                               if (auto found = st->files.find (r.entity_key_to_rename()); found != st->files.end())
                                   found->second.name = r.new_entity_name();
                           }
                           st->sendDirectory();
                       });
}

FileStore::~FileStore()
{
    for (auto type : { CFS_OPEN, CFS_ADD_AUDIO_FROM_FILE, CFS_ADD_AUDIO_FROM_PLAYBACK, CFS_UPLOAD_AUDIO, CFS_LOAD_START,
                       CFS_CLEAR_CTS, CFS_PLACEHOLDER_FILE, OFFLINE, CFS_DOWNLOAD_FILE, CFS_REQUEST_PEAK_INFO,
                       CFS_DELETE_ENTITY, CFS_RENAME_ENTITY })
        studio.setHandler (type, {});
}

std::string FileStore::addFile (StoredFile file)
{
    std::lock_guard<std::mutex> guard (state->lock);

    if (file.key.empty())
        file.key = state->newKey();

    for (auto& channel : file.audio)
        for (auto& v : channel)
            v = (float) (std::round ((double) v * 8388608.0) / 8388608.0);

    state->files[file.key] = file;
    return file.key;
}

std::optional<FileStore::StoredFile> FileStore::getFile (const std::string& key) const
{
    std::lock_guard<std::mutex> guard (state->lock);

    if (auto found = state->files.find (key); found != state->files.end())
        return found->second;

    return {};
}

std::vector<FileStore::StoredFile> FileStore::getFiles (const std::string& parentKey) const
{
    std::lock_guard<std::mutex> guard (state->lock);
    std::vector<StoredFile> result;

    for (const auto& [key, file] : state->files)
        if (file.parentKey == parentKey)
            result.push_back (file);

    return result;
}

std::optional<FileStore::StoredFile> FileStore::findByName (const std::string& name) const
{
    std::lock_guard<std::mutex> guard (state->lock);

    for (const auto& [key, file] : state->files)
        if (file.name == name)
            return file;

    return {};
}

void FileStore::sendDirectory() { state->sendDirectory(); }

void FileStore::setDirectoryOverride (std::string text)
{
    std::lock_guard<std::mutex> guard (state->lock);
    state->directoryOverride = std::move (text);
}

std::string FileStore::makeDirectoryXml() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->directoryXml();
}

void FileStore::setFault (Fault fault, int count)
{
    std::lock_guard<std::mutex> guard (state->lock);
    state->fault = fault;
    state->faultCount = count;
    state->faultCounter = 0;
}

void FileStore::withhold (Reply reply, bool withheld)
{
    std::lock_guard<std::mutex> guard (state->lock);

    if (withheld)
        state->withheld.insert (reply);
    else
        state->withheld.erase (reply);
}

int FileStore::getProcessesStarted() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->processesStarted;
}

std::string FileStore::getChannelLoad (int channel) const
{
    std::lock_guard<std::mutex> guard (state->lock);
    const auto found = state->channelLoads.find (channel);
    return found != state->channelLoads.end() ? found->second : std::string();
}

std::vector<std::string> FileStore::getPlaceholderNames() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->placeholderNames;
}

std::int64_t FileStore::getSamplesReceived() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->samplesReceived;
}

std::vector<std::vector<float>> FileStore::getLastCapture() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->lastCapture;
}
} // namespace tessivox::test
