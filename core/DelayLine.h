#pragma once

#include <vector>

// A fixed delay of one channel: every sample comes out exactly `delay` samples after it went in.
// The storage is allocated by prepare(); process() never allocates.
class DelayLine
{
public:
    // Sets the delay and clears the line (silence first). [not the audio thread]
    void prepare (int delaySamples)
    {
        buffer.assign ((size_t) (delaySamples > 0 ? delaySamples : 0), 0.0f);
        position = 0;
    }

    int getDelay() const noexcept { return (int) buffer.size(); }

    // Delays `count` samples in place. [audio thread]
    void process (float* samples, int count) noexcept
    {
        const auto length = buffer.size();

        if (length == 0)
            return;

        for (int i = 0; i < count; ++i)
        {
            const float delayed = buffer[position];
            buffer[position] = samples[i];
            samples[i] = delayed;

            if (++position == length)
                position = 0;
        }
    }

private:
    std::vector<float> buffer;
    size_t position = 0;
};
