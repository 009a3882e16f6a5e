// The stand-in file store's streamed answers: processing through the "chain", downloads and peaks.

#include "tests/support/studio/FileStoreState.h"

#include <algorithm>
#include <cmath>

namespace tessivox::test
{
namespace standin
{
// Zero and negative rates become 1, because a stored file's rate reaches this unchecked.
std::shared_ptr<Codec> makeCodec (int rate)
{
    return std::make_shared<Codec> ((double) std::max (1, rate), Codec::flac, 24, 512001);
}

// One channel as FLAC packets: padded with silence to whole frames plus the sample that pushes
// the last frame out of the encoder.
PacketList encodeChannel (const std::vector<float>& samples, int rate)
{
    auto padded = samples;
    // Writing F for frameSamples, F samples grow to F + 1, F + 1 samples grow to 2F + 1, and an
    // empty channel becomes one silent sample.
    padded.resize ((padded.size() + frameSamples - 1) / frameSamples * frameSamples + 1, 0.0f);

    auto codec = makeCodec (rate);
    PacketList packets;
    const int most = codec->encoder->maxSamplesPerCall();

    // The encoder takes at most maxSamplesPerCall() samples at a time. The slices must go in order
    // through the one encoder, and their packets gather in one list.
    for (size_t done = 0; done < padded.size();)
    {
        const int n = (int) std::min<size_t> ((size_t) most, padded.size() - done);
        codec->encoder->encode (padded.data() + done, n, packets);
        done += (size_t) n;
    }

    return packets;
}
} // namespace standin

using namespace standin;

void FileStore::State::onOffline (const msg_offline& m)
{
    if (m.cmd() == msg_offline::CANCEL)
    {
        // Each job holds the number it was started with, so raising the counter makes a queued or
        // running process stop at its next check in runProcess().
        ++processGeneration;
        return;
    }

    // The end of a bounce's preamble: the server loads the file in channel 0 for processing and
    // says so.
    if (m.cmd() == msg_offline::STOP_CAPTURING)
    {
        std::string key;

        {
            std::lock_guard<std::mutex> guard (lock);

            if (const auto loaded = channelLoads.find (0); loaded != channelLoads.end())
                key = loaded->second;
        }

        // With nothing loaded in channel 0 the message is not answered. The send happens after the
        // lock is released.
        if (! key.empty())
            send (makeMessage<CFS_DISK_LOAD_COMPLETE> ([&] (msg_cfs_disk_load_complete& r) { r.set_item_key (key); }));

        return;
    }

    if (m.cmd() != msg_offline::START_PROCESSING)
        return;

    StoredFile source;
    Placeholder result;

    {
        std::lock_guard<std::mutex> guard (lock);
        // Counted before the checks below, so a start that finds nothing to process is counted as
        // well.
        ++processesStarted;

        const auto loaded = channelLoads.find (0);

        // A channel can name a key that has no stored file. Leaving here does not touch
        // processGeneration, so an earlier process carries on.
        if (loaded == channelLoads.end() || files.count (loaded->second) == 0)
            return;

        // Copies are taken so that the job can work without the lock while the stored files
        // change.
        source = files[loaded->second];
        result = placeholder;
    }

    // A request without a rate keeps the source's own. MONO forces one channel; other modes take
    // the placeholder's count, but at least one.
    const int rate = m.process_rate() > 0 ? m.process_rate() : source.sampleRate;
    const int channels = m.mode() == MONO ? 1 : std::max (1, result.channels);
    const bool toFile = m.to_file();
    // Taking a new number also ends an earlier process, so only the latest one delivers its
    // result.
    const auto generation = ++processGeneration;

    addJob ([this, source, result, rate, channels, toFile, generation] { runProcess (source, result, rate, channels, toFile, generation); });
}

// Resamples by picking source samples without interpolation, applies the gain and leaves a silent
// tail of tailMs at the end.
std::vector<std::vector<float>> FileStore::State::processAudio (const StoredFile& source, int rate, int channels, int tailMs) const
{
    const auto length = source.getLength();
    // One second at 48000 brought to 44100 with a 500 ms tail gives 44100 + 22050 = 66150 samples.
    // The products are 64 bits wide, so long files do not overflow.
    const auto outLength = length * rate / std::max (1, source.sampleRate) + (std::int64_t) tailMs * rate / 1000;
    std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) outLength, 0.0f));

    for (std::int64_t n = 0; n < outLength; ++n)
    {
        // Rounds down to the source sample at or before this moment. From 48000 to 44100, output
        // 11 reads sample 11 and output 12 reads sample 13, so sample 12 is skipped.
        const auto at = n * source.sampleRate / rate;

        // From here on the output keeps the zeros it was created with, which form the tail.
        if (at >= length)
            break;

        for (int c = 0; c < channels; ++c)
        {
            float value = 0.0f;

            // One output channel is the average of the source channels: 0.5 and 0.3 give 0.4.
            if (channels == 1)
            {
                for (const auto& channel : source.audio)
                    value += channel[(size_t) at];

                value /= (float) std::max<size_t> (1, source.audio.size());
            }
            else
            {
                // Output channels beyond the source's repeat its last one, so a mono source fills
                // both sides of a stereo result.
                value = source.audio[(size_t) std::min<int> (c, (int) source.audio.size() - 1)][(size_t) at];
            }

            // Rounds to steps of 1/2^23, the grid of the codec's 24 bits, so the stored audio
            // holds values that the packets can carry. With a gain of 1, 0.1 becomes 838861 /
            // 8388608.
            const auto scaled = (double) value * settings.gain;
            out[(size_t) c][(size_t) n] = (float) (std::round (scaled * 8388608.0) / 8388608.0);
        }
    }

    return out;
}

// Runs as a job with its own copies. It encodes everything first, streams the packets if asked to,
// then stores the result and announces it.
void FileStore::State::runProcess (const StoredFile& source, const Placeholder& result, int rate, int channels, bool toFile,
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
    // The channels are equally long, so the first one's packet count holds for the others too.
    const size_t frames = packets.empty() ? 0 : packets.front().size();

    // Packets go out frame by frame with the channels interleaved. Without toFile the loop is
    // skipped, but the result is still stored and announced.
    for (size_t f = 0; toFile && f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            // Checked before each packet, so a cancel or a newer start ends the stream without
            // storing a result.
            if (processGeneration != generation)
                return;

            // A copy, so that the damage below stays out of the packet list. Only the second half
            // of the bytes is changed.
            auto data = *packets[(size_t) c][f];

            if (faultDue (Fault::corruptProcessPacket))
                for (size_t i = data.size() / 2; i < data.size(); ++i)
                    data[i] ^= 0x5a;

            if (! send (makeMessage<OFFLINE_AUDIO> ([&] (msg_offline_audio& a)
                {
                    a.set_channel (c);
                    a.set_data (data.data(), data.size());
                    // The length before encodeChannel() padded it, so the receiver can tell audio
                    // from padding.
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

        // With 20 frames, frame 2 reports 10 percent and frame 19 reports 90. With 4 frames the
        // reports are 20, 50 and 70. The loop never reaches 100, which is sent separately below.
        const int tenth = (int) (f * 10 / std::max<size_t> (1, frames));

        if (tenth > lastTenth)
        {
            lastTenth = tenth;
            sendPercent (tenth * 10);
        }
    }

    // The last point at which a cancel still counts, and without toFile the only one. After it the
    // result is stored.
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
        // Stored before completion is announced, so a client that asks for the file on hearing of
        // it finds it. An entry with the same key is replaced.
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

    // The two closing messages can come in either order and can be withheld separately, so a
    // client can be tried against each case.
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

void FileStore::State::onDownloadFile (const msg_cfs_download_file& m)
{
    // Every command other than START_DL cancels the running download.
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

    // An unknown key gets no answer and does not disturb a download that is under way.
    if (! file)
        return;

    // A new download ends the one before it, which finds its number out of date before its next
    // packet.
    const auto generation = ++downloadGeneration;
    addJob ([this, f = *file, generation] { runDownload (f, generation); });
}

void FileStore::State::runDownload (const StoredFile& file, std::uint64_t generation)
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

            // The position is the end of this frame in samples, held to the true length because
            // the last frame may be padded. A file of 2.5 frames reports 1, 2 and then 2.5 frames'
            // worth.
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

    // The end is marked by a message without data, on the last channel and with the position at
    // the total.
    send (makeMessage<CFS_DOWNLOAD_AUDIO> ([&] (msg_cfs_download_audio& a)
    {
        a.set_item_key (file.key);
        a.set_channel (n - 1);
        a.set_channels (n);
        a.set_position (total);
        a.set_total_samples (total);
    }));
}

void FileStore::State::onRequestPeaks (const msg_cfs_request_peak_info& m)
{
    if (isWithheld (Reply::peaks))
        return;

    std::vector<float> peaks[2];

    {
        std::lock_guard<std::mutex> guard (lock);
        const auto found = files.find (m.item_key());

        if (found != files.end())
        {
            // Read in place under the lock, since only the peaks are needed afterwards and a copy
            // of the audio would be wasted.
            const auto& file = found->second;
            const auto length = file.getLength();
            const int columns = settings.peakColumns;

            for (size_t c = 0; c < std::min<size_t> (2, file.audio.size()); ++c)
                for (int k = 0; k < columns && length > 0; ++k)
                {
                    // Ten samples in 4 columns split into 0-2, 2-5, 5-7 and 7-10, the end not
                    // included. With 3 samples in 4 columns some ranges would be empty, so each is
                    // widened to at least one sample and the first two columns both show sample 0.
                    const auto from = length * k / columns, to = std::max (from + 1, length * (k + 1) / columns);
                    const auto [lo, hi] = std::minmax_element (file.audio[c].begin() + from,
                                                               file.audio[c].begin() + std::min (to, length));
                    // Each column adds two values, the lowest and then the highest.
                    peaks[c].push_back (*lo);
                    peaks[c].push_back (*hi);
                }
        }
    }

    // Sent for an unknown key too, with empty lists. A mono file leaves the right list empty.
    send (makeMessage<CFS_CURR_PEAK_INFO> ([&] (msg_cfs_curr_peak_info& r)
    {
        for (auto v : peaks[0]) r.add_left_peaks (v);
        for (auto v : peaks[1]) r.add_right_peaks (v);
        r.set_item_key (m.item_key());
    }));
}
} // namespace tessivox::test
