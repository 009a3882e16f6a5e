// The coders as the pipes use them, each beside the bare library doing the same work on the
// same data: libFLAC alone (already converted integers, a plain byte-vector write callback) and
// Opus alone. One call is one packet: 860 samples for FLAC-16, 540 for FLAC-24, 960 for Opus.
// The two sides take their packets half the signal apart, so neither runs on data the other has
// just trained the caches and branch predictors on.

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
    const auto ints = toFlacInts (signal, bits);
    Codec codec (flacRate, 0, bits, 512001);
    BareFlacEncoder bare (bits, flacRate);
    PacketList packets;
    const auto next = [&] (size_t p) { return p + 2 * (size_t) frame < signal.size() ? p + (size_t) frame : 0; };
    size_t pos = 0, barePos = signal.size() / 2;

    timePair (
        state, frame, flacRate,
        [&]
        {
            codec.encoder->encode (signal.data() + pos, frame, packets);
            packets.clear();
            pos = next (pos);
        },
        [&]
        {
            const FLAC__int32* channels[1] = { ints.data() + barePos };
            FLAC__stream_encoder_process (bare.encoder, channels, (uint32_t) frame);
            barePos = next (barePos);
        });
}

static void FlacDecode (benchmark::State& state)
{
    const int bits = (int) state.range (0);
    Codec encoderSide (flacRate, 0, bits, 512001);
    const auto packets = encodeAll (encoderSide, musicLike (flacRate, (int) flacRate * signalSeconds));
    Codec codec (flacRate, 0, bits, 512001);
    BareFlacDecoder bare (bits);
    std::vector<float> out;
    size_t i = 0, j = packets.size() / 2;

    timePair (
        state, flacFrame (bits), flacRate,
        [&]
        {
            codec.decoder->decode (packets[i]->data(), (int) packets[i]->size(), out);
            i = (i + 1) % packets.size();
        },
        [&]
        {
            bare.decode (*packets[j]);
            j = (j + 1) % packets.size();
        });
}

// Two channels of FLAC-24 at 96 kHz, each encoded and decoded: the whole coding load of a stereo
// stream on one core, beside two bare libFLAC encoders (verify on, level 5, 540 samples a frame)
// and decoders doing the same. x_realtime is per stereo stream here (it must stay above 50);
// overhead_pct is the pipes' cost over the bare library's.
static void FlacStereo24At96k (benchmark::State& state)
{
    const std::vector<float> signals[2] { musicLike (flacRate, (int) flacRate * signalSeconds, 1),
                                          musicLike (flacRate, (int) flacRate * signalSeconds, 2) };
    const std::vector<int32_t> ints[2] { toFlacInts (signals[0], 24), toFlacInts (signals[1], 24) };
    Codec encL (flacRate, 0, 24, 512001), encR (flacRate, 0, 24, 512001);
    Codec decL (flacRate, 0, 24, 512001), decR (flacRate, 0, 24, 512001);
    Codec* encoders[2] { &encL, &encR };
    Codec* decoders[2] { &decL, &decR };
    BareFlacEncoder bareEncL (24, flacRate), bareEncR (24, flacRate);
    BareFlacDecoder bareDecL (24), bareDecR (24);
    BareFlacEncoder* bareEncoders[2] { &bareEncL, &bareEncR };
    BareFlacDecoder* bareDecoders[2] { &bareDecL, &bareDecR };
    PacketList packets;
    std::vector<float> out;
    const auto next = [&] (size_t p) { return p + 1080 < signals[0].size() ? p + 540 : 0; };
    size_t pos = 0, barePos = signals[0].size() / 2;

    timePair (
        state, 540, flacRate,
        [&]
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                packets.clear();
                encoders[ch]->encoder->encode (signals[ch].data() + pos, 540, packets);

                for (const auto& p : packets)
                    decoders[ch]->decoder->decode (p->data(), (int) p->size(), out);
            }

            pos = next (pos);
        },
        [&]
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                // The encoder holds a frame back until the next sample arrives, as the pipe's does:
                // a call that completes none decodes nothing.
                auto& encoder = *bareEncoders[ch];
                encoder.bytes.clear();
                const FLAC__int32* channels[1] { ints[ch].data() + barePos };
                FLAC__stream_encoder_process (encoder.encoder, channels, 540);

                if (! encoder.bytes.empty())
                    bareDecoders[ch]->decode (encoder.bytes);
            }

            barePos = next (barePos);
        });
}

static void OpusEncode (benchmark::State& state)
{
    const int bitrate = (int) state.range (0);
    const auto signal = musicLike (opusRate, (int) opusRate * signalSeconds);
    Codec codec (opusRate, 1, 24, bitrate);
    int error = 0;
    auto* bare = opus_encoder_create ((int) opusRate, 1, OPUS_APPLICATION_AUDIO, &error);
    opus_encoder_ctl (bare, OPUS_SET_BITRATE (bitrate));
    opus_encoder_ctl (bare, OPUS_SET_COMPLEXITY (10));
    opus_encoder_ctl (bare, OPUS_SET_SIGNAL (OPUS_SIGNAL_MUSIC));
    std::vector<unsigned char> bytes (4000);
    PacketList packets;
    const auto next = [&] (size_t p) { return p + 1920 < signal.size() ? p + 960 : 0; };
    size_t pos = 0, barePos = signal.size() / 2;

    timePair (
        state, 960, opusRate,
        [&]
        {
            codec.encoder->encode (signal.data() + pos, 960, packets);
            packets.clear();
            pos = next (pos);
        },
        [&]
        {
            auto bytesWritten = opus_encode_float (bare, signal.data() + barePos, 960, bytes.data(), 4000);
            benchmark::DoNotOptimize (bytesWritten);
            barePos = next (barePos);
        });
    opus_encoder_destroy (bare);
}

static void OpusDecode (benchmark::State& state)
{
    const int bitrate = (int) state.range (0);
    Codec encoderSide (opusRate, 1, 24, bitrate);
    const auto packets = encodeAll (encoderSide, musicLike (opusRate, (int) opusRate * signalSeconds));
    Codec codec (opusRate, 1, 24, bitrate);
    int error = 0;
    auto* bare = opus_decoder_create ((int) opusRate, 1, &error);
    std::vector<float> out, bareOut (5760);
    size_t i = 0, j = packets.size() / 2;

    timePair (
        state, 960, opusRate,
        [&]
        {
            codec.decoder->decode (packets[i]->data(), (int) packets[i]->size(), out);
            i = (i + 1) % packets.size();
        },
        [&]
        {
            auto decodedCount = opus_decode_float (bare, packets[j]->data(), (int) packets[j]->size(), bareOut.data(), 5760, 0);
            benchmark::DoNotOptimize (decodedCount);
            j = (j + 1) % packets.size();
        });
    opus_decoder_destroy (bare);
}

BENCHMARK (FlacEncode)->Arg (16)->Arg (24)->UseManualTime();
BENCHMARK (FlacDecode)->Arg (16)->Arg (24)->UseManualTime();
BENCHMARK (FlacStereo24At96k)->UseManualTime();
BENCHMARK (OpusEncode)->Arg (128000)->Arg (256000)->Arg (512000)->UseManualTime();
BENCHMARK (OpusDecode)->Arg (128000)->Arg (256000)->Arg (512000)->UseManualTime();
