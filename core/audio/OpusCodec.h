#pragma once

#include "core/audio/Codec.h"

#include <opus/opus.h>

// Mono Opus in 960-sample frames (20 ms at 48 kHz), complexity 10, music signal.
// The Opus coders take no lock: each is used by one thread at a time.
class OpusEnc final : public BaseEncoder
{
public:
    static constexpr int frameSize = 960;
    static constexpr int maxSamples = 5760;
    static constexpr int maxPacketBytes = 4000;

    // Opus codes floats: the sample width (bits) is taken for the codecs' common form only.
    OpusEnc (double rate, int bits, int bitrate);
    ~OpusEnc() override;

    void encode (const double* samples, int count, PacketList& out) override;
    void encode (const float* samples, int count, PacketList& out) override;
    int maxSamplesPerCall() const override { return maxSamples; }

private:
    void encodeFrame (const float* frame, PacketList& out);

    std::vector<float> conversionBuffer;   // double input, converted in pieces
    std::vector<float> frameBuffer;        // a frame assembled from queued and new samples
    std::vector<float> queue;              // fewer than frameSize samples not yet coded
    std::vector<unsigned char> packetBuffer;
    OpusEncoder* encoder = nullptr;
};

class OpusDec final : public BaseDecoder
{
public:
    // Opus's own look-ahead at 48 kHz: the first samples a new decoder produces are dropped.
    static constexpr int initialSkip = 312;
    static constexpr int maxFrameSamples = 5760;

    explicit OpusDec (double rate);
    ~OpusDec() override;

    void decode (const uint8_t* data, int length, std::vector<double>& out) override;
    void decode (const uint8_t* data, int length, std::vector<float>& out) override;

private:
    int skipCount = initialSkip;
    std::vector<float> decodeBuffer;
    std::vector<float> scratch;
    OpusDecoder* decoder = nullptr;
};
