#include "core/audio/SampleRateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

TEST (SampleRateConverter, PrebufferFollowsTheLibrary)
{
    EXPECT_EQ (SampleRateConverter (48000, 48000).getPrebuffer(), 47);
    EXPECT_EQ (SampleRateConverter (44100, 96000).getPrebuffer(), 47);
    EXPECT_EQ (SampleRateConverter (96000, 48000).getPrebuffer(), 95);

    // Converting down widens the filter; the exact figure is the library's (it rounds the length).
    SampleRateConverter down (48000, 44100);
    EXPECT_GT (down.getPrebuffer(), 47);
    EXPECT_TRUE (down.hasFilter());

    EXPECT_THROW (SampleRateConverter (0, 48000), std::runtime_error);

    // The room a pass gives the resampler: ceil (96000 / 44100 * 16384) + 2.
    EXPECT_EQ (SampleRateConverter (44100, 96000).maxOutputFor (16384), 35668);
}

// Every input sample is taken, the output count follows the ratio less the filter's look-ahead,
// and after priming the output at time t is the input at time t: a low sine comes out where it
// is expected.
TEST (SampleRateConverter, ConsumesEverythingAndStaysAligned)
{
    const std::pair<int, int> pairs[] = {
        { 44100, 48000 }, { 48000, 44100 }, { 48000, 96000 }, { 96000, 48000 }, { 88200, 48000 },
        { 11025, 96000 },   // the fixed-ratio resampler refuses this pair
        { 44100, 384000 }, { 384000, 44100 }, { 8000, 96000 }, { 96000, 8000 },
    };

    for (const auto& [in, out] : pairs)
    {
        SCOPED_TRACE (std::to_string (in) + " -> " + std::to_string (out));
        SampleRateConverter src (in, out);
        src.prime();

        const double f = 40.0;   // Hz, far inside both pass bands
        std::mt19937 rng (1);
        std::vector<float> chunk, result;
        std::vector<float> produced;
        int64_t taken = 0;

        while (taken < (int64_t) in * 2)
        {
            const int n = 1 + (int) (rng() % 3000);
            chunk.resize ((size_t) n);
            for (int i = 0; i < n; ++i)
                chunk[(size_t) i] = (float) (0.9 * std::sin (2.0 * M_PI * f * (double) (taken + i) / in));

            result.resize ((size_t) src.maxOutputFor (n));
            const auto r = src.process (chunk.data(), n, result.data(), (int) result.size());
            ASSERT_EQ (r.consumed, n);
            produced.insert (produced.end(), result.begin(), result.begin() + r.produced);
            taken += n;
        }

        // The output runs behind by the filter's look-ahead, a fixed count: nothing is lost.
        const double expected = (double) (taken - src.getPrebuffer() - 1) * out / in;
        EXPECT_NEAR ((double) produced.size(), expected, 1.5);

        double worst = 0.0;
        for (size_t k = (size_t) out / 100; k + (size_t) out / 100 < produced.size(); ++k)
            worst = std::max (worst, std::abs (produced[k] - 0.9 * std::sin (2.0 * M_PI * f * (double) k / out)));
        EXPECT_LT (worst, 2e-3);
    }
}
