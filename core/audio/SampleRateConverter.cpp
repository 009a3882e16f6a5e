/*
 * Turns one mono stream from one integer sample rate to another through zita-resampler. The
 * constructor picks the fixed-ratio or the variable-ratio engine once, and process() sends each
 * later block to that same engine. Filter history stays in the engine between calls, so blocks
 * must arrive in stream order, with prime() run before the first real one.
 */
#include "core/audio/SampleRateConverter.h"

#include <cmath>
#include <stdexcept>
#include <string>

SampleRateConverter::SampleRateConverter (double inputRate, double outputRate)
{
    // The fraction is cut off: 44100.9 becomes 44100, while 0.5, a negative rate and NaN become 0
    // and are refused below.
    const auto in = (unsigned) (inputRate > 0.0 ? (int64_t) inputRate : 0);
    const auto out = (unsigned) (outputRate > 0.0 ? (int64_t) outputRate : 0);

    if (in == 0 || out == 0)
        throw std::runtime_error ("resampler, invalid rates: " + std::to_string (in) + " -> " + std::to_string (out));

    ratio = (double) out / (double) in;

    // setup() returns 0 on success, so a refused ratio falls through to the next engine.
    if (fixed.setup (in, out, 1, halfFilterLength, relativeCutoff) == 0)
    {
        filterSize = fixed.inpsize();
    }
    else if (variable.setup (ratio, 1, halfFilterLength, relativeCutoff) == 0)
    {
        usesVariable = true;
        filterSize = variable.inpsize();
    }
    else
    {
        throw std::runtime_error ("resampler, unsupported rates: " + std::to_string (in) + " -> " + std::to_string (out));
    }
}

int SampleRateConverter::maxOutputFor (int inputCount) const noexcept
{
    if (inputCount <= 0)
        return 2;

    // From 44100 to 48000, 100 samples give 108.84, rounded up to 109, plus 2 makes 111.
    return (int) std::ceil (ratio * (double) inputCount) + 2;
}

void SampleRateConverter::prime()
{
    int remaining = getPrebuffer();

    // Null buffers make zita read zeros and discard the output.
    while (remaining > 0)
    {
        const auto result = process (nullptr, remaining, nullptr, 1000);
        // A pass that takes no input would repeat forever, so priming stops there.
        if (result.consumed <= 0)
            break;
        remaining -= result.consumed;
    }
}

SampleRateConverter::Result SampleRateConverter::process (const float* input, int count, float* output, int room) noexcept
{
    Result result;
    if (count <= 0 || room <= 0)
        return result;

    // zita's fixed and variable resamplers share the same in/out fields.
    auto run = [&] (auto& resampler)
    {
        resampler.inp_count = (unsigned) count;
        resampler.inp_data = const_cast<float*> (input);
        resampler.out_count = (unsigned) room;
        resampler.out_data = output;
        resampler.process();
        // zita counts both fields down as it works, so what remains is subtracted from what was
        // offered.
        result.consumed = count - (int) resampler.inp_count;
        result.produced = room - (int) resampler.out_count;
    };

    if (usesVariable)
        run (variable);
    else
        run (fixed);

    return result;
}
