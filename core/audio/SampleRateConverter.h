#pragma once

#include <zita-resampler/resampler.h>
#include <zita-resampler/vresampler.h>

// One mono channel of zita-resampler between two integer rates: half filter length 48, relative
// cut-off 1 - 2.6 / 48 (zita widens both when converting down). Equal rates still build a filter.
// zita's fixed-ratio resampler only takes ratios whose reduced output term is at most 1000
// (44100 -> 384000 is not one of them); for those the variable-ratio resampler is set to the same
// ratio. Not thread-safe: one thread at a time.
class SampleRateConverter
{
public:
    static constexpr unsigned halfFilterLength = 48;
    static constexpr double relativeCutoff = 1.0 - 2.6 / 48.0;

    // Rates are truncated to integers. Throws std::runtime_error when neither zita resampler
    // accepts the pair (a ratio beyond 1/16 .. 64).
    SampleRateConverter (double inputRate, double outputRate);

    bool hasFilter() const noexcept { return filterSize > 0; }

    // The zeros that align the first output sample with the first input sample: inpsize / 2 - 1.
    int getPrebuffer() const noexcept { return hasFilter() ? filterSize / 2 - 1 : 0; }

    // Feeds getPrebuffer() zeros and throws away what comes out.
    void prime();

    // outputRate / inputRate of the integer rates.
    double getRatio() const noexcept { return ratio; }

    // Output room that always lets process() take every one of `inputCount` samples.
    int maxOutputFor (int inputCount) const noexcept;

    struct Result
    {
        int consumed = 0;
        int produced = 0;
    };

    // Converts up to `count` samples into at most `room` output samples. With room of at least
    // maxOutputFor (count) every input sample is consumed.
    Result process (const float* input, int count, float* output, int room) noexcept;

private:
    Resampler fixed;
    VResampler variable;
    bool usesVariable = false;
    int filterSize = 0;
    double ratio = 1.0;
};
