#pragma once

#include "core/audio/AudioRings.h"
#include "core/audio/Codec.h"
#include "core/audio/QueueHistory.h"
#include "core/audio/SampleRateConverter.h"
#include "core/audio/SpanRing.h"

#include <atomic>
#include <memory>
#include <vector>

// The levels of one rack slot, carried by a link marker.
struct LinkLevels
{
    float left = 0.0f;
    float right = 0.0f;
    bool leftClip = false;
    bool rightClip = false;
    bool third = false;
};

// Where the audio thread delivers the markers it meets while it plays a receive ring.
class MarkerSink
{
public:
    virtual ~MarkerSink() = default;

    // [audio thread] A device's meter or indicator value; deviceId 0..9999, index >= 0. The sink
    // checks the index against the device's meters and ignores unknown devices.
    virtual void applyMeter (int deviceId, int index, double value) = 0;

    // [audio thread] The levels of slot 0..9.
    virtual void applyLinkLevels (int slot, const LinkLevels& levels) = 0;
};

// One mono output channel from the studio server: decodes the server's packets, converts them
// to the host rate and queues them for the audio thread to play. The queue carries in-band
// markers too (meter readings, slot levels) that take effect when playback reaches them.
//
// Entries are floats told apart by value: below 10000 a sample; 10000 + device id starts a
// 4-entry meter marker (id, index, then the value's 64 bits in two entries, so the double the
// server sent arrives exactly); 20000 + slot starts a 6-entry link marker (slot, left, right, left
// clip, right clip, third flag). Only checked values are ever written: the server's samples are
// finite and within [-1, 1]; the looped-back input is the host's own, which the dry path plays
// unchanged, so it passes as it is (NaN included) and is only kept below the marker threshold;
// device ids are 0..9999, meter indices 0..16777216, slots 0..9. An entry is a sample unless it
// is at least 10000. A marker is written whole or not at all and becomes visible to the reader at
// once. Samples stay floats from the decoder to the host's buffer: nothing is widened on the way.
//
// The queue is two rings played one after the other, so that no writer ever shares a ring with
// another and the audio thread never waits:
// - "received", written by the receiving thread (the "Session" thread: decoded packets, markers)
//   and read by the audio thread;
// - "local", used only by the holder of the Session's audio lock (the audio thread, or a
//   "Session" thread job under that lock): the looped-back input and the rebalance's silence.
// The reader plays "local" first. Before the audio-lock holder appends anything of its own it
// moves everything "received" holds to the end of "local", so the stream keeps the order in
// which its parts arrived.
class ServerToClientChan
{
public:
    static constexpr int meterMarkerBase = 10000;
    static constexpr int linkMarkerBase = 20000;
    static constexpr int maxDeviceId = 9999;
    static constexpr int maxSlot = 9;
    static constexpr int maxMeterIndex = 1 << 24;   // every index up to here is exact as a float
    static constexpr int underrunReserve = 5;
    static constexpr size_t meterMarkerEntries = 4;
    static constexpr size_t linkMarkerEntries = 6;

    // Each ring is sized for the delay in use at the client rate (AudioRings). Throws
    // std::runtime_error when the codec or the resampler cannot be built.
    ServerToClientChan (double clientRate, double transmitRate, int codecType, int bits, int bitRate,
                        double delayMs = AudioRings::longestDelayMs);

    //==============================================================================
    // The receiving thread (one at a time).

    // Decodes one packet and converts it to the host rate; the samples wait in the channel until
    // appendDecoded(). Returns the number of samples waiting.
    int decode (const uint8_t* data, int length);

    // Appends what the last decode() produced (through the skip count).
    void appendDecoded();

    // decode() then appendDecoded().
    void push (const uint8_t* data, int length);

    // Drops up to the skip count from the chunk's end, appends the rest; samples that find the
    // ring full are dropped. Non-finite samples become 0 and all are clipped to [-1, 1].
    void appendSkipping (const float* samples, int count);

    // Markers; false (and nothing written) when a value is out of range (logged) or the ring
    // lacks room for the whole marker.
    bool pushMeterMarker (int deviceId, int index, double value);
    bool pushLinkIndicator (int slot, float left, float right, bool leftClip, bool rightClip, bool third);

    //==============================================================================
    // The audio-lock holder.

    // The host's input in place of the server's audio, through the skip count as appendSkipping()
    // appends; values of 10000 and up (+inf) become the largest sample below that, the rest pass
    // unchanged.
    void loopBack (const float* samples, int count) noexcept;

    // The playback-stop rebalance: silence appended (as far as there is room).
    void appendZeros (int count) noexcept;

    // Plays n samples into `out`, applying the markers met on the way. Returns true on underrun:
    // once fewer than 5 entries wait, the rest is zeros and as many samples of later audio will
    // be dropped, so the stream keeps its place.
    bool pull (float* out, int n, MarkerSink& markers);

    // Empties the queue; the skip count and the history stay.
    void clear() noexcept;

    //==============================================================================
    // [any thread] Samples to drop from what arrives next (the rebalance's other direction).
    void addSkip (int count) noexcept;

    // [audio-lock holder] Entries waiting, markers included.
    size_t getNumEntries() const noexcept { return local.getNumReady() + received.getNumReady(); }

    // [any thread] The queue's fill in ms at the last pull, and the history of those values.
    double getBufferedMs() const noexcept { return bufferedMsHistory.getLast(); }
    const QueueHistory& getBufferedMsHistory() const noexcept { return bufferedMsHistory; }

    int getSkipCount() const noexcept { return skipCount.load (std::memory_order_relaxed); }
    size_t getCapacity() const noexcept { return capacity; }
    const SampleRateConverter& getResampler() const noexcept { return resampler; }

private:
    int takeSkip (int count) noexcept;
    void moveReceivedToLocal() noexcept;
    static size_t entrySize (float first) noexcept;

    // Plays entries from one ring: at most `limit` samples, starting an entry only while at
    // least the reserve waits (`waiting` counts both rings). Returns the entries it removed.
    size_t playFrom (SpanRing<float>& ring, float* out, int limit, size_t waiting, int& produced, MarkerSink& markers);

    std::atomic<int> skipCount { 0 };
    std::shared_ptr<Codec> codec;
    double clientRate;
    double transmitRate;
    bool resampling;
    SampleRateConverter resampler;
    size_t capacity;
    SpanRing<float> received;
    SpanRing<float> local;
    QueueHistory bufferedMsHistory;

    std::vector<float> decoded;     // one packet as the decoder gives it
    std::vector<float> converted;   // the same at the host rate
    int waiting = 0;                // samples of `converted` (or `decoded`) not yet appended
};
