// Upload of the host's playback: the upload-from-playback machine, the audio thread's capture of
// every host block, and the playback-upload thread that drains the rings while the host plays.
//
// The audio thread never takes a lock, joins a thread, sends or allocates here. It sees the
// capture through a gate (armed, open, closed) that it flips by compare-and-swap at the host's
// playback start and stop, and through a set of channels published to it as a plain pointer; the
// rest (the messages to the server, the thread) is done on the "Session" thread when the session
// passes the transport change on.

#include "filestore/CFS.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"

#include <cmath>

using namespace ClientAudio;

namespace
{
using tessivox::log;

juce::String nameOf (const std::string& name)
{
    return juce::String (name);
}

// Samples per channel the thread takes in one pass: enough to drain twice the host's rate.
int capturePassSamplesFor (double rate)
{
    return std::max (CFS::capturePassSamples, (int) std::ceil (rate * 2.0 * CFS::capturePassPauseMs / 1000.0));
}
} // namespace

//==============================================================================
bool CFS::openCaptureGate() noexcept
{
    int expected = gateArmed;
    return captureGate.compare_exchange_strong (expected, gateOpen);
}

bool CFS::closeCaptureGate() noexcept
{
    int expected = gateOpen;
    return captureGate.compare_exchange_strong (expected, gateClosed);
}

CFS::CaptureResult CFS::noteCaptureDrop (juce::int64 samples) noexcept
{
    captureDropped.fetch_add (samples);
    return closeCaptureGate() ? CaptureResult::dropped : CaptureResult::none;
}

CFS::CaptureResult CFS::captureBlock (const juce::AudioBuffer<float>& block, int numInputs) noexcept
{
    if (captureGate.load (std::memory_order_acquire) != gateOpen)
        return CaptureResult::none;

    // Announced before the channels are read: a set being retired waits until this block is done.
    audioCaptureUsers.fetch_add (1);

    struct Leave
    {
        std::atomic<int>& users;
        ~Leave() { users.fetch_sub (1); }
    } leave { audioCaptureUsers };

    const auto* set = audioCaptureChannels.load();

    if (set == nullptr || set->channels.empty())
        return CaptureResult::none;

    // The host's inputs must be the capture's channels (the block may carry more: its outputs).
    const int channels = (int) set->channels.size();

    if (numInputs != channels || block.getNumChannels() < channels)
        return closeCaptureGate() ? CaptureResult::channelMismatch : CaptureResult::none;

    const int n = block.getNumSamples();
    const auto skip = captureSkip.load();
    const int k = (int) std::min<juce::int64> (skip, n);

    if (k > 0)
        captureSkip.store (skip - k);

    juce::int64 lost = 0;

    for (int i = 0; i < channels; ++i)
        lost += (n - k) - set->channels[(size_t) i]->push (block.getReadPointer (i) + k, n - k);

    return lost > 0 ? noteCaptureDrop (lost) : CaptureResult::none;
}

CFS::CaptureResult CFS::captureMissed (int numSamples) noexcept
{
    if (numSamples <= 0 || captureGate.load() != gateOpen)
        return CaptureResult::none;

    return noteCaptureDrop (numSamples);
}

int CFS::getCaptureHighWaterMark() const
{
    const juce::ScopedLock sl (channelLock);
    int most = 0;

    if (captureChannels != nullptr)
        for (const auto& channel : captureChannels->channels)
            most = std::max (most, channel->highWaterMark.load());

    return most;
}

//==============================================================================
void CFS::handleUploadPlaybackEvent (playback_upload_event event)
{
    const juce::ScopedLock machine (playbackMachineLock);
    const auto state = playbackUploadState.load();

    log ("Offline, CFS Upload PB SM in state " + nameOf (playback_upload_state_Name (state))
         + " received event: " + nameOf (playback_upload_event_Name (event)));

    if (event == msg_cfs_add_audio_from_playback::DISCONNECT)
    {
        captureGate = gateClosed;
        playbackUploadState = PlaybackUploadState::DISCONNECTED;
        return;
    }

    playbackUploadTransition (state, event);

    log ("Offline, CFS upload from playback new state: "
         + nameOf (playback_upload_state_Name (playbackUploadState.load())));
}

void CFS::handleServerPlaybackEvent (playback_upload_event event)
{
    if (event != msg_cfs_add_audio_from_playback::CANCEL)
    {
        handleUploadPlaybackEvent (event);
        return;
    }

    const juce::ScopedLock machine (playbackMachineLock);
    const auto state = playbackUploadState.load();
    const bool underWay = state == PlaybackUploadState::ARMED || state == PlaybackUploadState::CAPTURING
                       || state == PlaybackUploadState::COMPLETING || state == PlaybackUploadState::CAPTURED;

    // The capture under way is the capture queue's head: a capture armed later waits behind it.
    juce::String key;

    if (underWay)
    {
        const juce::ScopedLock sl (queues.lock);

        if (! queues.capture.empty())
            key = queues.capture.front().key;
    }

    handleUploadPlaybackEvent (event);

    if (underWay)
        broadcast ("CFS capture cancelled " + key);
}

// [under playbackMachineLock]
void CFS::playbackUploadTransition (PlaybackUploadState state, playback_upload_event event)
{
    using E = msg_cfs_add_audio_from_playback;
    const auto number = juce::String ((int) event);

    switch (state)
    {
        case PlaybackUploadState::DISCONNECTED:
            if (event == E::CONNECT)
            {
                playbackStopFlag = false;
                playbackUploadState = PlaybackUploadState::IDLE;
            }
            return;

        case PlaybackUploadState::IDLE:
            if (event == E::ARM)
            {
                const auto rate = uploadSampleRate.load();
                const int pass = capturePassSamplesFor (rate);

                try
                {
                    createUploadChannels (CFSChanOut::captureRingSamples, std::max (pass, flacFrameSamples));

                    const juce::ScopedLock sl (channelLock);
                    auto set = std::make_shared<CaptureChannels>();
                    set->channels = uploadChannels;
                    publishCaptureChannels (std::move (set));
                }
                catch (const std::exception& e)
                {
                    // Without its rings the capture cannot be armed: the directory drops it.
                    log ("Offline, CFS capture channels could not be made: " + juce::String (e.what()));
                    emptyUploadChannels();
                    broadcast ("CFS capture dropped samples");
                    return;
                }

                captureSkip = 0;
                captureGate = gateArmed;
                playbackUploadState = PlaybackUploadState::ARMED;
            }
            else if (event == E::CANCEL)
            {
                sendAddAudioFromPlaybackEvent (E::CANCEL);
            }
            else if (event != E::DISARM)
            {
                log ("Offline, CFS invalid event #1: " + number);
            }
            return;

        case PlaybackUploadState::ARMED:
            if (event == E::CANCEL || event == E::DISARM)
            {
                captureGate = gateClosed;
                sendAddAudioFromPlaybackEvent (E::CANCEL);
                playbackUploadState = PlaybackUploadState::IDLE;
            }
            else if (event == E::START_PB)
            {
                // The audio thread opened the gate with the block that started; an event from
                // elsewhere opens it here.
                openCaptureGate();
                playbackUploadState = PlaybackUploadState::CAPTURING;
                sendAddAudioFromPlaybackEvent (E::START_PB);

                {
                    // A previous capture's thread has ended or is ending: it is waited for first.
                    const juce::ScopedLock slots (threadSlotLock);
                    startThread (playbackUploadThread, playbackStopFlag, "CFS playback upload", [this] { uploadPlaybackThread(); });
                }

                broadcast ("capture start");
            }
            else
            {
                log ("Offline, CFS invalid event #2: " + number);
            }
            return;

        case PlaybackUploadState::CAPTURING:
            if (event == E::CANCEL || event == E::DISARM)
            {
                captureGate = gateClosed;
                playbackStopFlag = true;
                playbackUploadState = PlaybackUploadState::IDLE;
                sendAddAudioFromPlaybackEvent (E::CANCEL);
                broadcast ("capture stop");
                wakePlaybackThread();
            }
            else if (event == E::STOP_PB)
            {
                closeCaptureGate();
                playbackUploadState = PlaybackUploadState::COMPLETING;
            }
            else
            {
                log ("Offline, CFS invalid event #3: " + number);
            }
            return;

        case PlaybackUploadState::COMPLETING:
            if (event == E::CAPTURE)
            {
                playbackUploadState = PlaybackUploadState::CAPTURED;
            }
            else if (event == E::CANCEL)
            {
                playbackStopFlag = true;
                wakePlaybackThread();
                emptyUploadChannels();
                sendAddAudioFromPlaybackEvent (E::CANCEL);
                playbackUploadState = PlaybackUploadState::IDLE;
            }
            else
            {
                log ("Offline, CFS invalid event #4: " + number);
            }
            return;

        case PlaybackUploadState::CAPTURED:
            playbackUploadState = PlaybackUploadState::IDLE;
            emptyUploadChannels();

            if (event == E::CANCEL)
            {
                sendAddAudioFromPlaybackEvent (E::CANCEL);
            }
            else if (event == E::WRITTEN)
            {
                broadcast ("capture stop");
                broadcast ("cfs disk write complete - playback");
            }
            else
            {
                log ("Offline, CFS invalid event #5: " + number);
            }
            return;

        default:
            log ("CFS, Invalid state for CFS upload from PB: " + juce::String ((int) state));
            return;
    }
}

//==============================================================================
// [playback-upload thread] Streams what the host plays while it plays; once the host has stopped
// and one whole pass finds every ring empty, closes each stream with a frame of silence. That
// pass must have begun after the stop: the host's last blocks may all come (a host rendering
// faster than real time) between a pass that found nothing and the stop.
void CFS::uploadPlaybackThread()
{
    auto* self = juce::Thread::getCurrentThread();
    const auto channels = getUploadChannels();
    const int pass = capturePassSamplesFor (uploadSampleRate.load());

    try
    {
        while (! playbackStopFlag)
        {
            const auto state = playbackUploadState.load();

            if (state == PlaybackUploadState::DISCONNECTED)
                break;

            // The audio thread pushed its last samples before the stop reached the machine.
            const bool stopped = state == PlaybackUploadState::COMPLETING || state == PlaybackUploadState::CAPTURED;
            bool hadData = false;

            for (size_t i = 0; i < channels.size(); ++i)
            {
                auto& channel = *channels[i];
                const int count = channel.popToEncodeBuffer (pass);

                if (count > 0)
                {
                    PacketList packets;
                    channel.encode (count, packets);
                    hadData = true;
                    sendUploadPackets (packets, (int) i);
                }
            }

            if (stopped && ! hadData)
                break;

            self->wait (capturePassPauseMs);
        }

        if (playbackUploadState.load() == PlaybackUploadState::DISCONNECTED)
        {
            log ("Offline, CFS Server Disconnect in Upload from Playback");
            return;
        }

        if (playbackStopFlag)
        {
            log ("Offline, CFS Server cancel in Upload from Playback");
            playbackStopFlag = false;
            return;
        }

        // The host stopped and the rings are drained: a frame of silence pushes the last samples
        // out of each encoder.
        const float silence[flacFrameSamples] = {};

        for (size_t i = 0; i < channels.size(); ++i)
        {
            auto& channel = *channels[i];
            channel.push (silence, flacFrameSamples);

            PacketList packets;
            channel.encode (channel.popToEncodeBuffer (flacFrameSamples), packets);
            sendUploadPackets (packets, (int) i);
        }

        playbackStopFlag = false;
        sendAddAudioFromPlaybackEvent (msg_cfs_add_audio_from_playback::STOP_PB);
        broadcast ("cfs upload from playback complete");
    }
    catch (const std::exception& e)
    {
        log ("Offline, CFS capture upload failed: " + juce::String (e.what()));
        broadcast ("CFS capture dropped samples");
    }
}
