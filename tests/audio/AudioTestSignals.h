#pragma once

#include <gtest/gtest.h>

#include "core/audio/ServerToClientChan.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace audiotest
{
// A ramp that is exact at the given bit depth (16 or 24): it steps by one integer code per sample
// and wraps. Any lost or doubled sample breaks the sequence; it survives FLAC bit for bit.
inline float exactRamp (int64_t k, int bits = 24)
{
    if (bits == 16)
        return (float) ((double) ((k % (1 << 16)) - (1 << 15)) / 32768.0);
    return (float) ((double) ((k % (1 << 20)) - (1 << 19)) / 8388608.0);
}

// A triangle of amplitude 0.9 and the given period in samples, defined for fractional positions:
// a ramp that a resampler reproduces away from its corners.
inline double triangle (double position, double period)
{
    const double phase = position / period - std::floor (position / period);
    return 0.9 * (phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

// Distance in samples from the nearest corner of the triangle.
inline double distanceFromCorner (double position, double period)
{
    const double half = period / 2.0;
    const double r = position - std::floor (position / half) * half;
    return std::min (r, half - r);
}

// A triangle of amplitude 0.9 with a period of 1/24 s, as a function of time in seconds.
inline double triangleAt (double seconds)
{
    return triangle (seconds * 24.0, 1.0);
}

// True when `seconds` lies more than `margin` seconds from a corner of triangleAt().
inline bool awayFromCorners (double seconds, double margin)
{
    return distanceFromCorner (seconds * 24.0, 1.0) > margin * 24.0;
}

// Checks a stream against what it should be, chunk by chunk: in every chunk the offset (in
// samples, -2 .. 2) that matches best must be 0, so no sample was lost or doubled anywhere; and
// the mean error at offset 0 must stay below `tolerance`. `expected` returns NaN where a sample is
// not to be judged.
struct AlignmentReport
{
    int misalignedChunks = 0;
    int firstMisaligned = -1;
    double worstMeanError = 0.0;
};

template <typename Expected>
AlignmentReport checkAlignment (const std::vector<float>& out, Expected&& expected, int chunk = 4096)
{
    AlignmentReport report;
    for (size_t start = 0; start + (size_t) chunk <= out.size(); start += (size_t) chunk)
    {
        double errors[5] {};
        int counts[5] {};
        for (size_t k = start; k < start + (size_t) chunk; ++k)
        {
            for (int off = -2; off <= 2; ++off)
            {
                const double e = expected ((int64_t) k + off);
                if (std::isnan (e))
                    continue;
                errors[off + 2] += std::abs ((double) out[k] - e);
                counts[off + 2]++;
            }
        }

        int best = 2;
        for (int i = 0; i < 5; ++i)
        {
            errors[i] = counts[i] > 0 ? errors[i] / counts[i] : 0.0;
            if (counts[i] > 0 && errors[i] < errors[best])
                best = i;
        }

        if (counts[2] == 0)
            continue;
        if (best != 2)
        {
            if (report.misalignedChunks++ == 0)
                report.firstMisaligned = (int) (start / (size_t) chunk);
        }
        report.worstMeanError = std::max (report.worstMeanError, errors[2]);
    }
    return report;
}

// The end of every pipe test: with an exact ramp, every sample must be the ramp's; otherwise the
// test signal (a 1 kHz sine for Opus, the triangle for FLAC) must be aligned in every chunk and
// close to what was sent. `rate` is the rate of `out`.
inline void expectPipeOutput (const std::vector<float>& out, bool exact, int codecType, int bits, double rate)
{
    if (exact)
    {
        for (size_t k = 0; k < out.size(); ++k)
            ASSERT_EQ (out[k], exactRamp ((int64_t) k, bits)) << "sample " << k;
        return;
    }

    const double tolerance = codecType == 1 ? 0.02 : 2.0e-4;
    const auto report = checkAlignment (out, [&] (int64_t k) -> double
    {
        const double seconds = (double) k / rate;
        if (k < 0 || (codecType == 0 && ! awayFromCorners (seconds, 0.003)))
            return std::nan ("");
        return codecType == 1 ? 0.5 * std::sin (2.0 * M_PI * 1000.0 * seconds) : triangleAt (seconds);
    });
    EXPECT_EQ (report.misalignedChunks, 0) << "first at chunk " << report.firstMisaligned;
    EXPECT_LT (report.worstMeanError, tolerance);
}

struct RecordingMarkers : MarkerSink
{
    struct Meter
    {
        int device, index;
        double value;
        int64_t playedBefore;
    };
    struct Link
    {
        int slot;
        LinkLevels levels;
        int64_t playedBefore;
    };

    void applyMeter (int device, int index, double value) override { meters.push_back ({ device, index, value, played }); }
    void applyLinkLevels (int slot, const LinkLevels& l) override { links.push_back ({ slot, l, played }); }

    int64_t played = 0;   // kept up to date by the test
    std::vector<Meter> meters;
    std::vector<Link> links;
};
} // namespace audiotest
