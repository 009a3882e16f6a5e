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
// The same measurement for the pipe's call and the bare library's call on the same data, taken
// alternately in one loop so that both see the same machine load. Reports each one's median and
// 99th percentile (us per call), the pipe's speed against real time, and the pipe's overhead over
// the bare library in percent of the bare median. Google Benchmark's own time is the pipe's.
template <typename Pipe, typename Bare>
void timePair (benchmark::State& state, int samplesPerCall, double rate, Pipe&& pipe, Bare&& bare)
{
    using clock = std::chrono::steady_clock;
    std::vector<double> pipeMicros, bareMicros;
    pipeMicros.reserve (1 << 16);
    bareMicros.reserve (1 << 16);
    double pipeSeconds = 0.0;
    int64_t samples = 0;

    for (auto _ : state)
    {
        const auto t0 = clock::now();
        pipe();
        const auto t1 = clock::now();
        bare();
        const auto t2 = clock::now();

        const double p = std::chrono::duration<double> (t1 - t0).count();
        state.SetIterationTime (p);
        pipeMicros.push_back (p * 1e6);
        bareMicros.push_back (std::chrono::duration<double> (t2 - t1).count() * 1e6);
        pipeSeconds += p;
        samples += samplesPerCall;
    }

    if (pipeMicros.empty() || pipeSeconds <= 0.0)
        return;

    const auto percentile = [] (std::vector<double>& v, size_t perCent)
    {
        std::sort (v.begin(), v.end());
        return v[std::min (v.size() - 1, v.size() * perCent / 100)];
    };
    const double pipeMedian = percentile (pipeMicros, 50), bareMedian = percentile (bareMicros, 50);
    state.counters["us_median"] = pipeMedian;
    state.counters["us_p99"] = percentile (pipeMicros, 99);
    state.counters["bare_us_median"] = bareMedian;
    state.counters["bare_us_p99"] = percentile (bareMicros, 99);
    state.counters["x_realtime"] = ((double) samples / rate) / pipeSeconds;
    state.counters["overhead_pct"] = (pipeMedian / bareMedian - 1.0) * 100.0;
}
} // namespace audiobench
