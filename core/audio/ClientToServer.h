#pragma once

#include "core/audio/AudioPacketSink.h"
#include "core/audio/AudioRings.h"
#include "core/audio/Codec.h"
#include "core/audio/QueueHistory.h"
#include "core/audio/SampleRateConverter.h"
#include "core/audio/SpanRing.h"
#include "core/audio/WakeSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One mono input channel on its way to the server: a ring the audio thread fills, and what the
// "CTS" thread needs to take the samples out, convert them to the transmit rate and encode them.
class ClientToServerChan
{
public:
    static constexpr int inputBufferSize = 16384;
    static constexpr int outputBufferSize = 49152;
    static constexpr int threshold = 512;   // a pass takes samples only once more than this wait

    // The ring holds what a stall of the "CTS" thread leaves waiting, sized for the delay in use
    // (AudioRings). Throws std::runtime_error when the codec or the resampler cannot be built.
    ClientToServerChan (double clientRate, double transmitRate, int codecType, int bits, int bitRate,
                        double delayMs = AudioRings::longestDelayMs);

    // [audio thread] Copies as much of the samples as the ring has room for; the rest is dropped.
    // False when the ring had no room at all.
    bool write (const float* samples, int count) noexcept;

    // [CTS thread] Takes what waits (once more than 512 samples do, at most one pass's worth),
    // converts and encodes it, appending the packets.
    void encodeAvailable (PacketList& out);

    // [CTS thread] Throws away everything waiting (a channel that failed).
    void discardWaiting() noexcept;

    // [CTS thread] Samples waiting in the ring.
    size_t getNumWaiting() const noexcept { return ring.getNumReady(); }

    // [audio thread] Free room in the ring.
    size_t getFreeSpace() const noexcept { return ring.getFreeSpace(); }

    // The most input one pass takes: 16384, less where the converted output of that many would
    // not fit the 49152-sample output buffer (transmit rate about three times the host rate).
    int getMaxInputPerPass() const noexcept { return maxInputPerPass; }
    size_t getCapacity() const noexcept { return capacity; }

    int64_t lastServiceMs = 0;   // millisecond counter at the end of the last pass; CTS thread only
    bool failed = false;         // a coder error; the channel only drains until it is rebuilt

private:
    void encodeChunks (const float* samples, int count, PacketList& out);

    std::vector<float> inputBuffer;
    std::vector<float> outputBuffer;   // the resampler's output; empty when the rates are equal
    std::shared_ptr<Codec> codec;
    double clientRate;
    double transmitRate;
    bool resampling;
    SampleRateConverter resampler;
    int maxInputPerPass;
    size_t capacity;
    SpanRing<float> ring;   // made whole (and touched) at construction: no page faults while streaming
};

// The "CTS" thread: takes the captured samples of every input channel, converts them to the
// transmit rate, encodes them and queues one AUDIO message per packet on the sink (the Sender).
//
// pushAudio() reads the channel list without a lock: every configure() must be made under the
// same lock the caller of pushAudio() holds (the Session's audio lock). Lock order: the Session's
// receive lock, then its audio lock, then the channel-list lock, then the sink's queue lock.
//
// While samples keep coming the thread wakes itself every half of the time 512 samples take at
// the host rate, so that it takes each channel's samples soon after more than 512 wait, and the
// audio thread makes no system call for it. Once a whole period brings nothing the thread sleeps
// until the audio thread wakes it with its next samples (a WakeSignal: never a lock or a wait).
class ClientToServer : public juce::Thread,
                       private juce::Thread::Listener
{
public:
    ClientToServer();

    // [message thread] Stops the thread (waits up to 20 s).
    ~ClientToServer() override;

    // [message / Session thread, under the Session's audio lock] Replaces every channel (their
    // rings and coders start afresh, the rings sized for delayMs at the client rate) and the sink.
    // A channel that cannot be built throws; the ones built before it remain.
    void configure (std::shared_ptr<AudioPacketSink> sink, int count, double clientRate, double transmitRate,
                    int codecType, int bits, int bitRate, double delayMs = AudioRings::longestDelayMs);

    // [audio thread, under the audio lock] Copies each channel of the block into its ring, as far
    // as there is room, and wakes the thread. False when some ring had no room at all.
    bool pushAudio (const juce::AudioBuffer<float>& block);

    // [any thread] The number of send channels.
    int getNumChannels() const noexcept { return numChannels.load (std::memory_order_relaxed); }

    // [CTS thread] Samples waiting in a channel's ring (0 for no such channel).
    size_t getNumWaiting (int channel) const;

    // [message thread, before startThread] Called on the CTS thread, with no lock held, the first
    // time a pass fails after a configure (a coder error, or the sink's queue full), with the
    // error's text. The failing channels drain and drop their samples until the next configure;
    // the thread goes on. The handler should only post the closing of the link.
    void setFailureHandler (std::function<void (const juce::String&)> handler);

    // [CTS thread] One pass over all channels. True when some channel still has more than a
    // pass's threshold waiting (a backlog larger than one pass takes).
    bool process();

    // [CTS thread] The thread body.
    void run() override;

    // [any thread] How long the thread sleeps between passes while samples come in.
    int getPollPeriodMs() const noexcept { return pollPeriodMs.load (std::memory_order_relaxed); }

    // The server's queue lengths from QUEUE_SIZE: written on the Session thread, read anywhere.
    QueueHistory serverQueueHistory;

private:
    // Whoever asks the thread to end (stopThread included) wakes it too.
    void exitSignalSent() override { wakeSignal.signal(); }

    // [CTS thread] Whether some channel has samples waiting.
    bool hasWaitingSamples() const;

    WakeSignal wakeSignal;
    std::atomic<bool> sleepingUntilWoken { false };
    std::atomic<int> pollPeriodMs { 5 };
    std::shared_ptr<AudioPacketSink> sink;
    std::vector<std::shared_ptr<ClientToServerChan>> channels;
    std::atomic<int> numChannels { 0 };
    bool sinkFailed = false;
    bool failureReported = false;
    std::function<void (const juce::String&)> failureHandler;
    PacketList packets;
    juce::CriticalSection channelListLock;
};
