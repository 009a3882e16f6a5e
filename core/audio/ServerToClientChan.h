#pragma once

#include "core/audio/AudioRings.h"
#include "core/audio/Codec.h"
#include "core/audio/QueueHistory.h"
#include "core/audio/SampleRateConverter.h"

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
// to the host rate and queues them in a ring that the audio thread plays. The same ring carries
// in-band markers (meter readings, slot levels) that take effect when playback reaches them.
//
// Ring entries are doubles told apart by value: below 10000 a sample; 10000 + device id starts a
// 3-entry meter marker (id, index, value); 20000 + slot starts a 6-entry link marker (slot, left,
// right, left clip, right clip, third flag). Only checked values are ever written: samples are
// finite and within [-1, 1], device ids 0..9999, slots 0..9. A marker is written whole or not at
// all and becomes visible to the reader at once.
//
// Writers (every write, whatever the thread) must be serialised by the caller: the
// ReceiveChannelList's lock does that. The one reader is the audio thread.
class ServerToClientChan
{
public:
    static constexpr int meterMarkerBase = 10000;
    static constexpr int linkMarkerBase = 20000;
    static constexpr int maxDeviceId = 9999;
    static constexpr int maxSlot = 9;
    static constexpr int underrunReserve = 5;
    static constexpr size_t meterMarkerEntries = 3;
    static constexpr size_t linkMarkerEntries = 6;

    // Throws std::runtime_error when the codec or the resampler cannot be built.
    ServerToClientChan (double clientRate, double transmitRate, int codecType, int bits, int bitRate);

    // [Session thread] Decodes one packet and converts it to the host rate; the samples wait in
    // the channel until appendDecoded(). Returns the number of samples waiting.
    int decode (const uint8_t* data, int length);

    // [writer] Appends what the last decode() produced (through the skip count).
    void appendDecoded();

    // [writer] decode() then appendDecoded().
    void push (const uint8_t* data, int length);

    // [writer] Drops up to the skip count from the chunk's end, appends the rest; samples that
    // find the ring full are dropped. Non-finite samples become 0 and all are clipped to [-1, 1].
    void appendSkipping (const float* samples, int count);

    // [writer] Markers; false (and nothing written) when a value is out of range or the ring
    // lacks room for the whole marker.
    bool pushMeterMarker (int deviceId, int index, double value);
    bool pushLinkIndicator (int slot, float left, float right, bool leftClip, bool rightClip, bool third);

    // [writer] The playback-stop rebalance: silence appended (as far as the ring has room), or
    // samples to drop from what arrives next.
    void appendZeros (int count);
    void addSkip (int count) noexcept;

    // [audio thread] Plays n samples into `out`, applying the markers met on the way. Returns
    // true on underrun: once fewer than 5 entries wait, the rest is zeros and as many samples of
    // later audio will be dropped, so the stream keeps its place.
    bool pull (float* out, int n, MarkerSink& markers);

    // [audio thread] Empties the ring; the skip count and the history stay.
    void clear();

    // [audio thread] Entries waiting in the ring.
    size_t getNumEntries() const noexcept { return ring.read_available(); }

    // [any thread] The ring's fill in ms at the last pull, and the history of those values.
    double getBufferedMs() const noexcept { return bufferedMsHistory.getLast(); }
    const QueueHistory& getBufferedMsHistory() const noexcept { return bufferedMsHistory; }

    int getSkipCount() const noexcept { return skipCount.load (std::memory_order_relaxed); }
    size_t getCapacity() const noexcept { return capacity; }
    const SampleRateConverter& getResampler() const noexcept { return resampler; }

private:
    void appendConverted (const double* entries, int count);

    std::atomic<int> skipCount { 0 };
    std::shared_ptr<Codec> codec;
    double clientRate;
    double transmitRate;
    bool resampling;
    SampleRateConverter resampler;
    size_t capacity;
    AudioRings::Ring<double> ring;
    QueueHistory bufferedMsHistory;

    std::vector<float> decoded;     // one packet as the decoder gives it
    std::vector<float> converted;   // the same at the host rate
    int waiting = 0;                // samples of `converted` (or `decoded`) not yet appended
    std::vector<double> staging;    // fixed-size chunk for widening samples into the ring
};
