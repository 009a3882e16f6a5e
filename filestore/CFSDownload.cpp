// The controller's half of a download: the WAV file of the active download, its decoders and the
// per-channel buffers that hold decoded audio until every channel of a frame has come.

#include "filestore/CFS.h"

#include "core/LogLine.h"

using namespace ClientAudio;

namespace
{
using tessivox::fromUtf8;
using tessivox::log;
} // namespace

// Drops the previous download first and publishes the new one only after its file and decoders
// exist. A refusal therefore leaves no writer and an empty key, so handleDownloadAudio() discards
// whatever packets still come.
bool CFS::startDownload (const juce::String& key, const juce::File& target, int sampleRate, int channels,
                         int bitsPerSample, juce::int64 lengthFrames)
{
    const juce::ScopedLock dl (downloadLock);

    downloadWriter.reset();
    downloadKey = {};
    downloadCodecs.clear();

    for (auto& buffer : downloadBuffers)
        buffer.clear();

    downloadSamplesWritten = 0;
    downloadLength = 0;

    // Nothing outside mono or stereo may pass: handleDownloadAudio() works with exactly two
    // buffers and two channel pointers.
    if (channels < 1 || channels > 2 || sampleRate <= 0 || lengthFrames <= 0 || lengthFrames > filestore::maxItemFrames)
    {
        log ("Offline, CFS download refused: " + juce::String (channels) + " channels at " + juce::String (sampleRate)
             + ", " + juce::String (lengthFrames) + " frames");
        return false;
    }

    juce::String error;
    // The writer stays in a local until the decoders are built. If one of them throws, the local
    // is destroyed on return and the member is still null.
    auto writer = ResultWavFile::create (target, sampleRate, channels, bitsPerSample, error);

    if (writer == nullptr)
    {
        log ("Offline, CFS download file cannot be written: " + error);
        return false;
    }

    try
    {
        // One decoder per channel, since a packet carries the audio of a single channel and its
        // channel number is the index here.
        for (int c = 0; c < channels; ++c)
            downloadCodecs.emplace_back ((double) sampleRate, Codec::flac, 24, 512001, Codec::Use::decode);
    }
    catch (const std::exception& e)
    {
        log ("Offline, CFS download decoders failed: " + juce::String (e.what()));
        downloadCodecs.clear();
        return false;
    }

    downloadWriter = std::move (writer);
    downloadKey = key;
    downloadChannels = channels;
    downloadLength = lengthFrames;
    return true;
}

// Decoders and buffered samples are left as they are; startDownload() clears them before the next
// download.
void CFS::stopDownload()
{
    const juce::ScopedLock dl (downloadLock);
    downloadWriter.reset();   // its temporary file goes with it
    downloadKey = {};
}

bool CFS::isDownloadActive() const
{
    const juce::ScopedLock dl (downloadLock);
    // The writer's existence is what marks a download as active, not the key.
    return downloadWriter != nullptr;
}

juce::String CFS::getActiveDownloadKey() const
{
    const juce::ScopedLock dl (downloadLock);
    return downloadKey;
}

// Decodes one channel's packet into that channel's buffer, then writes as many frames as all
// channels can supply. A packet that leaves no whole frame to write may instead finish the file.
void CFS::handleDownloadAudio (const msg_cfs_download_audio& message)
{
    const juce::ScopedLock dl (downloadLock);

    // Packets of a download that was stopped (or never started) have nowhere to go, and so have
    // packets of another file than the active one.
    if (downloadWriter == nullptr || fromUtf8 (message.item_key()) != downloadKey)
    {
        logStray (Stray::downloadAudio, "Offline, CFS download audio for no download under way, itemKey "
                                            + fromUtf8 (message.item_key()));
        return;
    }

    const int c = message.channel();
    const int n = downloadChannels;

    if (c < 0 || c >= n)
    {
        logStray (Stray::downloadAudio, "Offline, CFS download audio for channel " + juce::String (c) + " of "
                                            + juce::String (n));
        return;
    }

    // The packets' total is the server's word: it may shorten the file, never lengthen it past the
    // Item's length.
    const auto total = std::min (downloadLength, juce::jmax<juce::int64> (0, message.total_samples()));

    // The key must outlive the message, which is built from it, so it is cleared afterwards. With
    // the writer gone, later packets of this download end up as strays.
    const auto fail = [&] (const juce::String& why, const juce::String& text)
    {
        log ("Offline, CFS download failed: " + why);
        downloadWriter.reset();
        sendActionMessage (text + downloadKey);
        downloadKey = {};

        for (auto& buffer : downloadBuffers)
            buffer.clear();
    };

    // A packet without data skips decoding but still reaches the completion check at the end.
    if (! message.data().empty())
    {
        downloadCodecs[(size_t) c].decoder->decode (reinterpret_cast<const uint8_t*> (message.data().data()),
                                                    (int) message.data().size(), downloadScratch);
        auto& buffer = downloadBuffers[c];
        buffer.insert (buffer.end(), downloadScratch.begin(), downloadScratch.end());

        // Samples pile up when one channel's packets arrive without the other's; this limit ends
        // the download before that grows further.
        if ((int) buffer.size() > maxPendingSamples)
        {
            fail ("channel " + juce::String (c) + " runs ahead", filestore::downloadFailedText);
            return;
        }
    }

    // With 4096 samples waiting in channel 0 and 3000 in channel 1, 3000 frames are written and
    // 1096 samples stay for later. For mono the second buffer is left out, as its zero size would
    // hold everything back.
    auto frames = (juce::int64) downloadBuffers[0].size();

    if (n > 1)
        frames = std::min (frames, (juce::int64) downloadBuffers[1].size());

    if (frames > 0)
    {
        // Only the packet that crosses the end may bring more than the file holds, and is cut.
        if (downloadSamplesWritten >= total)
        {
            fail ("the server sent audio past the file's " + juce::String (total) + " frames", filestore::downloadFailedText);
            return;
        }

        // With a total of 10000, 9000 written and 4096 ready, only 1000 frames go to the file.
        auto toWrite = frames;

        if (downloadSamplesWritten + frames > total)
        {
            toWrite = total - downloadSamplesWritten;
            log ("Offline, last samples adj packet size from " + juce::String (frames) + " to " + juce::String (toWrite));
        }

        const float* channels[2] = { downloadBuffers[0].data(), downloadBuffers[1].data() };

        if (toWrite > 0 && ! downloadWriter->write (channels, (int) toWrite))
        {
            log ("Offline, CFS error writing wav file");
            fail ("write error", juce::String (filestore::downloadWriteFailedText) + " ");
            return;
        }

        // Counts the frames taken from the buffers, including those cut off. In the example above
        // it becomes 13096, so further audio is caught by the check against the total.
        downloadSamplesWritten += frames;

        // The full count is erased, not the shortened one, so the cut tail does not linger in the
        // buffers.
        for (int i = 0; i < n; ++i)
            downloadBuffers[i].erase (downloadBuffers[i].begin(), downloadBuffers[i].begin() + (std::ptrdiff_t) frames);

        return;
    }

    // The end is accepted only on the highest channel, once its position has reached the total.
    if (c == n - 1 && message.position() >= total)
    {
        log ("Offline, CFS Last Download Packet Received");

        if (! downloadBuffers[0].empty() || ! downloadBuffers[1].empty())
            log ("Offline, CFS samples still remain after writing last packet? 0:" + juce::String ((int) downloadBuffers[0].size())
                 + " 1: " + juce::String ((int) downloadBuffers[1].size()));

        juce::String error;

        if (! downloadWriter->complete (total, error))
        {
            fail (error, juce::String (filestore::downloadWriteFailedText) + " ");
            return;
        }

        // The download is made inactive before the message goes out, so a receiver that asks finds
        // it ended.
        downloadWriter.reset();
        downloadKey = {};
        sendActionMessage ("cfs download complete");

        for (auto& buffer : downloadBuffers)
            buffer.clear();
    }
}
