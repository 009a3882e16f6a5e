// The road of every audio block: the dry delay lines, the buffering states, the hand-over to the
// "CTS" thread and the play-out of the receive rings; and the reset that rebuilds that road.
//
// The invariant: whatever the link does, the output lags the input by delaySamples, the latency
// reported to the host.
//
// The audio thread never waits on a lock that is held for long. It only tries the audio lock: a
// block that finds it held (a reset rebuilding the channels, the Session thread rebuilding the
// send channels after a host restart) is played silent and its length remembered; the next block
// that gets the lock first runs that many samples of silence through the whole road, as if the
// host had delivered a silent block, so that every line, ring and count stays in step with the
// host's clock and the output keeps its exact delay. A reset forgets what was missed: it rebuilds
// everything anyway.
//
// Work the audio thread must not do itself (log lines, which may reach the disk; messages to the
// server; settings; timers; telling the host of a new latency) goes to the "Session" thread as
// audio commands: plain records in a ring made in advance, carried out in the order of the
// blocks (runAudioCommand). Handing one over never allocates, locks or waits.

#include "core/Session.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"
#include "core/MainProcessor.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace ClientAudio;

namespace
{
using tessivox::log;

// The channel-count error goes to the server once per process.
std::atomic<bool> channelSanityReported { false };

// The most silence one block catches up; a longer miss is a stall that the next reset mends.
constexpr int maxCatchUpBlocks = 64;
} // namespace

//==============================================================================
// Meter markers as the audio thread applies them: the devices come from a snapshot that the
// reset takes under the audio lock, so no record can be freed while a block uses it.
void Session::AudioMarkers::applyMeter (int deviceId, int index, double value)
{
    const auto found = std::lower_bound (devices.begin(), devices.end(), deviceId,
                                         [] (const auto& entry, int id) { return entry.first < id; });

    if (found != devices.end() && found->first == deviceId)
        found->second->setMeter (index, value);
}

void Session::AudioMarkers::applyLinkLevels (int slot, const LinkLevels& levels)
{
    linkLevels.set (slot, levels);
}

//==============================================================================
void Session::reset (bool clearQueuedAudio)
{
    if (clearQueuedAudio)
        if (auto current = getSender())
            current->clearAudio();

    const int outputs = numOutput.load();
    const double rate = sampleRate.load();

    if (outputs <= 0 || rate <= 0.0)
        return;

    const int inputs = numInput.load();
    const double delay = delayMs.load();
    const auto newDelaySamples = (int) (rate * delay / 1000.0);

    // Everything that can be built without the locks is built first, so the audio thread is kept
    // out only for the channel rebuild and the swap.
    auto newLines = DelayLine::makeLines (inputs, newDelaySamples);
    auto newScratch = std::make_unique<juce::AudioBuffer<float>> (std::max ({ inputs, outputs, 2 }), scratchBlockSize);
    newScratch->clear();

    std::vector<std::pair<int, EquipPtr>> newDevices;
    {
        const juce::ScopedLock sl (deviceMapLock);
        for (const auto& [id, record] : equipMap)
            newDevices.emplace_back (id, record);
    }
    std::sort (newDevices.begin(), newDevices.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    const auto currentSender = getSender();

    startTimer (resetHoldTimer, 1000);

    {
        const juce::ScopedLock receive (receiveLock);
        const juce::ScopedLock audio (audioLock);

        clientUnderflow = false;
        serverUnderflow = false;
        resetHoldUntilMs = juce::Time::currentTimeMillis() + 1000;
        delaySamples = newDelaySamples;

        // The Cubase family hears of it after the next block, from the "Session" thread.
        if (isCubaseHost)
            latencyPending = true;

        try
        {
            // The rings are built for this delay at this rate: a change of either comes with a reset.
            cts.configure (currentSender, inputs, rate, transmitSampleRate.load(), codecType.load(), codecBits.load(),
                           codecBitRate.load(), delay);
            receiveChannels.configure (outputs, rate, transmitSampleRate.load(), codecType.load(), codecBits.load(),
                                       codecBitRate.load(), delay);
        }
        catch (const std::exception& e)
        {
            log ("reset, channels failed: " + juce::String (e.what()));
        }

        std::swap (dryDelayLines, newLines);
        std::swap (scratchBlock, newScratch);
        std::swap (markers.devices, newDevices);

        // Read under the audio lock: the grant and the connection-lost handler replace the
        // session's record only under it, so the record lives as long as this pointer.
        audioPing = getPing().get();

        const auto period = std::ceil ((float) (blockSize.load() * 1000.0) / (float) rate);
        pPeriodMs = period;
        startUnlessStopped ((int) period * 3);

        missedSamples = 0;
        queueFullPosted = false;
        reflowPending = true;
        ++resetCount;   // a reflow still waiting to send its messages is out of date
    }

    // The file store waits for its upload threads: outside the locks, so no block waits with it.
    cfsDir.getCFS().offlineReset (inputs, outputs, rate, false);

    // The host hears of the latency outside the locks: its answer may call back into the processor.
    if (! isCubaseHost && processor.getLatencySamples() != newDelaySamples)
        processor.setLatencySamples (newDelaySamples);

    sendActionMessage ("session reset");

    log ("reset, delayMs: " + juce::String (delay) + ", sampleRate: " + juce::String (rate)
         + ", transmitSampleRate: " + juce::String (transmitSampleRate.load()));
    log ("reset, type: " + juce::String (codecType.load()) + ", depth: " + juce::String (codecBits.load())
         + ", rate: " + juce::String (codecBitRate.load()));

    sendClientInfo();
    sendSetCodec();

    // The old lines, scratch block and device snapshot are freed here, off the audio thread.
}

//==============================================================================
void Session::processBlock (juce::AudioBuffer<float>& buffer, bool bypass)
{
    const juce::ScopedTryLock audio (audioLock);

    if (! audio.isLocked())
    {
        missedSamples.fetch_add (buffer.getNumSamples(), std::memory_order_relaxed);
        buffer.clear();
        return;
    }

    if (const int missed = missedSamples.exchange (0, std::memory_order_relaxed); missed > 0)
        catchUp (missed);

    runBlock (buffer, bypass, true);
}

void Session::catchUp (int samples)
{
    if (scratchBlock == nullptr)
        return;

    const int chunk = scratchBlock->getNumSamples();
    samples = std::min (samples, chunk * maxCatchUpBlocks);

    while (samples > 0)
    {
        const int n = std::min (samples, chunk);
        juce::AudioBuffer<float> silent (scratchBlock->getArrayOfWritePointers(), scratchBlock->getNumChannels(), n);
        silent.clear();
        runBlock (silent, false, false);
        samples -= n;
    }
}

void Session::runBlock (juce::AudioBuffer<float>& buffer, bool bypass, bool hostBlock)
{
    // Connected or not: the dry path's delay changes with the reset too, so the host must hear of it.
    if (latencyPending.exchange (false))
        audioCommands.push ({ AudioCommand::Kind::reportLatency, delaySamples.load() });

    if (linkState.load() == notConnected)
    {
        if (hostBlock)
            updatePlayHead();

        // The lines go on taking the input while the mute after a stop runs. A mute that runs its
        // time out leaves them to forget what they took, so the dry path starts again from its
        // full delay of silence; a mute cancelled because the host renders offline leaves them
        // as they are, so the render loses nothing.
        const bool muted = updateDryMute (buffer.getNumSamples());

        if (! muted && std::exchange (dryLinesHoldMutedInput, false))
            DelayLine::silence (dryDelayLines);

        DelayLine::write (dryDelayLines, buffer);
        DelayLine::read (dryDelayLines, buffer);

        if (muted)
        {
            dryLinesHoldMutedInput = true;
            buffer.clear();
        }

        return;
    }

    runConnectedBlock (buffer, bypass, hostBlock);
}

void Session::runConnectedBlock (juce::AudioBuffer<float>& buffer, bool bypass, bool hostBlock)
{
    const int n = buffer.getNumSamples();

    if (paused.exchange (false))
        audioCommands.push ({ AudioCommand::Kind::resume });

    if (reflowPending)
        reflowAudio();

    if (hostBlock)
        updatePlayHead();

    lastBlockTimeMs.exchange (juce::Time::currentTimeMillis());

    auto& cfs = cfsDir.getCFS();
    const bool sending = linkState.load() == granted && ! cfs.isOfflineJobActive();

    // Server files as the source, not following the host: silence is what is delayed and sent.
    if (cfs.isDLModeActive() && ! cfsDir.isServerPlaybackSynced())
        buffer.clear();

    DelayLine::write (dryDelayLines, buffer);

    // The capture takes the input before the buffering can silence the block; a block the host
    // never delivered (a catch-up) is a gap that ends the capture.
    const auto captured = hostBlock ? cfs.captureBlock (buffer, numInput.load()) : cfs.captureMissed (n);

    if (captured == CFS::CaptureResult::channelMismatch)
        postFileStoreCommand ({ filestore::HostCommand::captureChannelMismatch });
    else if (captured == CFS::CaptureResult::dropped)
        postFileStoreCommand ({ filestore::HostCommand::captureDropped });

    if (sending && bufferState != CLIENT_BUFFERING)
    {
        if (! cts.pushAudio (buffer) && ! queueFullPosted.exchange (true))
            audioCommands.push ({ AudioCommand::Kind::sendQueueFull });
    }
    else
    {
        receiveChannels.loopBack (buffer, numInput.load(), numOutput.load());
    }

    samplesBuffered += n;
    advanceBufferState (buffer, sending, n);

    // Output.
    bool underrun = false;

    if (bufferState == STREAMING)
        underrun = playReceived (buffer, n);
    else
        buffer.clear();

    if (bypass)
        DelayLine::read (dryDelayLines, buffer);
    else
        DelayLine::discard (dryDelayLines, n);

    clientUnderflow = underrun && ! isResetHoldRunning()
                      && cfsDir.getCFS().getOfflineProcessState() != offline_process_state::PROCESSING;

    if (isMuteRunning())
        buffer.clear();
}

void Session::advanceBufferState (juce::AudioBuffer<float>& buffer, bool sending, int n)
{
    switch (bufferState.load())
    {
        case CLIENT_BUFFERING:
        {
            // The server's part of the buffer starts only once the reflow's ARM is on its way.
            if (sending && reflowMessagesQueuedFor.load() == reflowNumber.load()
                && samplesBuffered >= getBufferTargetOnAudioThread())
            {
                bufferState = SERVER_BUFFERING;
            }
            else if (samplesBuffered > samplesToBuffer)
            {
                if (sending)
                    audioCommands.push ({ AudioCommand::Kind::skippedServerBuffering });

                // The block still holds the undelayed input: it must not be heard.
                buffer.clear();
                bufferState = STREAMING;
                dawRate.reset();
                serverRate.reset();
            }
            break;
        }

        case SERVER_BUFFERING:
            if (samplesBuffered > samplesToBuffer)
            {
                buffer.clear();
                bufferState = STREAMING;
                firstAudioTimeMs = 0;
                firstAudioSeen = false;
                goTimeMs = juce::Time::getMillisecondCounter();
                audioCommands.push ({ AudioCommand::Kind::go });
                dawRate.reset();
                serverRate.reset();
            }
            break;

        case STREAMING:
        {
            if (const auto firstAudio = firstAudioTimeMs.exchange (0); firstAudio != 0)
            {
                const int rtd = std::max (5, (int) (firstAudio - goTimeMs));

                if (audioPing != nullptr)
                    filteredRtdMs = audioPing->addRtd (rtd);

                audioCommands.push ({ AudioCommand::Kind::measuredRoundTrip, rtd });
            }

            dawRate.add (n);
            break;
        }

        default:
            break;
    }
}

bool Session::playReceived (juce::AudioBuffer<float>& buffer, int n)
{
    const int d = samplesBuffered - samplesToBuffer;

    if (d <= 0 || d > n)
    {
        // Nothing due: never let the input through undelayed.
        buffer.clear();
        return false;
    }

    const int receiving = receiveChannels.getNumChannels();
    const int blockChannels = buffer.getNumChannels();

    if (blockChannels < receiving && ! channelSanityReported.exchange (true))
        audioCommands.push ({ AudioCommand::Kind::channelMismatch, receiving, blockChannels });

    bool underrun = false;
    const int played = std::min (receiving, blockChannels);

    for (int i = 0; i < played; ++i)
        underrun = receiveChannels.pull (i, buffer.getWritePointer (i, n - d), d, markers) || underrun;

    // Block channels without a receive channel carry input: silence them.
    for (int i = played; i < blockChannels; ++i)
        buffer.clear (i, 0, n);

    samplesBuffered -= d;
    serverRate.add (d);
    return underrun;
}

//==============================================================================
void Session::reflowAudio()
{
    delaySamples = (int) (delayMs.load() * sampleRate.load() / 1000.0);
    samplesBuffered = 0;
    samplesToBuffer = delaySamples.load();
    bufferState = CLIENT_BUFFERING;

    serverQueueMs = 0.0f;
    receiveQueueMs = 0.0f;
    queueSamples = 0;
    paused = false;
    codecConfirmed = false;

    // ARM, CLIENT_INFO and SET_CODEC go out from the "Session" thread; the input goes to the
    // server only after they are queued. A reset made before they go (the grant's, after a
    // reflow of the link not yet granted) brings a reflow of its own, which sends them instead.
    const auto number = reflowNumber.load() + 1;
    reflowNumber = number;
    AudioCommand command { AudioCommand::Kind::reflow, samplesToBuffer.load(), (std::int32_t) number };
    command.position = (juce::int64) resetCount.load();
    audioCommands.push (command);

    stopMute();
    receiveChannels.clear();
    reflowPending = false;
}

//==============================================================================
void Session::runAudioCommands() noexcept
{
    AudioCommand command;

    while (audioCommands.pop (command))
    {
        try
        {
            runAudioCommand (command);
        }
        catch (const std::exception& e)
        {
            log ("session - exception: " + juce::String (e.what()));
            disconnect();
        }
        catch (...)
        {
            log ("session - exception: unknown");
            disconnect();
        }
    }

    if (const auto dropped = audioCommands.takeNumDropped(); dropped > 0)
        log ("audio commands dropped, ring full: " + juce::String ((int) dropped));
}

void Session::runAudioCommand (const AudioCommand& command)
{
    using Kind = AudioCommand::Kind;

    switch (command.kind)
    {
        case Kind::resume:
            log ("audio resume");
            sendAudioCmd (msg_audio_cmd::RESUME, 0);
            break;

        case Kind::pause:
            sendAudioCmd (msg_audio_cmd::PAUSE, 0);
            break;

        case Kind::go:
            sendAudioCmd (msg_audio_cmd::GO, 0);
            break;

        case Kind::reflow:
            if ((juce::uint32) command.position == resetCount.load())
            {
                sendAudioCmd (msg_audio_cmd::ARM, 0);
                sendClientInfo();
                sendSetCodec();
            }

            reflowMessagesQueuedFor = (std::uint32_t) command.b;
            log ("reflowAudio, samplesToBuffer: " + juce::String (command.a) + ", bufferState: CLIENT_BUFFERING");
            break;

        case Kind::playbackStart:
            stopTimer (freeDeviceTimer);
            stopTimer (userIdleTimer);
            log ("backoff, ms: " + juce::String ((float) command.value) + ", samples: " + juce::String (command.position));
            sendPlaybackStatus (true);
            break;

        case Kind::playbackStop:
            sendPlaybackStatus (false);
            break;

        case Kind::modifyQueues:
            for (int i = 0; i < command.a; ++i)
                sendModifyQueueSize (i, command.value);

            settings.setValue ("rtdDelayMs", command.b);
            log ("filtered rtd: " + juce::String (command.b) + " ms");
            break;

        case Kind::measuredRoundTrip:
            log ("measured rtd: " + juce::String (command.a) + " ms");
            break;

        case Kind::sendQueueFull:
            sendQueueFullJob();
            break;

        case Kind::skippedServerBuffering:
            sendErrorMessage ("ERROR, skipping SERVER_BUFFERING state ");
            logModifyState();
            break;

        case Kind::channelMismatch:
            sendErrorMessage ("ERROR, buffer channels sanity check fails, STC  chans: " + juce::String (command.a)
                              + " buffer chans:  " + juce::String (command.b));
            logModifyState();
            break;

        case Kind::hostRestart:
            rebuildSendChannels();
            break;

        case Kind::reportLatency:
            if (processor.getLatencySamples() != command.a)
                processor.setLatencySamples (command.a);
            break;

        case Kind::fileStore:
            cfsDir.handleHostCommand ({ (filestore::HostCommand::Kind) command.a, command.wallClockMs, command.position,
                                        command.value });
            break;
    }
}

void Session::sendQueueFullJob()
{
    log ("error, send queue full");
    disconnect();
}

// The mute after a stop is measured in wall-clock time, which means nothing to a host rendering
// offline: there it would swallow the audio of an export that starts soon after a stop.
bool Session::isMuteRunning() const noexcept
{
    const auto until = muteUntilMs.load();
    return until != 0 && ! processor.isNonRealtime() && juce::Time::currentTimeMillis() < until;
}

bool Session::updateDryMute (int numSamples) noexcept
{
    if (! isMuteRunning())
        return false;

    // Offline when the audio delivered since the stop is well over what real time allows: at least
    // this much of it, and this many times the wall-clock time gone by. A real-time host never
    // gets there, not even with large blocks delivered in a burst.
    constexpr double offlineMinimumMs = 500.0;
    constexpr double offlineSpeedFactor = 4.0;

    const auto delivered = samplesSinceMuteStart.fetch_add (numSamples, std::memory_order_relaxed) + numSamples;
    const auto deliveredMs = (double) delivered * 1000.0 / sampleRate.load();
    const auto elapsedMs = (double) (juce::Time::currentTimeMillis() - muteStartMs.load());

    if (deliveredMs >= offlineMinimumMs && deliveredMs > offlineSpeedFactor * elapsedMs)
    {
        stopMute();
        dryLinesHoldMutedInput = false;
        return false;
    }

    return true;
}

void Session::startMute() noexcept
{
    if (processor.isNonRealtime())
        return;

    const auto now = juce::Time::currentTimeMillis();
    muteStartMs = now;
    samplesSinceMuteStart = 0;
    muteUntilMs = now + (juce::int64) (2.0 * delayMs.load());
}

void Session::stopMute() noexcept
{
    muteUntilMs = 0;
}

bool Session::isResetHoldRunning() const noexcept
{
    return juce::Time::currentTimeMillis() < resetHoldUntilMs.load();
}
