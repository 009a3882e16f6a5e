// Every message the studio server sends reaches its handler here, on the "Session" thread.
// What the server sends is untrusted: every index it gives (device id, meter, display line,
// channel, slot) is checked against its list before use, and an out-of-range one is logged and
// ignored.

#include "core/Session.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"

#include <stdexcept>

using namespace ClientAudio;

namespace
{
using tessivox::log;

// Shared by every Session of the process: the faster-than-real-time report goes out once per
// process, and the queue report on the first and every tenth queue above the delay.
std::atomic<bool> fasterThanRealTimeReported { false };
// fetch_add returns the value before the increment, so reports fall on counts 0, 10, 20 and so on:
// the 1st, 11th and 21st long queue.
std::atomic<juce::uint32> queueReportCounter { 0 };

// The types received so often that they are not logged one by one.
bool isQuietType (int type)
{
    switch (type)
    {
        // This list affects logging alone. A new message type also needs its own case in
        // handleMessage, or it ends in the exception there.
        case STATUS_RSP: case INDICATOR: case AUDIO: case QUEUE_SIZE: case PING_RSP: case AUDIO_LINK_IND:
        case OFFLINE_AUDIO: case CFS_DOWNLOAD_AUDIO: case CFS_PROCESS_COMPLETE: case SERVER_RESET:
            return true;

        default:
            return false;
    }
}

using tessivox::fromUtf8;

// A faulty or hostile server could send the same bad index many times a second: such log lines
// are written at most once a second per kind.
bool shouldLogOutOfRange (std::atomic<juce::uint32>& lastLoggedMs)
{
    const auto now = juce::Time::getMillisecondCounter();
    auto last = lastLoggedMs.load();

    // Zero means nothing has been logged yet, so a clock reading of 0 is stored as 1. The unsigned
    // difference survives the counter's wrap: from 0xFFFFFF00 to 0x400 it is 1280 ms, which logs.
    // If two threads arrive together, the exchange lets one of them through.
    return (last == 0 || now - last >= 1000) && lastLoggedMs.compare_exchange_strong (last, now == 0 ? 1 : now);
}
} // namespace

// The payload references passed on below point into this message and are valid while it lives. A
// handler that needs the data after it returns must copy it or hold the shared pointer.
void Session::handleMessage (std::shared_ptr<const msg_base> message)
{
    const auto& envelope = *message;
    const int type = envelope.type();

    if (! isQuietType (type))
        log ("received msg: " + juce::String (msgTypeName (type)));

    auto& cfs = cfsDir.getCFS();

    switch (type)
    {
        case CONN_RSP:                 onConnRsp (payloadOf<CONN_RSP> (envelope)); return;
        case STATUS_RSP:               onStatusRsp (payloadOf<STATUS_RSP> (envelope)); return;
        case CONFIGURE:                onConfigure (payloadOf<CONFIGURE> (envelope)); return;
        case SET_CODEC:                onSetCodec (payloadOf<SET_CODEC> (envelope)); return;
        case INDICATOR:                onIndicator (payloadOf<INDICATOR> (envelope)); return;
        case AUDIO:                    onAudio (payloadOf<AUDIO> (envelope)); return;
        case QUEUE_SIZE:               onQueueSize (payloadOf<QUEUE_SIZE> (envelope)); return;
        // Dropped on purpose of the dispatch: its arrival is logged above by type name, its
        // content is not used, and it does not count as an unknown type.
        case ERROR_MESSAGE:            return;
        case PING_RSP:                 onPingRsp(); return;
        case AUDIO_LINK_IND:           onAudioLinkInd (payloadOf<AUDIO_LINK_IND> (envelope)); return;
        // The offline handlers receive the shared message, not a payload reference, so they can
        // keep it beyond this call without copying the audio.
        case OFFLINE:                  cfs.handleOffline (message); return;
        case OFFLINE_AUDIO:            cfs.handleOfflineAudio (message); return;
        case CONTROLS_ACK:             log ("received deprecated controls ack message"); return;
        case SPLASH_SCREEN:            onSplashScreen (payloadOf<SPLASH_SCREEN> (envelope)); return;
        case CFS_DISPLAY_INFO:         cfsDir.handleDisplayInfo (payloadOf<CFS_DISPLAY_INFO> (envelope)); return;
        case CFS_DISK_LOAD_COMPLETE:   cfs.handleDiskLoadComplete (payloadOf<CFS_DISK_LOAD_COMPLETE> (envelope)); return;
        case CFS_CURR_PEAK_INFO:       cfsDir.handleCurrPeakInfo (payloadOf<CFS_CURR_PEAK_INFO> (envelope)); return;
        case CFS_PROCESS_COMPLETE:     cfsDir.handleProcessComplete (payloadOf<CFS_PROCESS_COMPLETE> (envelope)); return;
        case SEND_STATE:               onSendState (payloadOf<SEND_STATE> (envelope)); return;
        case SERVER_RESET:             onServerReset (payloadOf<SERVER_RESET> (envelope)); return;

        case CFS_ADD_AUDIO_FROM_FILE:
            cfs.handleServerFileEvent (payloadOf<CFS_ADD_AUDIO_FROM_FILE> (envelope).event());
            return;

        case CFS_ADD_AUDIO_FROM_PLAYBACK:
            cfs.handleServerPlaybackEvent (payloadOf<CFS_ADD_AUDIO_FROM_PLAYBACK> (envelope).event());
            return;

        case CFS_DOWNLOAD_AUDIO:
        {
            const auto& audio = payloadOf<CFS_DOWNLOAD_AUDIO> (envelope);
            cfsDir.updateDownloadProgress (audio);
            cfs.handleDownloadAudio (audio);
            return;
        }

        default:
            // An unknown type is not skipped. The exception passes out of handleMessage to its
            // caller, as does the one that onSendState throws for a disconnect.
            throw std::runtime_error ("unknown message id: " + std::to_string (type));
    }
}

//==============================================================================
void Session::onStatusRsp (const msg_status_rsp& status)
{
    credits = status.credits();
    creditsPerHour = status.credits_per_hour();

    // Ids that are not in the map are passed over without a log line.
    for (const auto& device : status.equip_status())
        if (auto record = equips::find (equipMap, device.equip_id()))
            record->updateStatus (device);

    // Runs after the device loop, so the chains update once the records hold the new status.
    for (auto& [id, chain] : chainMap)
        chain->update();
}

void Session::onConfigure (const msg_configure& configure)
{
    log ("received config");

    const auto known = [this] (std::int32_t id) { return equips::find (equipMap, id) != nullptr; };

    // The slots are built here; the tree that the pages watch changes on the message thread.
    std::vector<juce::ValueTree> slots;

    for (const auto& row : configure.rows())
    {
        // With device 5 known and 99 not, the row (5, 99) gives the slot (5, none), and (99, 5)
        // gives the same slot: a lone device always goes to the left. A row with two unknown ids
        // gives no slot.
        const bool left = known (row.left()), right = known (row.right());

        if (left && right)
            slots.push_back (createSlot (row.left(), row.right()));
        else if (left)
            slots.push_back (createSlot (row.left(), equips::noDevice));
        else if (right)
            slots.push_back (createSlot (row.right(), equips::noDevice));
    }

    // One empty slot closes a rack that has devices. A configuration without usable rows adds
    // none, and the tree ends up empty.
    if (! slots.empty())
        slots.push_back (createSlot (equips::noDevice, equips::noDevice));

    // The session may be destroyed before the message thread gets here, hence the weak reference.
    // The slots are captured by value because the local vector is gone by then.
    juce::MessageManager::callAsync ([safeThis = juce::WeakReference<Session> (this), slots]
    {
        auto* session = safeThis.get();

        if (session == nullptr)
            return;

        session->serverRack.removeAllChildren (nullptr);

        for (const auto& slot : slots)
            session->serverRack.appendChild (slot, nullptr);

        // Set after the tree is complete, so whoever reacts to the flag or the action message sees
        // the new rack and not a partly filled one.
        session->receivedConfigPending = true;
        session->sendActionMessage ("received config");
    });
}

void Session::onSetCodec (const msg_set_codec& codec)
{
    // onAudio reads codecConfirmed under the same lock, so the confirmation cannot fall in the
    // middle of a packet.
    const juce::ScopedLock sl (receiveLock);

    log ("received set codec, type: " + juce::String (codec.type()) + ", depth: " + juce::String (codec.depth())
         + ", rate: " + juce::String (codec.rate()));

    // The server confirms the format; the codecs follow the client's own choice.
    codecConfirmed = true;
}

void Session::onAudio (const msg_audio& audio)
{
    const juce::ScopedLock sl (receiveLock);

    // Audio that arrives before the server has confirmed the format is dropped, as is audio that
    // comes while the buffers are not streaming.
    if (bufferState != STREAMING || linkState == notConnected || ! codecConfirmed)
        return;

    // Tested before the first-audio time is taken, so an empty packet does not count as the start
    // of the audio.
    if (audio.data().empty())
        return;

    if (! firstAudioSeen)
    {
        firstAudioTimeMs = juce::Time::getMillisecondCounter();
        firstAudioSeen = true;
    }

    // Valid channels run from 0 to the channel count less one; with no receive channels set up,
    // every packet is refused here.
    if (audio.chan() < 0 || audio.chan() >= receiveChannels.getNumChannels())
    {
        if (shouldLogOutOfRange (rangeLogTimes[0]))
            log ("received audio, channel out of range: " + juce::String (audio.chan()));
        return;
    }

    const auto& data = audio.data();
    receiveChannels.pushAudio (audio.chan(), reinterpret_cast<const std::uint8_t*> (data.data()), (int) data.size());
}

void Session::onIndicator (const msg_indicator& indicator)
{
    auto record = equips::find (equipMap, indicator.equip_id());

    // Ends here too for an id that onConnRsp left out of the map.
    if (record == nullptr)
    {
        if (shouldLogOutOfRange (rangeLogTimes[1]))
            log ("received indicator, unknown device: " + juce::String (indicator.equip_id()));
        return;
    }

    const auto index = indicator.index();

    // 1.99 marks a display text, never a reading.
    if (indicator.reading() == 1.99)
    {
        // The text is set first, and the log limiter is asked just when that fails. The other
        // order would use up the once-a-second slot on good messages.
        if (! record->setDisplayText (index, fromUtf8 (indicator.display())) && shouldLogOutOfRange (rangeLogTimes[1]))
            log ("received indicator, display index out of range: " + juce::String (index)
                 + ", device: " + juce::String (indicator.equip_id()));
        return;
    }

    // Checked ahead of both ways out below, so a marker queued with the audio also carries a valid
    // meter index.
    if (index < 0 || index >= record->getNumMeters())
    {
        if (shouldLogOutOfRange (rangeLogTimes[1]))
            log ("received indicator, meter index out of range: " + juce::String (index)
             + ", device: " + juce::String (indicator.equip_id()));
        return;
    }

    // While the host plays, the reading travels with the audio it belongs to.
    if (cfsDir.getCFS().getOfflineProcessState() != offline_process_state::PROCESSING && hostPlaying)
    {
        receiveChannels.pushMeterMarker (indicator.equip_id(), index, indicator.reading());
        return;
    }

    // Reached when the host is stopped or an offline process runs: the reading then has no host
    // playback to wait for and shows at once.
    record->setMeter (index, indicator.reading());
}

void Session::onAudioLinkInd (const msg_audio_link_ind& indicator)
{
    // Link indicators have a limiter of their own, so a flood of bad device or meter indexes does
    // not hide these lines.
    if (indicator.link() < 0 || indicator.link() >= maxLinkSlots)
    {
        if (shouldLogOutOfRange (rangeLogTimes[2]))
            log ("received audio link ind, link out of range: " + juce::String (indicator.link()));
        return;
    }

    receiveChannels.pushLinkIndicator (indicator.link(), indicator.left_level(), indicator.right_level(),
                                       indicator.left_clip(), indicator.right_clip(), indicator.value_6());
}

void Session::onQueueSize (const msg_queue_size& queue)
{
    // The list can be empty, and the first entry is read next without a further check.
    if (queue.queue_sizes_size() == 0)
        return;

    const double queuedMs = queue.queue_sizes (0);

    // The rate check comes last, so it runs just for a queue above 4000 ms and while no report has
    // gone out yet.
    if (queuedMs > 4000.0 && ! fasterThanRealTimeReported && checkDawFasterThanRealTime())
    {
        fasterThanRealTimeReported = true;
        sendErrorMessage ("FTRT detected - rate is " + juce::String ((double) getDawRatePercent()));
    }

    if (queuedMs > delayMs.load())
        if (queueReportCounter.fetch_add (1) % 10 == 0)
            logModifyState();

    // The standalone application stops here: it sets no underflow flag and adds nothing to the
    // history that rebalanceQueues averages.
    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
        return;

    // Assigned on each report that gets this far, so the flag also clears itself. An underrun
    // during the hold after a reset or during offline processing is not counted.
    serverUnderflow = queue.server_underrun() && ! isTimerRunning (resetHoldTimer)
                   && cfsDir.getCFS().getOfflineProcessState() != offline_process_state::PROCESSING;

    // rebalanceQueues compares the average of this history with the client's own buffer when
    // playback stops.
    cts.serverQueueHistory.add (queuedMs);
}

void Session::onSplashScreen (const msg_splash_screen& splash)
{
    {
        const juce::ScopedLock sl (textLock);

        if (splash.show())
        {
            // The argument may be the stored splash itself, in which case there is nothing to
            // copy.
            if (&splash != &splashScreen)
                splashScreen.CopyFrom (splash);
        }
        else
        {
            splashScreen.clear_msg();
        }
    }

    // Outside the block above, so the reset does not run while the text lock is held.
    if (splash.reset())
        reset (true);
}

void Session::onSendState (const msg_send_state& state)
{
    // The reports asked for come before the disconnect is looked at, because that branch leaves by
    // exception and nothing after it would run.
    if (state.report_state())
        sendErrorMessage (cfsDir.getDirectoryXml());

    if (state.log_queues())
        logModifyState();

    if (state.log_channels())
        logChannelState();

    // A message that does not ask for a disconnect also empties the waveform queue, whichever
    // reports it asked for.
    if (! state.disconnect())
    {
        cfsDir.clearWaveformQueue();
        return;
    }

    juce::Thread::sleep (500);
    throw std::runtime_error ("Server commanded disconnect");
}

void Session::onServerReset (const msg_server_reset& serverReset)
{
    // handleConnectionMade sets this back to 0, so a time announced on one link does not carry
    // over to the next.
    serverResetTime = serverReset.reset_time();
}
