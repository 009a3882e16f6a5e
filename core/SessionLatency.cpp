// How the fixed delay is split between the client's receive rings and the server's queue, and
// what the host's transport and timing do to the stream: play-head tracking, playback start and
// stop with the queue rebalance, the host restart, the buffer target, the audio watchdog with
// its pause job, and the delay and format settings.

#include "core/Session.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"
#include "core/MainProcessor.h"

#include <cmath>

using namespace ClientAudio;

namespace
{
using tessivox::log;

// Hosts that rebuild their audio when playback starts: the send channels start afresh there.
bool hostRestartsOnPlayback()
{
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName().toLowerCase().contains ("cakewalk")
        || juce::PluginHostType().isWavelab();
}
} // namespace

bool Session::detectHostRestartsOnPlayback()
{
    return hostRestartsOnPlayback();
}

//==============================================================================
void Session::updatePlayHead()
{
    auto* playHead = processor.getPlayHead();

    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    const bool playing = juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone
                           ? standalonePlaying.load()
                           : position->getIsPlaying();
    hostPlaying = playing;

    const auto samples = position->getTimeInSamples();

    if (! samples.hasValue())
        return;

    const auto p = *samples;

    if (playing && wasPlaying)
        playPositionMs.exchange ((float) ((double) ((float) (p - playStartSample.load()) * 1000.0f) / sampleRate.load()));
    else if (playing)
    {
        handlePlaybackStart (p);
        playPositionMs.exchange (0.0f);
    }
    else if (wasPlaying)
    {
        handlePlaybackStop();
        playPositionMs.exchange (0.0f);
    }

    wasPlaying = playing;
    lastPlayHeadSample = p;
}

void Session::handlePlaybackStart (juce::int64 position)
{
    if (linkState.load() == notConnected)
    {
        stopMute();
        return;
    }

    const auto backoff = lastPlayHeadSample - position;
    const auto backoffMs = (float) ((double) backoff * 1000.0 / sampleRate.load());

    audioCommands.push ({ AudioCommand::Kind::playbackStart, 0, 0, backoff, (double) backoffMs });

    playStartSample = position;

    if (restartsOnPlayback)
        hostRestart();

    auto& cfs = cfsDir.getCFS();

    // A capture of the host's playback that waits for this start begins with this block.
    if (cfs.isCaptureArmed())
    {
        if (backoffMs > 0.0f && backoffMs < 400.0f && processor.wrapperType != juce::AudioProcessor::wrapperType_AudioUnit)
        {
            cfs.setCaptureSkip (backoff);
            playStartSample += backoff;
        }

        cfsDir.setHostFormat (sampleRate.load(), numInput.load(), numOutput.load());
        cfsDir.setCaptureStartSample (playStartSample.load());
        audioCommands.push ({ AudioCommand::Kind::pause });

        if (cfs.openCaptureGate())
            postFileStoreCommand ({ filestore::HostCommand::captureStarted, juce::Time::currentTimeMillis() });

        reflowAudio();
    }

    // Server files as the source: the server starts playing them with the host.
    if (cfs.isDLModeActive())
    {
        juce::int64 start = cfsDir.getPlaybackStartPosition();

        if (cfsDir.isServerPlaybackSynced())
        {
            if (bufferState != CLIENT_BUFFERING)
                reflowAudio();

            start = position - cfsDir.getLeftSamplePos() + getBufferTargetOnAudioThread();
        }

        postFileStoreCommand ({ filestore::HostCommand::serverPlaybackStart, 0, start });
    }
}

// On the wire: the rebalance's MODIFY_QUEUE_SIZE messages, then (when the watchdog pauses the
// stream) AUDIO_CMD PAUSE, then PLAYBACK_STATUS false.
void Session::handlePlaybackStop (bool pausing)
{
    startMute();

    if (linkState.load() == notConnected)
        return;

    if (queueSamples > 10 && ! cfsDir.getCFS().isDLModeActive())
        rebalanceQueues();

    if (pausing)
        audioCommands.push ({ AudioCommand::Kind::pause });

    audioCommands.push ({ AudioCommand::Kind::playbackStop });

    serverQueueMs = 0.0f;
    receiveQueueMs = 0.0f;
    queueSamples = 0;

    auto& cfs = cfsDir.getCFS();

    if (cfs.closeCaptureGate())
    {
        postFileStoreCommand ({ filestore::HostCommand::captureStopped, juce::Time::currentTimeMillis(), 0,
                                sampleRate.load() });
        reflowAudio();
    }

    if (cfs.isDLModeActive())
        postFileStoreCommand ({ filestore::HostCommand::serverPlaybackStop });
}

// The file store's part of a block goes to the "Session" thread through the command ring, in
// block order with the rest: the audio thread neither sends, allocates nor waits for it.
void Session::postFileStoreCommand (const filestore::HostCommand& command) noexcept
{
    audioCommands.push ({ AudioCommand::Kind::fileStore, (std::int32_t) command.kind, 0, command.position,
                          command.sampleRate, command.wallClockMs });
}

void Session::rebalanceQueues()
{
    const auto serverQ = (float) cts.serverQueueHistory.average();
    // The audio lock is held: the channels stay as they are without the list's lock.
    const auto* first = receiveChannels.getChannel (0);
    const auto clientQ = first != nullptr ? (float) first->getBufferedMsHistory().average() : 0.0f;
    const auto delay = (float) delayMs.load();

    const float diff = std::min (delay, serverQ) - std::min (delay, clientQ);
    const auto limit = (float) (std::abs (delayMs.load()) * (double) 0.3f);
    const float shift = juce::jlimit (-limit, limit, diff);

    const int sendChannels = cts.getNumChannels();
    const auto deltaMs = (double) (-shift * 0.5f);
    const auto rtd = filteredRtdMs.load();

    audioCommands.push ({ AudioCommand::Kind::modifyQueues, sendChannels, rtd, 0, deltaMs });

    receiveChannels.rebalance ((int) ((double) shift * sampleRate.load() / 1000.0 * 0.5));
}

// Restarts the send side for hosts that rebuild their audio at playback start. The audio thread
// reflows at once (it holds the audio lock) and leaves the new send channels to the "Session"
// thread, which builds them under the audio lock alone, before it sends the reflow's messages:
// taking the receive lock here, on the audio thread, would take the two locks in the reverse
// order of a reset.
void Session::hostRestart()
{
    audioCommands.push ({ AudioCommand::Kind::hostRestart });
    reflowAudio();
}

void Session::rebuildSendChannels()
{
    log ("Session::cakewalkReset() start");
    const auto current = getSender();

    {
        const juce::ScopedLock audio (audioLock);

        try
        {
            cts.configure (current, numInput.load(), sampleRate.load(), transmitSampleRate.load(), codecType.load(),
                           codecBits.load(), codecBitRate.load(), delayMs.load());
        }
        catch (const std::exception& e)
        {
            log ("cakewalkReset, channels failed: " + juce::String (e.what()));
        }
    }

    log ("Session::cakewalkReset() end");
}

//==============================================================================
int Session::getBufferTargetSamples()
{
    const auto current = getPing();
    return getBufferTargetFor (delaySamples.load(), samplesToBuffer.load(), blockSize.load(), sampleRate.load(),
                               cfsDir.getCFS().isDLModeActive(), connDelayTermMs.load(), current != nullptr,
                               current != nullptr ? current->getAverageRtdMs() : 0,
                               current != nullptr ? current->getConnDelayMs() : 0);
}

int Session::getBufferTargetOnAudioThread() noexcept
{
    return getBufferTargetFor (delaySamples.load(), samplesToBuffer.load(), blockSize.load(), sampleRate.load(),
                               cfsDir.getCFS().isDLModeActive(), connDelayTermMs.load(), audioPing != nullptr,
                               audioPing != nullptr ? audioPing->getAverageRtdMs() : 0,
                               audioPing != nullptr ? audioPing->getConnDelayMs() : 0);
}

int Session::getBufferTargetFor (int delay, int toBuffer, int block, double rate, bool serverFiles, int connDelayTerm,
                                 bool hasPing, int averageRtd, int connDelay) noexcept
{
    block = std::max (1, block);
    int target = delay / 2;

    if (serverFiles)
    {
        target += (int) ((2.0 * connDelayTerm + 220.0) * rate / 1000.0);
        target = std::min (target, delay);
    }
    else if (hasPing)
    {
        target += (int) ((averageRtd * 0.5 + connDelay) * rate / 1000.0);
    }

    target -= target % block;

    const int limit = toBuffer - block;

    if (target > limit)
        target = limit - (limit % block);

    return std::max (target, block);
}

//==============================================================================
void Session::hiResTimerCallback()
{
    if (! isConnected())
        return;

    const auto period = pPeriodMs.load();
    startUnlessStopped ((int) period * 3);

    if (! codecConfirmed || isResetHoldRunning())
        return;

    const auto elapsed = juce::Time::currentTimeMillis() - lastBlockTimeMs.load();

    if (paused || 3.0f * period > (float) elapsed)
        return;

    paused = true;
    stallMs = elapsed;
    post ([this] { audioPauseJob(); });
}

// The PAUSE goes through the audio commands too, behind what the blocks before it handed over and
// the stop step's messages, and ahead of whatever the next block hands over (its RESUME). The
// "Session" thread runs them as soon as this job returns.
void Session::audioPauseJob()
{
    // The stop step works on what the audio thread works on: it never overlaps a block.
    const juce::ScopedLock audio (audioLock);

    log ("audio pause");

    if (wasPlaying)
    {
        wasPlaying = false;
        hostPlaying = false;
        handlePlaybackStop (true);
    }
    else
    {
        audioCommands.push ({ AudioCommand::Kind::pause });
    }
}

//==============================================================================
void Session::setFormat (int format)
{
    const auto old = settings.getIntValue ("format");

    if (format == old)
        return;

    log ("set codec, old: " + juce::String (old) + ", new: " + juce::String (format));
    settings.setValue ("format", format);

    const auto chosen = settings.getFormat();
    transmitSampleRate = chosen.sampleRate;
    codecType = chosen.codecType;
    codecBits = chosen.bitsPerSample;
    codecBitRate = chosen.bitRate;

    if (linkState.load() < granted)
        return;

    post ([this] { reset (true); });
}

void Session::setDelaySize (int delaySize)
{
    const auto old = settings.getIntValue ("delaySize");

    if (delaySize == old)
        return;

    log ("set delay, old: " + juce::String (old) + ", new: " + juce::String (delaySize));
    settings.setValue ("delaySize", delaySize);

    delayMs = settings.getDelayMs();
    delaySamples = (int) (delayMs.load() * sampleRate.load() / 1000.0);

    if (linkState.load() == linkMade)
        return;

    post ([this] { reset (true); });
}

//==============================================================================
bool Session::checkDawFasterThanRealTime()
{
    return dawRate.checkFasterThanRealTime (sampleRate.load());
}

void Session::refreshServerRate()
{
    serverRate.checkFasterThanRealTime (sampleRate.load());
}

float Session::getDawRatePercent() const
{
    return (float) dawRate.getRatePercent();
}

float Session::getServerRatePercent() const
{
    return (float) serverRate.getRatePercent();
}
