#pragma once

#include "core/audio/ServerToClientChan.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

// The receive channels, one per output channel in output order (the index is the `chan` of
// AUDIO).
//
// The channel vector changes only in configure(), which the Session calls holding both its
// receive lock and its audio lock; so a caller holding either of those may use the channels
// without this list's lock. The receiving side's writes take this lock (which also keeps them
// apart from a configure() made while no receive lock is held); the audio thread never takes it.
// Lock order: the Session's receive lock, then its audio lock, then this list's lock.
class ReceiveChannelList
{
public:
    ReceiveChannelList() = default;

    // [message / Session thread, under the Session's receive and audio locks] Drops every channel
    // and builds `count` new ones, their rings sized for delayMs at the client rate. A channel that
    // cannot be built throws; the ones built before it remain.
    void configure (int count, double clientRate, double transmitRate, int codecType, int bits, int bitRate,
                    double delayMs = AudioRings::longestDelayMs);

    // [any thread holding the receive or audio lock]
    int getNumChannels() const noexcept { return (int) channels.size(); }

    // [Session thread, under the Session's receive lock] Decodes one AUDIO packet of channel
    // `chan` and appends it. The decoding runs outside this list's lock, so the audio thread's
    // loop-back never waits for a decoder. False when `chan` is not a receive channel.
    bool pushAudio (int chan, const uint8_t* data, int length);

    // [Session thread] Markers for the first channel, written whole or not at all. False when
    // there is no channel, a value is out of range (logged) or the ring lacks room.
    bool pushMeterMarker (int deviceId, int index, double value);
    bool pushLinkIndicator (int slot, float left, float right, bool leftClip, bool rightClip, bool third);

    // [audio thread, under the audio lock] Feeds the channels with the host's input while the
    // server's audio is not yet due: channel i gets input channel i, channels beyond the inputs
    // get the last input channel. Each chunk goes through the channel's skip count. Takes no lock.
    void loopBack (const juce::AudioBuffer<float>& block, int numInput, int numOutput) noexcept;

    // [audio thread, under the audio lock] Plays n samples of channel `chan` into `out`.
    // Returns true on underrun. A channel index outside the list gives silence and no underrun.
    bool pull (int chan, float* out, int n, MarkerSink& markers);

    // [audio thread, under the audio lock] Empties every channel.
    void clear() noexcept;

    // [under the audio lock: the audio thread, or the Session thread's pause job] The
    // playback-stop rebalance: n > 0 appends n zeros to every channel, n < 0 makes every channel
    // drop -n samples of what arrives next. Takes no lock.
    void rebalance (int n) noexcept;

    // [any thread] Appends each channel's buffered time in ms (at its last pull), in order.
    void getBufferedMs (std::vector<double>& out) const;

    // [any thread] Channel 0's buffered time and the average of its history (0 without channels).
    double getFirstChannelBufferedMs() const;
    double getFirstChannelBufferedMsAverage() const;

    // [holder of the receive or audio lock] For diagnostics and tests.
    ServerToClientChan* getChannel (int index) const noexcept
    {
        return index >= 0 && index < (int) channels.size() ? channels[(size_t) index].get() : nullptr;
    }

private:
    std::vector<std::shared_ptr<ServerToClientChan>> channels;
    juce::CriticalSection lock;
};
