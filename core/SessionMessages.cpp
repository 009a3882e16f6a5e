// The session's own messages to the studio server, the ping sequence's replies and the state
// reports.

#include "core/Session.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"

#include <stdexcept>

using namespace ClientAudio;

namespace
{
using tessivox::log;

// Builds the session's outgoing messages and hands each one to send, the single place that decides
// whether it is queued, dropped or ends the link. The queue, codec, audio command and client info
// messages also need a link that has reached granted, while the playback status and error text
// need only a sender. The state reports are plain text carried by the error message, so they
// follow the same path. Ping replies go the other way, to the current ping object.
juce::String flag (bool value)
{
    return value ? "1" : "0";
}
} // namespace

//==============================================================================
void Session::send (std::shared_ptr<msg_base> message)
{
    // While an offline process is PROCESSING, every message that comes through here is discarded,
    // not held back for later.
    if (cfsDir.getCFS().getOfflineProcessState() == offline_process_state::PROCESSING)
        return;

    // Fetched once, so that the null test, the push and the link number below all concern the same
    // sender even if the session changes it meanwhile. With no sender the message is dropped
    // silently.
    auto current = getSender();

    if (current == nullptr)
        return;

    // On the "Session" thread a full queue ends the handler, and the thread closes the link.
    if (isSessionThread())
    {
        current->push (std::move (message));
        return;
    }

    // Elsewhere (pages, host threads, the audio thread) the error must not escape into the
    // toolkit or the host: the link is closed from the "Session" thread instead.
    try
    {
        current->push (std::move (message));
    }
    catch (const std::exception& e)
    {
        log ("session - exception: " + juce::String (e.what()));

        // The number is taken now and compared when the job runs, because the link may have been
        // replaced by then. If the push failed on link 7 and link 8 is current when the job runs,
        // the numbers differ and link 8 stays open.
        post ([this, linkNumber = current->getLinkNumber()]
        {
            if (getLinkNumber() == linkNumber)
                disconnect();
        });
    }
}

void Session::sendModifyQueueSize (int channel, double deltaMs)
{
    // The link states are ordered, so this covers each state before granted. The request is
    // dropped, and nothing here repeats it once the link is granted.
    if (linkState < granted)
        return;

    log ("sending modify queue size, chan: " + juce::String (channel) + ", deltaMs: " + juce::String (deltaMs));

    send (makeMessage<MODIFY_QUEUE_SIZE> ([&] (msg_modify_queue_size& modify)
    {
        modify.set_chan (channel);
        modify.set_delta_ms (deltaMs);
    }));
}

void Session::sendQueueSize()
{
    if (linkState < granted)
        return;

    // The figures are copied out first and the message is then filled in the same order. With no
    // buffered figures it still goes out, with an empty list.
    std::vector<double> buffered;
    receiveChannels.getBufferedMs (buffered);

    send (makeMessage<QUEUE_SIZE> ([&] (msg_queue_size& queue)
    {
        for (auto ms : buffered)
            queue.add_queue_sizes (ms);
    }));
}

void Session::sendSetCodec()
{
    if (linkState < granted)
        return;

    // One reading of the format serves both the session's own fields and the message, so the two
    // agree even if the settings change during the call.
    const auto format = settings.getFormat();
    transmitSampleRate = format.sampleRate;
    codecType = format.codecType;
    codecBits = format.bitsPerSample;
    codecBitRate = format.bitRate;

    log ("sending set codec, type: " + juce::String (format.codecType) + ", depth: " + juce::String (format.bitsPerSample)
         + ", rate: " + juce::String (format.bitRate));

    send (makeMessage<SET_CODEC> ([&] (msg_set_codec& codec)
    {
        codec.set_type (format.codecType);
        codec.set_depth (format.bitsPerSample);
        codec.set_rate (format.bitRate);
        codec.set_sample_rate (format.sampleRate);
    }));
}

void Session::sendAudioCmd (int command, double value)
{
    if (linkState < granted)
        return;

    // Loaded once, so the log line shows the same delay as the message even if another thread
    // changes it in between.
    const auto delay = delayMs.load();

    send (makeMessage<AUDIO_CMD> ([&] (msg_audio_cmd& audioCmd)
    {
        // The command arrives as a plain int and is cast without a range check, so callers must
        // pass a value of audio_cmd_type.
        audioCmd.set_cmd (static_cast<msg_audio_cmd::audio_cmd_type> (command));
        audioCmd.set_delay_ms (delay);
        audioCmd.set_value_3 (value);
    }));

    log ("sending audio cmd, cmd: " + juce::String (command) + ", delayMs: " + juce::String (delay));
}

void Session::sendClientInfo()
{
    if (linkState < granted)
        return;

    send (makeMessage<CLIENT_INFO> ([this] (msg_client_info& info)
    {
        info.set_sample_rate (sampleRate.load());
        info.set_buffer_samples (blockSize.load());
    }));
}

// Unlike the messages above, this one does not wait for granted: an existing sender is enough.
void Session::sendPlaybackStatus (bool playing)
{
    send (makeMessage<PLAYBACK_STATUS> ([playing] (msg_playback_status& status) { status.set_playing (playing); }));
}

// Carries the state reports below as well as errors, and has no granted check, so a report can
// leave before the link is granted.
void Session::sendErrorMessage (const juce::String& text)
{
    send (makeMessage<ERROR_MESSAGE> ([&] (msg_error_message& error) { error.set_error_message (text.toStdString()); }));
}

//==============================================================================
void Session::onPingRsp()
{
    // Held in a local so the test and the call use the same object; a reply that arrives when
    // there is no ping is ignored.
    if (auto current = getPing())
        current->onReply();
}

void Session::setUseConnDelay (bool useConnDelay)
{
    // The setting is read only here, so a later change to it takes effect at the next call. With
    // connDelayMs at 40, true stores 40 and false stores 0.
    connDelayTermMs = useConnDelay ? settings.getIntValue ("connDelayMs") : 0;
}

//==============================================================================
void Session::logChannelState()
{
    sendErrorMessage ("CHANNEL - cts.Size " + juce::String (getNumSendChannels())
                      + " numInput " + juce::String (numInput.load())
                      + " numOutput " + juce::String (numOutput.load()));

    sendErrorMessage ("CHANNEL - sr " + juce::String (sampleRate.load())
                      + " blockSize " + juce::String (blockSize.load())
                      + " pPeriodMs " + juce::String (pPeriodMs.load()));
}

void Session::logModifyState()
{
    // Both rates as the trackers last saw them; a tracker without enough to judge keeps its figure.
    checkDawFasterThanRealTime();
    refreshServerRate();

    const auto& cfs = cfsDir.getCFS();
    // Each state is read once, so both flags below rest on the same readings.
    const auto process = cfs.getOfflineProcessState();
    const auto playback = cfs.getPlaybackUploadState();
    const auto file = cfs.getFileUploadState();

    const bool processing = process == offline_process_state::PROCESSING;
    // Broader than its name: loading or processing offline counts too. LOADING alone gives
    // capturing 1 and processing 0, while PROCESSING sets both.
    const bool capturing = playback == playback_upload_state::CAPTURING
                        || file == file_upload_state::UPLOADING || file == file_upload_state::CAPTURING
                        || process == offline_process_state::LOADING || processing;

    sendErrorMessage ("MODIFY - serverQ " + juce::String (serverQueueMs.load())
                      + " client Q " + juce::String (receiveQueueMs.load())
                      + " paused: " + flag (paused)
                      + " DAW->plug rate is " + juce::String (getDawRatePercent())
                      + " server->Plug rate is " + juce::String (getServerRatePercent()));

    sendErrorMessage ("MODIFY - connDelayMs " + juce::String (connDelayTermMs.load())
                      + "RTDDelayMs " + juce::String (filteredRtdMs.load())
                      + " delaySamples " + juce::String (delaySamples.load())
                      + " delayMS " + juce::String (delayMs.load())
                      + " threshold " + juce::String (getBufferTargetSamples())
                      + " bufferState " + juce::String (bufferState.load()));

    sendErrorMessage ("MODIFY - blockSize " + juce::String (blockSize.load())
                      + " sbuffered " + juce::String (samplesBuffered.load())
                      + " sToBuff " + juce::String (samplesToBuffer.load())
                      + " currPlaybackSt " + flag (hostPlaying));

    sendErrorMessage ("MODIFY - dlModeActive " + flag (cfs.isDLModeActive())
                      + " isCapturing " + flag (capturing)
                      + " isProcessing " + flag (processing));
}
