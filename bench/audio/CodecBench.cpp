// The coders as the pipes use them, each beside the bare library doing the same work on the
// same data: libFLAC alone (already converted integers, a plain byte-vector write callback) and
// Opus alone. One call is one packet: 860 samples for FLAC-16, 540 for FLAC-24, 960 for Opus.

#include "bench/audio/BenchSupport.h"
#include "core/audio/Codec.h"
#include "bench/audio/BareCoders.h"
#include "core/audio/SampleConverters.h"

#include <opus/opus.h>

#include <memory>

using namespace audiobench;

namespace
{
constexpr double flacRate = 96000.0;
constexpr double opusRate = 48000.0;
constexpr int signalSeconds = 4;

std::vector<int32_t> toFlacInts (const std::vector<float>& in, int bits)
{
    std::vector<int32_t> out (in.size());
    (bits == 16 ? floatToFlac16 : floatToFlac24) (in.data(), (int) in.size(), out.data());
    return out;
}

PacketList encodeAll (Codec& codec, const std::vector<float>& signal)
{
    PacketList packets;
    codec.encoder->encode (signal.data(), (int) std::min<size_t> (signal.size(), 5760 * 50), packets);
    return packets;
}

} // namespace

//==============================================================================
static void FlacEncode (benchmark::State& state)
{
    const int bits = (int) state.range (0);
    const int frame = flacFrame (bits);
    const auto signal = musicLike (flacRate, (int) flacRate * signalSeconds);
    Codec codec (flacRate, 0, bits, 512001);
    PacketList packets;
    size_t pos = 0;

    timePackets (state, frame, flacRate, [&]
    {
        codec.encoder->encode (signal.data() + pos, frame, packets);
        packets.clear();
        pos = pos + 2 * (size_t) frame < signal.size() ? pos + (size_t) frame : 0;
    });
}

static void FlacEncodeBare (benchmark::State& state)
{
    const int bits = (int) state.range (0);
    const int frame = flacFrame (bits);
    const auto ints = toFlacInts (musicLike (flacRate, (int) flacRate * signalSeconds), bits);
    BareFlacEncoder bare (bits, flacRate);
    size_t pos = 0;

    timePackets (state, frame, flacRate, [&]
    {
        const FLAC__int32* channels[1] = { ints.data() + pos };
        FLAC__stream_encoder_process (bare.encoder, channels, (uint32_t) frame);
        pos = pos + 2 * (size_t) frame < ints.size() ? pos + (size_t) frame : 0;
    });
}

static void FlacDecode (benchmark::State& state)
{
    const int bits = (int) state.range (0);
    Codec encoderSide (flacRate, 0, bits, 512001);
    const auto packets = encodeAll (encoderSide, musicLike (flacRate, (int) flacRate * signalSeconds));
    Codec codec (flacRate, 0, bits, 512001);
    std::vector<float> out;
    size_t i = 0;

    timePackets (state, flacFrame (bits), flacRate, [&]
    {
        const auto& p = *packets[i];
        codec.decoder->decode (p.data(), (int) p.size(), out);
        i = (i + 1) % packets.size();
    });
}

static void FlacDecodeBare (benchmark::State& state)
{
    const int bits = (int) state.range (0);
    Codec encoderSide (flacRate, 0, bits, 512001);
    const auto packets = encodeAll (encoderSide, musicLike (flacRate, (int) flacRate * signalSeconds));
    BareFlacDecoder bare;
    size_t i = 0;

    timePackets (state, flacFrame (bits), flacRate, [&]
    {
        bare.decode (*packets[i]);
        i = (i + 1) % packets.size();
    });
}

// Two channels of FLAC-24 at 96 kHz, each encoded and decoded: the whole coding load of a stereo
// stream on one core. x_realtime is per stereo stream here.
static void FlacStereo24At96k (benchmark::State& state)
{
    const auto left = musicLike (flacRate, (int) flacRate * signalSeconds, 1);
    const auto right = musicLike (flacRate, (int) flacRate * signalSeconds, 2);
    Codec encL (flacRate, 0, 24, 512001), encR (flacRate, 0, 24, 512001);
    Codec decL (flacRate, 0, 24, 512001), decR (flacRate, 0, 24, 512001);
    PacketList packets;
    std::vector<float> out;
    size_t pos = 0;

    timePackets (state, 540, flacRate, [&]
    {
        for (auto* pair : { &encL, &encR })
        {
            const auto& signal = pair == &encL ? left : right;
            packets.clear();
            pair->encoder->encode (signal.data() + pos, 540, packets);
            auto& dec = pair == &encL ? decL : decR;
            for (const auto& p : packets)
                dec.decoder->decode (p->data(), (int) p->size(), out);
        }
        pos = pos + 1080 < left.size() ? pos + 540 : 0;
    });
}

static void OpusEncode (benchmark::State& state)
{
    const int bitrate = (int) state.range (0);
    const auto signal = musicLike (opusRate, (int) opusRate * signalSeconds);
    Codec codec (opusRate, 1, 24, bitrate);
    PacketList packets;
    size_t pos = 0;

    timePackets (state, 960, opusRate, [&]
    {
        codec.encoder->encode (signal.data() + pos, 960, packets);
        packets.clear();
        pos = pos + 1920 < signal.size() ? pos + 960 : 0;
    });
}

static void OpusEncodeBare (benchmark::State& state)
{
    const int bitrate = (int) state.range (0);
    const auto signal = musicLike (opusRate, (int) opusRate * signalSeconds);
    int error = 0;
    auto* enc = opus_encoder_create ((int) opusRate, 1, OPUS_APPLICATION_AUDIO, &error);
    opus_encoder_ctl (enc, OPUS_SET_BITRATE (bitrate));
    opus_encoder_ctl (enc, OPUS_SET_COMPLEXITY (10));
    opus_encoder_ctl (enc, OPUS_SET_SIGNAL (OPUS_SIGNAL_MUSIC));
    std::vector<unsigned char> bytes (4000);
    size_t pos = 0;

    timePackets (state, 960, opusRate, [&]
    {
        opus_encode_float (enc, signal.data() + pos, 960, bytes.data(), 4000);
        pos = pos + 1920 < signal.size() ? pos + 960 : 0;
    });
    opus_encoder_destroy (enc);
}

static void OpusDecode (benchmark::State& state)
{
    const int bitrate = (int) state.range (0);
    Codec encoderSide (opusRate, 1, 24, bitrate);
    const auto packets = encodeAll (encoderSide, musicLike (opusRate, (int) opusRate * signalSeconds));
    Codec codec (opusRate, 1, 24, bitrate);
    std::vector<float> out;
    size_t i = 0;

    timePackets (state, 960, opusRate, [&]
    {
        const auto& p = *packets[i];
        codec.decoder->decode (p.data(), (int) p.size(), out);
        i = (i + 1) % packets.size();
    });
}

static void OpusDecodeBare (benchmark::State& state)
{
    const int bitrate = (int) state.range (0);
    Codec encoderSide (opusRate, 1, 24, bitrate);
    const auto packets = encodeAll (encoderSide, musicLike (opusRate, (int) opusRate * signalSeconds));
    int error = 0;
    auto* dec = opus_decoder_create ((int) opusRate, 1, &error);
    std::vector<float> out (5760);
    size_t i = 0;

    timePackets (state, 960, opusRate, [&]
    {
        const auto& p = *packets[i];
        opus_decode_float (dec, p.data(), (int) p.size(), out.data(), 5760, 0);
        i = (i + 1) % packets.size();
    });
    opus_decoder_destroy (dec);
}

BENCHMARK (FlacEncode)->Arg (16)->Arg (24)->UseManualTime();
BENCHMARK (FlacEncodeBare)->Arg (16)->Arg (24)->UseManualTime();
BENCHMARK (FlacDecode)->Arg (16)->Arg (24)->UseManualTime();
BENCHMARK (FlacDecodeBare)->Arg (16)->Arg (24)->UseManualTime();
BENCHMARK (FlacStereo24At96k)->UseManualTime();
BENCHMARK (OpusEncode)->Arg (128000)->Arg (256000)->Arg (512000)->UseManualTime();
BENCHMARK (OpusEncodeBare)->Arg (128000)->Arg (256000)->Arg (512000)->UseManualTime();
BENCHMARK (OpusDecode)->Arg (128000)->Arg (256000)->Arg (512000)->UseManualTime();
BENCHMARK (OpusDecodeBare)->Arg (128000)->Arg (256000)->Arg (512000)->UseManualTime();
