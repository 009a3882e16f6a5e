#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace audiobench
{
// Something like music: a few tones, a slow sweep and some noise, peaking near -6 dBFS.
inline std::vector<float> musicLike (double rate, int count, unsigned seed = 3)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> noise (0.0, 0.02);
    std::vector<float> out ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double t = i / rate;
        const double v = 0.2 * std::sin (2 * M_PI * 110.0 * t) + 0.12 * std::sin (2 * M_PI * 440.0 * t)
                         + 0.08 * std::sin (2 * M_PI * (1000.0 + 3000.0 * std::sin (0.3 * t)) * t)
                         + 0.05 * std::sin (2 * M_PI * 5200.0 * t) + noise (rng);
        out[(size_t) i] = (float) std::clamp (v, -1.0, 1.0);
    }
    return out;
}

// Times every call of `work` (one packet, or one chunk) and reports, besides Google Benchmark's
// own figures: the median and 99th percentile in microseconds per call, and how many times faster
// than real time the calls ran (seconds of audio at `rate` per second of work, per channel).
template <typename Work>
void timePackets (benchmark::State& state, int samplesPerCall, double rate, Work&& work)
{
    using clock = std::chrono::steady_clock;
    std::vector<double> micros;
    micros.reserve (1 << 16);
    double totalSeconds = 0.0;
    int64_t samples = 0;

    for (auto _ : state)
    {
        const auto start = clock::now();
        work();
        const auto end = clock::now();
        const double seconds = std::chrono::duration<double> (end - start).count();
        state.SetIterationTime (seconds);
        micros.push_back (seconds * 1e6);
        totalSeconds += seconds;
        samples += samplesPerCall;
    }

    if (micros.empty() || totalSeconds <= 0.0)
        return;

    std::sort (micros.begin(), micros.end());
    state.counters["us_median"] = micros[micros.size() / 2];
    state.counters["us_p99"] = micros[std::min (micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["x_realtime"] = ((double) samples / rate) / totalSeconds;
}
} // namespace audiobench
