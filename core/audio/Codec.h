#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One compressed frame of one mono channel.
using Packet = std::shared_ptr<std::vector<uint8_t>>;
using PacketList = std::vector<Packet>;

// Turns mono samples into packets. Samples that do not complete a frame stay inside the encoder
// and are coded together with the next call's samples; there is no flush.
class BaseEncoder
{
public:
    virtual ~BaseEncoder() = default;

    // Appends zero or more packets to `out`. Throws std::runtime_error on a coder failure.
    virtual void encode (const double* samples, int count, PacketList& out) = 0;
    virtual void encode (const float* samples, int count, PacketList& out) = 0;

    // Largest `count` one call accepts.
    virtual int maxSamplesPerCall() const = 0;
};

// Turns one packet back into mono samples. Never throws for bad input: a packet that cannot be
// decoded leaves `out` empty.
class BaseDecoder
{
public:
    virtual ~BaseDecoder() = default;

    // `out` is replaced by the packet's samples (emptied when nothing could be decoded).
    virtual void decode (const uint8_t* data, int length, std::vector<double>& out) = 0;
    virtual void decode (const uint8_t* data, int length, std::vector<float>& out) = 0;
};

// One channel's coding choice with its encoder and decoder. Not changed after construction;
// users share it through a shared pointer.
struct Codec
{
    enum Type : int32_t
    {
        flac = 0,
        opus = 1
    };

    // Which coders a user needs: a send channel only encodes, a receive channel only decodes.
    enum class Use
    {
        encode,
        decode,
        both
    };

    // Builds the coders `use` asks for; the other stays null. Throws std::runtime_error with a
    // fixed text on failure ("unknown codec", the FLAC and Opus construction texts); nothing partly
    // built remains.
    Codec (double rate, int32_t type, int32_t bits, int32_t bitrate, Use use = Use::both);

    int32_t type;
    int32_t bits;
    int32_t bitrate;
    std::shared_ptr<BaseEncoder> encoder;
    std::shared_ptr<BaseDecoder> decoder;
};
