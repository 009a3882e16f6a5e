// Whole channels of the two pipes beside the bare libraries doing the same work on the same data:
// what the pipes add (ring copies, sample conversion, packet and message handling) over
// zita-resampler and libFLAC alone. The two sides work half the signal apart.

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

void runZita (Resampler& zita, const float* in, int count, std::vector<float>& out)
{
    zita.inp_count = (unsigned) count;
    zita.inp_data = const_cast<float*> (in);
    zita.out_count = (unsigned) out.size();
    zita.out_data = out.data();
    zita.process();
}
} // namespace

// One pass of a send channel: a host chunk into the ring, taken, converted and encoded (FLAC-24).
// The bare side converts the same chunk with zita and encodes, with libFLAC, the integers of the
// very samples the pipe's encoder gets.
static void SendChannel (benchmark::State& state)
{
    const double host = (double) state.range (0), tx = (double) state.range (1);
    const auto signal = musicLike (host, (int) host * 2);

    std::vector<float> txSignal ((size_t) ((double) signal.size() * tx / host) + 16);
    int txCount = (int) signal.size();
    if (host != tx)
    {
        SampleRateConverter offline (host, tx);
        offline.prime();
        txCount = offline.process (signal.data(), (int) signal.size(), txSignal.data(), (int) txSignal.size()).produced;
    }
    else
    {
        std::copy (signal.begin(), signal.end(), txSignal.begin());
    }
    std::vector<int32_t> txInts ((size_t) txCount);
    floatToFlac24 (txSignal.data(), txCount, txInts.data());

    ClientToServerChan channel (host, tx, 0, 24, 512001);
    PacketList packets;

    Resampler zita;
    zita.setup ((unsigned) host, (unsigned) tx, 1, 48, 1.0 - 2.6 / 48.0);
    std::vector<float> converted ((size_t) (hostChunk * tx / host) + 3);
    BareFlacEncoder flac (24, tx);
    const auto next = [&] (size_t p) { return p + 2 * hostChunk < signal.size() ? p + hostChunk : 0; };
    size_t pos = 0, barePos = signal.size() / 2;

    timePair (
        state, hostChunk, host,
        [&]
        {
            channel.write (signal.data() + pos, hostChunk);
            channel.encodeAvailable (packets);
            packets.clear();
            pos = next (pos);
        },
        [&]
        {
            int produced = hostChunk;
            if (host != tx)
            {
                runZita (zita, signal.data() + barePos, hostChunk, converted);
                produced = (int) converted.size() - (int) zita.out_count;
            }
            const auto txPos = std::min ((size_t) ((double) barePos * tx / host), (size_t) txCount - (size_t) produced);
            const FLAC__int32* channels[1] = { txInts.data() + txPos };
            FLAC__stream_encoder_process (flac.encoder, channels, (uint32_t) produced);
            barePos = next (barePos);
        });
}

// One packet of a receive channel: decoded (FLAC-24), converted to the host rate, queued in the
// ring and played out again. The bare side decodes the same packet with libFLAC into floats (the
// host takes nothing else), as the pipe's decoder does, and converts them with zita.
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

    BareFlacDecoder flac (24);
    Resampler zita;
    zita.setup ((unsigned) tx, (unsigned) host, 1, 48, 1.0 - 2.6 / 48.0);
    std::vector<float> converted ((size_t) (540 * host / tx) + 3);
    size_t i = 0, j = packets.size() / 2;

    timePair (
        state, (int) (540 * host / tx), host,
        [&]
        {
            const auto& p = *packets[i];
            channel.push (p.data(), (int) p.size());
            const int n = (int) channel.getNumEntries() - ServerToClientChan::underrunReserve;
            if (n > 0)
                channel.pull (out.data(), std::min (n, (int) out.size()), markers);
            i = (i + 1) % packets.size();
        },
        [&]
        {
            flac.decode (*packets[j]);
            if (host != tx)
                runZita (zita, flac.samples.data(), (int) flac.samples.size(), converted);
            j = (j + 1) % packets.size();
        });
}

#define PIPE_RATES                                                                                   \
    ->Args ({ 48000, 48000 })->Args ({ 44100, 48000 })->Args ({ 48000, 44100 })->Args ({ 96000, 48000 }) \
        ->Args ({ 48000, 96000 })->UseManualTime()

BENCHMARK (SendChannel) PIPE_RATES;
BENCHMARK (ReceiveChannel) PIPE_RATES;
