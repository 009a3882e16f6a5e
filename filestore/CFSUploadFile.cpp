// Upload of a local WAV or AIFF file: the upload-from-file machine, which keeps step with the
// server's handshake, and the file-upload thread, which reads the file in passes and sends each
// channel as a stream of 24-bit FLAC packets.

#include "filestore/CFS.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"
#include "core/Sender.h"
#include "filestore/LocalAudioFile.h"

using namespace ClientAudio;

namespace
{
using tessivox::log;

juce::String nameOf (const std::string& name)
{
    return juce::String (name);
}

// The samples sent per channel for a file of `length` frames: the file, then silence up to a
// whole number of encoder frames plus one sample.
juce::int64 paddedLength (juce::int64 length)
{
    return ((std::max<juce::int64> (0, length) + 96) / CFS::flacFrameSamples) * CFS::flacFrameSamples + 541;
}

// Reads `count` frames from `start` as floats; frames past the end are silence. Integer files
// keep their exact codes (at most 24 bits). False when the reader failed.
bool readPass (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& buffer, std::vector<int>& scratch,
               juce::int64 start, int count)
{
    const int channels = buffer.getNumChannels();
    buffer.clear (0, count);

    if (reader.usesFloatingPointData)
        return reader.read (buffer.getArrayOfWritePointers(), channels, start, count);

    // Left-aligned 32-bit codes, turned into floats of the 24-bit grid without rounding.
    int* codes[2] = {};

    for (int c = 0; c < channels; ++c)
        codes[c] = scratch.data() + (size_t) c * (size_t) CFS::filePassSamples;

    if (! reader.read (codes, channels, start, count, false))
        return false;

    for (int c = 0; c < channels; ++c)
    {
        auto* samples = buffer.getWritePointer (c);

        for (int i = 0; i < count; ++i)
            samples[i] = (float) (codes[c][i] >> 8) * (1.0f / 8388608.0f);
    }

    return true;
}
} // namespace

//==============================================================================
namespace
{
// Whether the opened file is still the one its queue entry describes (as queued, and as
// announced: the announcement carries the entry's format).
bool isAsQueued (const juce::AudioFormatReader& reader, const filestore::UploadEntry& entry)
{
    return (int) reader.numChannels == entry.channels && (int) reader.sampleRate == entry.sampleRate
        && reader.lengthInSamples == entry.samples;
}

// Whether the server has an upload or a capture of ours open in this state.
bool isServerSideOpen (CFS::FileUploadState state)
{
    using S = CFS::FileUploadState;
    return state == S::WAITING_TO_SEND || state == S::UPLOADING || state == S::CAPTURING || state == S::WRITING;
}
} // namespace

CFS::UploadStart CFS::beginFileUpload (const filestore::UploadEntry& head)
{
    int channels = 0;
    double rate = 0.0;
    juce::int64 length = 0;

    {
        const auto reader = head.file != nullptr ? filestore::openAudioFile (*head.file).reader : nullptr;

        if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || ! (reader->sampleRate > 0.0))
        {
            log ("Offline, CFS upload file does not open: " + head.fileName);
            return UploadStart::unreadable;
        }

        if (! isAsQueued (*reader, head))
        {
            log ("Offline, CFS upload file changed since it was queued: " + head.fileName + " chans: "
                 + juce::String (reader->numChannels) + " samples: " + juce::String (reader->lengthInSamples)
                 + " samplesRate: " + juce::String ((int) reader->sampleRate));
            return UploadStart::changed;
        }

        channels = (int) reader->numChannels;
        rate = reader->sampleRate;
        length = reader->lengthInSamples;
    }

    handleUploadFileEvent (msg_cfs_add_audio_from_file::CANCEL, 0);

    // The reset waits for the previous upload thread, which may still feed its machine: no
    // machine lock is held while it does.
    offlineReset (channels, channels, rate, true);

    const juce::ScopedLock machine (fileMachineLock);

    // A reset of the session's (which takes the host's format while the machine is idle) may have
    // come since: the file's format is set again where none can come between it and START_UL.
    {
        const juce::ScopedLock sl (channelLock);
        uploadSampleRate = rate;
        numInputChannels = channels;
        numOutputChannels = channels;
    }

    fileUploadKey = head.key;
    handleUploadFileEvent (msg_cfs_add_audio_from_file::START_UL, length);
    return UploadStart::started;
}

CFS::RemovedUpload CFS::removeQueuedUpload (const juce::String& itemKey)
{
    // The machine's lock, then the queues', in the order its handlers take them: no event of the
    // server's comes between the head leaving the queue and its cancel.
    const juce::ScopedLock machine (fileMachineLock);
    RemovedUpload removed;

    {
        const juce::ScopedLock sl (queues.lock);
        auto& q = queues.upload;

        for (size_t i = 0; i < q.size();)
        {
            if (q[i].key != itemKey)
            {
                ++i;
                continue;
            }

            removed.head = removed.head || i == 0;
            ++removed.entries;
            q.erase (q.begin() + (std::ptrdiff_t) i);
        }
    }

    if (removed.head)
        handleUploadFileEvent (msg_cfs_add_audio_from_file::CANCEL, 0);

    return removed;
}

void CFS::handleServerFileEvent (file_upload_event event)
{
    const juce::ScopedLock machine (fileMachineLock);
    const auto state = fileUploadState.load();

    if (event != msg_cfs_add_audio_from_file::CANCEL)
    {
        // The server's answer to START_UL: whatever it had to say of the upload before is said.
        if (state == FileUploadState::WAITING_TO_SEND && event == msg_cfs_add_audio_from_file::READY_TO_RECV)
            serverMaySpeakOfLastUpload = false;

        handleUploadFileEvent (event, 0);
        return;
    }

    // The cancel carries no key. One that comes before the server has answered this START_UL,
    // after the client ended the upload before it, is the server's word on that one.
    if (state == FileUploadState::WAITING_TO_SEND && serverMaySpeakOfLastUpload)
    {
        serverMaySpeakOfLastUpload = false;
        log ("Offline, CFS server cancel of the upload before, itemKey " + fileUploadKey + " goes on");
        return;
    }

    const bool underWay = isServerSideOpen (state);

    // Marked before the machine moves: whoever looks at the queue after the cancel finds the mark.
    if (underWay)
    {
        const juce::ScopedLock sl (queues.lock);

        for (auto& entry : queues.upload)
            if (entry.key == fileUploadKey)
                entry.cancelledByServer = true;
    }

    handleUploadFileEvent (event, 0);

    // The server ended it itself: it has nothing more to say of it.
    serverMaySpeakOfLastUpload = false;

    // An upload thread reports its own stop; without one the queue is told here.
    if (underWay && state != FileUploadState::UPLOADING)
        broadcast ("cfs check upload queue");
}

// [any thread] The queue entry of this upload no longer describes its file: the directory tells
// the user so when it drops it.
void CFS::markUploadChanged (const juce::String& key)
{
    const juce::ScopedLock sl (queues.lock);

    for (auto& entry : queues.upload)
        if (entry.key == key)
            entry.changed = true;
}

//==============================================================================
void CFS::handleUploadFileEvent (file_upload_event event, juce::int64 totalSamples)
{
    const juce::ScopedLock machine (fileMachineLock);
    const auto state = fileUploadState.load();

    log ("Offline, CFS Upload File SM in state " + nameOf (file_upload_state_Name (state))
         + " received event: " + nameOf (file_upload_event_Name (event)));

    if (event == msg_cfs_add_audio_from_file::DISCONNECT)
    {
        fileUploadState = FileUploadState::DISCONNECTED;
        return;
    }

    fileUploadTransition (state, event, totalSamples);

    log ("Offline, CFS Upload From File new state: " + nameOf (file_upload_state_Name (fileUploadState.load())));
}

// [under fileMachineLock]
void CFS::cancelFileUpload()
{
    // Ended while the server's side was open: until the server answers the next START_UL, a
    // cancel of its may be of this one. The server's own cancel clears the mark again.
    if (isServerSideOpen (fileUploadState.load()))
        serverMaySpeakOfLastUpload = true;

    fileUploadState = FileUploadState::IDLE;
    sendAddAudioFromFileEvent (msg_cfs_add_audio_from_file::CANCEL, 0);
    emptyUploadChannels();
}

// [under fileMachineLock]
void CFS::fileUploadTransition (FileUploadState state, file_upload_event event, juce::int64 total)
{
    using E = msg_cfs_add_audio_from_file;

    switch (state)
    {
        case FileUploadState::DISCONNECTED:
            if (event == E::CONNECT)
            {
                fileStopFlag = false;
                serverMaySpeakOfLastUpload = false;   // a new link: nothing of the old one is on its way
                fileUploadState = FileUploadState::IDLE;
            }
            else
            {
                log ("cfs action but not connected");
            }
            return;

        case FileUploadState::IDLE:
            fileStopFlag = false;

            if (event == E::START_UL)
            {
                try
                {
                    createUploadChannels (filePassSamples, filePassSamples);
                }
                catch (const std::exception& e)
                {
                    log ("Offline, CFS upload channels could not be made: " + juce::String (e.what()));
                    emptyUploadChannels();
                    broadcast ("cfs upload failed");
                    return;
                }

                sendAddAudioFromFileEvent (E::START_UL, total);
                fileUploadState = FileUploadState::WAITING_TO_SEND;
                broadcast ("load start");
            }
            else if (event == E::CANCEL)
            {
                cancelFileUpload();
            }
            else if (event != E::CONNECT)
            {
                broadcast ("cfs check upload queue");
            }
            return;

        case FileUploadState::WAITING_TO_SEND:
            if (event == E::READY_TO_RECV)
            {
                fileUploadState = FileUploadState::UPLOADING;
                startFileUploadThread();
                broadcast ("load start");
            }
            else if (event == E::CANCEL)
            {
                cancelFileUpload();
            }
            else if (event != E::CONNECT)
            {
                broadcast ("cfs check upload queue");
            }
            return;

        case FileUploadState::UPLOADING:
            if (event == E::STOP_UL)
            {
                sendAddAudioFromFileEvent (E::STOP_UL, 0);
                fileUploadState = FileUploadState::CAPTURING;
            }
            else if (event == E::CANCEL)
            {
                log ("Offline, CFS Upload File SM - cancel");
                fileStopFlag = true;
                cancelFileUpload();
            }

            broadcast ("upload stop");
            return;

        case FileUploadState::CAPTURING:
            if (event == E::ADD_FILE)
            {
                log ("Offline, CFS Upload from File - WRITING");
                fileUploadState = FileUploadState::WRITING;
            }
            else if (event == E::CANCEL)
            {
                fileStopFlag = true;
                cancelFileUpload();
            }
            return;

        case FileUploadState::WRITING:
            if (event == E::SAVED_TO_DISK)
            {
                log ("Offline, CFS Upload from File - SAVED_TO_DISK");
                fileUploadState = FileUploadState::UPLOADED;
                broadcast ("cfs disk write complete - upload");
            }
            else if (event == E::CANCEL)
            {
                cancelFileUpload();
            }
            return;

        case FileUploadState::UPLOADED:
            emptyUploadChannels();

            if (event == E::CANCEL)
                sendAddAudioFromFileEvent (E::CANCEL, 0);

            fileUploadState = FileUploadState::IDLE;
            return;

        default:
            log ("CFS, Invalid state for file upload: " + juce::String ((int) state));
            return;
    }
}

//==============================================================================
// [Session thread, under fileMachineLock] The head of the upload queue goes out on a thread of
// its own. A head that can no longer be read, or no longer as it was queued and announced to the
// server, is reported, so that the queue moves on.
void CFS::startFileUploadThread()
{
    filestore::UploadEntry head;

    {
        const juce::ScopedLock sl (queues.lock);

        if (! queues.upload.empty())
            head = queues.upload.front();
    }

    filestore::OpenedAudioFile opened;
    const bool exists = head.file != nullptr && filestore::existsAsSource (*head.file);

    if (exists && head.key == fileUploadKey)
        opened = filestore::openAudioFile (*head.file);

    std::shared_ptr<juce::AudioFormatReader> reader (std::move (opened.reader));

    if (reader == nullptr || ! isAsQueued (*reader, head) || (int) reader->numChannels != (int) getUploadChannels().size())
    {
        log ("Offline, CFS upload file can no longer be read as queued: " + head.fileName);

        // A file that was sendable when it was queued and is not now has changed.
        if (exists)
            markUploadChanged (head.key);

        broadcast ("cfs upload failed");
        return;
    }

    const juce::ScopedLock slots (threadSlotLock);
    ++fileUploadThreadStarts;
    startThread (fileUploadThread, fileStopFlag, "CFS file upload",
                 [this, reader, cut = opened.cut, key = head.key] { uploadFileThread (reader, cut, key); });
}

void CFS::sendUploadPackets (const PacketList& packets, int channel)
{
    for (const auto& packet : packets)
        send (makeMessage<CFS_UPLOAD_AUDIO> ([&] (msg_cfs_upload_audio& m)
        {
            m.set_channel (channel);
            m.set_data (packet->data(), packet->size());
        }), true);
}

// [file-upload thread]
void CFS::uploadFileThread (std::shared_ptr<juce::AudioFormatReader> reader,
                            std::shared_ptr<const std::atomic<bool>> cut, juce::String key)
{
    auto* self = juce::Thread::getCurrentThread();
    const auto channels = getUploadChannels();
    const int numChannels = (int) channels.size();
    const auto total = paddedLength (reader->lengthInSamples);

    juce::int64 remaining = total, offset = 0;
    bool failed = false;

    try
    {
        juce::AudioBuffer<float> pass (numChannels, filePassSamples);
        std::vector<int> codes ((size_t) numChannels * (size_t) filePassSamples);

        for (auto& channel : channels)
            channel->expectedSamples = total;

        while (! fileStopFlag && remaining > 0 && fileUploadState.load() == FileUploadState::UPLOADING)
        {
            const int n = (int) std::min<juce::int64> (remaining, filePassSamples);

            if (! readPass (*reader, pass, codes, offset, n))
            {
                log ("CFS upload read failed at sample " + juce::String (offset));
                failed = true;
                break;
            }

            // The reader fills a short read with silence: the file was cut under the upload.
            if (cut != nullptr && cut->load())
            {
                log ("CFS upload file cut short while it was read, at sample " + juce::String (offset));
                markUploadChanged (key);
                failed = true;
                break;
            }

            for (int i = 0; i < numChannels; ++i)
            {
                auto& channel = *channels[(size_t) i];
                channel.push (pass.getReadPointer (i), n);

                if (fileStopFlag)
                    break;

                PacketList packets;
                channel.encode (channel.popToEncodeBuffer (n), packets);
                sendUploadPackets (packets, i);
            }

            if (fileStopFlag)
                break;

            remaining -= n;
            offset += n;

            self->wait (filePassPauseMs);

            if (uploadPassCount.fetch_add (1) % 30 == 0)
                broadcast ("update upload progress");
        }
    }
    catch (const std::exception& e)
    {
        log ("CFS upload failed: " + juce::String (e.what()));
        failed = true;
    }

    if (fileUploadState.load() == FileUploadState::DISCONNECTED)
    {
        log ("CFS server disconnect");
        return;
    }

    if (failed)
    {
        broadcast ("cfs upload failed");
        return;
    }

    if (! fileStopFlag && remaining == 0)
    {
        self->wait (stopUploadPauseMs);

        if (! fileStopFlag && fileUploadState.load() == FileUploadState::UPLOADING)
        {
            handleUploadFileEvent (msg_cfs_add_audio_from_file::STOP_UL, 0);
            broadcast ("cfs upload complete");
            broadcast ("update upload progress");
            return;
        }
    }

    log ("CFS upload cancelled");
    fileStopFlag = false;
    broadcast ("cfs upload cancelled");
}
