#pragma once

#include "core/audio/Codec.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <atomic>
#include <mutex>

// Lossless mono FLAC at 16 or 24 bits. Every packet is exactly one FLAC frame with its frame
// header (860 samples at 16 bits, 540 at 24 bits); the stream header never leaves the encoder,
// since the frame headers carry the sample size and rate of every transmit rate in use.
// Both coders take their own lock for every call, so either may be called from several threads.
class FlacEncoder final : public BaseEncoder
{
public:
    static constexpr int maxSamples = 288000;

    FlacEncoder (double rate, int bits);
    ~FlacEncoder() override;

    void encode (const double* samples, int count, PacketList& out) override;
    void encode (const float* samples, int count, PacketList& out) override;
    int maxSamplesPerCall() const override { return maxSamples; }

    int getBlockSize() const noexcept { return blockSize; }

private:
    using FromFloat = void (*) (const float*, int, int32_t*) noexcept;
    using FromDouble = void (*) (const double*, int, int32_t*) noexcept;

    FLAC__int32* makeRoom (int count);
    void processLocked (int count, PacketList& out);

    static FLAC__StreamEncoderWriteStatus writeCallback (const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                         size_t bytes, uint32_t samples, uint32_t currentFrame,
                                                         void* clientData);

    FLAC__StreamEncoder* encoder = nullptr;
    std::vector<FLAC__int32> sampleBuffer;
    PacketList* currentPackets = nullptr;
    const FLAC__int32* channelArray[1] = {};
    FromFloat fromFloat = nullptr;
    FromDouble fromDouble = nullptr;
    int blockSize = 0;
    std::mutex lock;
};

class FlacDecoder final : public BaseDecoder
{
public:
    explicit FlacDecoder (int bits);
    ~FlacDecoder() override;

    void decode (const uint8_t* data, int length, std::vector<double>& out) override;
    void decode (const uint8_t* data, int length, std::vector<float>& out) override;

    // Packets that could not be decoded whole since construction.
    uint64_t getDamagedPacketCount() const noexcept { return damagedPackets.load (std::memory_order_relaxed); }

private:
    using ToFloat = void (*) (const int32_t*, int, float*) noexcept;
    using ToDouble = void (*) (const int32_t*, int, double*) noexcept;

    int decodeLocked (const uint8_t* data, int length);

    static FLAC__StreamDecoderReadStatus readCallback (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                       void* clientData);
    static FLAC__StreamDecoderWriteStatus writeCallback (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                         const FLAC__int32* const buffer[], void* clientData);
    static void errorCallback (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* clientData);

    FLAC__StreamDecoder* decoder = nullptr;
    int bits = 0;
    std::vector<float>* floatOut = nullptr;     // where the decode under way converts to
    std::vector<double>* doubleOut = nullptr;
    int decodedCount = 0;
    const uint8_t* packet = nullptr;
    int packetLength = 0;
    int packetOffset = 0;
    bool errorFlag = false;
    ToFloat toFloat = nullptr;
    ToDouble toDouble = nullptr;
    std::atomic<uint64_t> damagedPackets { 0 };
    std::mutex lock;
};
