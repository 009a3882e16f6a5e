#pragma once

// The file store's audio channels: CFSChanOut carries one channel of an upload (a local file or
// the host's playback) from its producer through a lock-free ring to the FLAC encoder; CFSChanIn
// collects one channel of processed audio that the server returns.

#include "core/audio/Codec.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

// One upload channel. The ring has one producer (the host's audio thread during a capture, the
// file-upload thread during a file upload) and one consumer (the upload thread that encodes).
class CFSChanOut
{
public:
    // Rings of a capture hold 480 s at 48 kHz: the host keeps playing while a slow link drains.
    static constexpr int captureRingSamples = 23040000;

    // A channel whose ring holds `ringSamples` and whose encoder is fed at most `encodeSamples`
    // a call. Allocates its storage here (never later); throws std::bad_alloc when it cannot,
    // and std::runtime_error when the coder cannot be made.
    CFSChanOut (double sampleRate, int ringSamples, int encodeSamples);

    // Stores as many of the samples as fit and returns that number; the rest are dropped (and
    // counted). Never allocates, locks or waits. [producer thread]
    int push (const float* samples, int count) noexcept;

    // Takes up to `maxCount` samples into the encode buffer and returns how many. [consumer thread]
    int popToEncodeBuffer (int maxCount) noexcept;

    // Samples waiting in the ring. [any thread]
    int getNumReady() const noexcept;

    // Encodes the first `count` samples of the encode buffer, appending the packets. Throws
    // std::runtime_error on a coder failure. [consumer thread]
    void encode (int count, PacketList& packets);

    int getRingCapacity() const noexcept { return ringSlots - 1; }
    int getEncodeCapacity() const noexcept { return encodeCapacity; }

    std::atomic<juce::int64> samplesPushed { 0 };   // offered to the ring, dropped ones included
    std::atomic<juce::int64> samplesDropped { 0 };  // that found the ring full
    std::atomic<juce::int64> samplesEncoded { 0 };  // taken from the ring and encoded
    std::atomic<juce::int64> expectedSamples { 0 }; // what the current file upload sends; 0 for a capture
    std::atomic<int> highWaterMark { 0 };           // the most samples the ring ever held

private:
    const int ringSlots;
    const int encodeCapacity;
    Codec codec;
    std::unique_ptr<float[]> ring;
    std::unique_ptr<float[]> encodeBuffer;

    alignas (64) std::atomic<int> writeIndex { 0 };
    alignas (64) std::atomic<int> readIndex { 0 };

    JUCE_DECLARE_NON_COPYABLE (CFSChanOut)
};

// One return channel of offline processing. Used under the controller's channel lock.
class CFSChanIn
{
public:
    explicit CFSChanIn (double sampleRate);

    // Decodes one packet and appends its samples to the pending ones; false (nothing appended)
    // for a packet that does not decode.
    bool decodeAndAppend (const std::string& packet);

    juce::int64 samplesDecoded = 0;
    std::vector<float> pending;   // decoded, not yet written

private:
    Codec codec;
    std::vector<float> scratch;

    JUCE_DECLARE_NON_COPYABLE (CFSChanIn)
};
