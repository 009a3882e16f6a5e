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

    Resampler zita;
    zita.setup ((unsigned) in, (unsigned) out, 1, 48, 1.0 - 2.6 / 48.0);
    // Half the filter's length less one of silence centres the filter on the first real sample.
    // Null inp_data is read as zeros, and this input runs out before out_count does, ending the
    // call.
    zita.inp_count = (unsigned) zita.inpsize() / 2 - 1;   // primed the same way
    zita.inp_data = nullptr;
    zita.out_count = 1000;
    zita.out_data = nullptr;
    zita.process();
    std::vector<float> bareBuffer (buffer.size());
    // Steps on only if a whole chunk fits after the step: with 88200 samples, 86016 goes to 87040,
    // whose chunk ends at 88064, and 87040 wraps to 0.
    const auto next = [&] (size_t p) { return p + 2 * chunk < signal.size() ? p + chunk : 0; };
    size_t pos = 0, barePos = signal.size() / 2;

    timePair (
        state, chunk, in,
        [&]
        {
            src.process (signal.data() + pos, chunk, buffer.data(), (int) buffer.size());
            pos = next (pos);
        },
        [&]
        {
            // process() advances its pointers and counts down as it runs, so all four are set
            // before each call.
            zita.inp_count = chunk;
            zita.inp_data = const_cast<float*> (signal.data() + barePos);
            zita.out_count = (unsigned) bareBuffer.size();
            zita.out_data = bareBuffer.data();
            zita.process();
            barePos = next (barePos);
        });
}

// Each pair is input rate, then output rate.
BENCHMARK (Resample)
    ->Args ({ 44100, 48000 })
    ->Args ({ 48000, 44100 })
    ->Args ({ 48000, 96000 })
    ->Args ({ 96000, 48000 })
    ->Args ({ 88200, 48000 })
    ->UseManualTime();
