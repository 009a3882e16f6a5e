// The resampler as the pipes use it beside zita-resampler alone, set up the same way, on the
// same data. One call converts 1024 input samples.

#include "bench/audio/BenchSupport.h"
#include "core/audio/SampleRateConverter.h"

using namespace audiobench;

namespace
{
constexpr int chunk = 1024;
}

static void Resample (benchmark::State& state)
{
    const double in = (double) state.range (0), out = (double) state.range (1);
    const auto signal = musicLike (in, (int) in * 2);
    SampleRateConverter src (in, out);
    src.prime();
    std::vector<float> buffer ((size_t) src.maxOutputFor (chunk));
    size_t pos = 0;

    timePackets (state, chunk, in, [&]
    {
        src.process (signal.data() + pos, chunk, buffer.data(), (int) buffer.size());
        pos = pos + 2 * chunk < signal.size() ? pos + chunk : 0;
    });
}

static void ResampleBare (benchmark::State& state)
{
    const double in = (double) state.range (0), out = (double) state.range (1);
    const auto signal = musicLike (in, (int) in * 2);
    Resampler zita;
    zita.setup ((unsigned) in, (unsigned) out, 1, 48, 1.0 - 2.6 / 48.0);
    std::vector<float> buffer ((size_t) (chunk * out / in) + 3);
    size_t pos = 0;

    timePackets (state, chunk, in, [&]
    {
        zita.inp_count = chunk;
        zita.inp_data = const_cast<float*> (signal.data() + pos);
        zita.out_count = (unsigned) buffer.size();
        zita.out_data = buffer.data();
        zita.process();
        pos = pos + 2 * chunk < signal.size() ? pos + chunk : 0;
    });
}

#define RESAMPLER_PAIRS                                                                             \
    ->Args ({ 44100, 48000 })->Args ({ 48000, 44100 })->Args ({ 48000, 96000 })->Args ({ 96000, 48000 }) \
        ->Args ({ 88200, 48000 })->UseManualTime()

BENCHMARK (Resample) RESAMPLER_PAIRS;
BENCHMARK (ResampleBare) RESAMPLER_PAIRS;
