#pragma once

// libFLAC alone, set up as the pipes set it up: for measuring the pipes' overhead.

#include "core/audio/SampleConverters.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace audiobench
{
inline int flacFrame (int bits) { return bits == 16 ? 860 : 540; }

// A bare libFLAC encoder set up as the pipe's (verify on, level 5, mono, the frame size).
struct BareFlacEncoder
{
    BareFlacEncoder (int bits, double rate)
    {
        encoder = FLAC__stream_encoder_new();
        FLAC__stream_encoder_set_verify (encoder, true);
        FLAC__stream_encoder_set_compression_level (encoder, 5);
        FLAC__stream_encoder_set_channels (encoder, 1);
        FLAC__stream_encoder_set_bits_per_sample (encoder, (uint32_t) bits);
        FLAC__stream_encoder_set_sample_rate (encoder, (uint32_t) rate);
        FLAC__stream_encoder_set_blocksize (encoder, (uint32_t) flacFrame (bits));
        FLAC__stream_encoder_init_stream (encoder, write, nullptr, nullptr, nullptr, this);
    }
    ~BareFlacEncoder()
    {
        FLAC__stream_encoder_finish (encoder);
        FLAC__stream_encoder_delete (encoder);
    }
    static FLAC__StreamEncoderWriteStatus write (const FLAC__StreamEncoder*, const FLAC__byte b[], size_t n, uint32_t,
                                                 uint32_t, void* self)
    {
        auto& bytes = static_cast<BareFlacEncoder*> (self)->bytes;
        bytes.assign (b, b + n);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    FLAC__StreamEncoder* encoder = nullptr;
    std::vector<uint8_t> bytes;
};

// A bare libFLAC decoder fed one packet per process call and flushed after it, as the pipe's
// decoder is (so that one damaged packet never silences the next). Like the pipe's decoder it
// converts the frame's integers straight into floats, the form the host takes.
struct BareFlacDecoder
{
    explicit BareFlacDecoder (int bits = 24) : toFloat (bits == 16 ? flac16ToFloat : flac24ToFloat)
    {
        decoder = FLAC__stream_decoder_new();
        FLAC__stream_decoder_set_metadata_ignore_all (decoder);
        FLAC__stream_decoder_init_stream (decoder, read, nullptr, nullptr, nullptr, nullptr, write, nullptr, error, this);
    }
    ~BareFlacDecoder()
    {
        FLAC__stream_decoder_finish (decoder);
        FLAC__stream_decoder_delete (decoder);
    }
    void decode (const std::vector<uint8_t>& packet)
    {
        data = &packet;
        offset = 0;
        FLAC__stream_decoder_process_single (decoder);
        FLAC__stream_decoder_flush (decoder);
    }
    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte b[], size_t* n, void* self)
    {
        auto& s = *static_cast<BareFlacDecoder*> (self);
        const size_t left = s.data->size() - s.offset;
        if (left == 0)
        {
            *n = 0;
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        }
        *n = std::min (*n, left);
        std::memcpy (b, s.data->data() + s.offset, *n);
        s.offset += *n;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }
    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* f,
                                                 const FLAC__int32* const b[], void* self)
    {
        auto& s = *static_cast<BareFlacDecoder*> (self);
        s.samples.resize (f->header.blocksize);
        s.toFloat (b[0], (int) f->header.blocksize, s.samples.data());
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    FLAC__StreamDecoder* decoder = nullptr;
    void (*toFloat) (const int32_t*, int, float*) noexcept;
    const std::vector<uint8_t>* data = nullptr;
    size_t offset = 0;
    std::vector<float> samples;
};
} // namespace audiobench
