// Whole channels of the two pipes beside the bare libraries doing the same work on the same
// amount of data: what the pipes add (ring copies, sample conversion, packet and message
// handling) over zita-resampler and libFLAC alone.

#include "bench/audio/BareCoders.h"
#include "bench/audio/BenchSupport.h"
#include "core/audio/ClientToServer.h"
#include "core/audio/SampleConverters.h"
#include "core/audio/ServerToClientChan.h"

using namespace audiobench;

namespace
{
constexpr int hostChunk = 1024;

struct NoMarkers : MarkerSink
{
    void applyMeter (int, int, double) override {}
    void applyLinkLevels (int, const LinkLevels&) override {}
};
} // namespace

// One pass of a send channel: a host chunk into the ring, taken, converted and encoded (FLAC-24).
static void SendChannel (benchmark::State& state)
{
    const double host = (double) state.range (0), tx = (double) state.range (1);
    const auto signal = musicLike (host, (int) host * 2);
    ClientToServerChan channel (host, tx, 0, 24, 512001);
    PacketList packets;
    size_t pos = 0;

    timePackets (state, hostChunk, host, [&]
    {
        channel.write (signal.data() + pos, hostChunk);
        channel.encodeAvailable (packets);
        packets.clear();
        pos = pos + 2 * hostChunk < signal.size() ? pos + hostChunk : 0;
    });
}

static void SendChannelBare (benchmark::State& state)
{
    const double host = (double) state.range (0), tx = (double) state.range (1);
    const auto signal = musicLike (host, (int) host * 2);
    std::vector<int32_t> txInts ((size_t) tx * 2);
    floatToFlac24 (musicLike (tx, (int) tx * 2).data(), (int) txInts.size(), txInts.data());

    Resampler zita;
    zita.setup ((unsigned) host, (unsigned) tx, 1, 48, 1.0 - 2.6 / 48.0);
    std::vector<float> converted ((size_t) (hostChunk * tx / host) + 3);
    BareFlacEncoder flac (24, tx);
    size_t pos = 0, txPos = 0;

    timePackets (state, hostChunk, host, [&]
    {
        int produced = hostChunk;
        if (host != tx)
        {
            zita.inp_count = hostChunk;
            zita.inp_data = const_cast<float*> (signal.data() + pos);
            zita.out_count = (unsigned) converted.size();
            zita.out_data = converted.data();
            zita.process();
            produced = (int) converted.size() - (int) zita.out_count;
        }
        const FLAC__int32* channels[1] = { txInts.data() + txPos };
        FLAC__stream_encoder_process (flac.encoder, channels, (uint32_t) produced);
        pos = pos + 2 * hostChunk < signal.size() ? pos + hostChunk : 0;
        txPos = txPos + 2 * (size_t) produced + 4 < txInts.size() ? txPos + (size_t) produced : 0;
    });
}

// One packet of a receive channel: decoded (FLAC-24), converted to the host rate, queued in the
// ring and played out again.
static void ReceiveChannel (benchmark::State& state)
{
    const double host = (double) state.range (0), tx = (double) state.range (1);
    Codec server (tx, 0, 24, 512001);
    PacketList packets;
    const auto source = musicLike (tx, 540 * 400 + 1);
    server.encoder->encode (source.data(), (int) source.size(), packets);

    ServerToClientChan channel (host, tx, 0, 24, 512001);
    NoMarkers markers;
    std::vector<float> out (4096);
    size_t i = 0;

    timePackets (state, (int) (540 * host / tx), host, [&]
    {
        const auto& p = *packets[i];
        channel.push (p.data(), (int) p.size());
        const int n = (int) channel.getNumEntries() - ServerToClientChan::underrunReserve;
        if (n > 0)
            channel.pull (out.data(), std::min (n, (int) out.size()), markers);
        i = (i + 1) % packets.size();
    });
}

static void ReceiveChannelBare (benchmark::State& state)
{
    const double host = (double) state.range (0), tx = (double) state.range (1);
    Codec server (tx, 0, 24, 512001);
    PacketList packets;
    const auto source = musicLike (tx, 540 * 400 + 1);
    server.encoder->encode (source.data(), (int) source.size(), packets);

    BareFlacDecoder flac;
    Resampler zita;
    zita.setup ((unsigned) tx, (unsigned) host, 1, 48, 1.0 - 2.6 / 48.0);
    const auto floats = musicLike (tx, 540);   // zita converts the same number of samples
    std::vector<float> converted ((size_t) (540 * host / tx) + 3);
    size_t i = 0;

    timePackets (state, (int) (540 * host / tx), host, [&]
    {
        flac.decode (*packets[i]);
        if (host != tx)
        {
            zita.inp_count = 540;
            zita.inp_data = const_cast<float*> (floats.data());
            zita.out_count = (unsigned) converted.size();
            zita.out_data = converted.data();
            zita.process();
        }
        i = (i + 1) % packets.size();
    });
}

#define PIPE_RATES                                                                                   \
    ->Args ({ 48000, 48000 })->Args ({ 44100, 48000 })->Args ({ 48000, 44100 })->Args ({ 96000, 48000 }) \
        ->Args ({ 48000, 96000 })->UseManualTime()

BENCHMARK (SendChannel) PIPE_RATES;
BENCHMARK (SendChannelBare) PIPE_RATES;
BENCHMARK (ReceiveChannel) PIPE_RATES;
BENCHMARK (ReceiveChannelBare) PIPE_RATES;
