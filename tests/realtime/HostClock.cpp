/*
 * Feeds a processor successive blocks from a signal function and records both sides. Each block is
 * filled, processed in place and appended to the output, while the processor can query
 * getPosition. The sample position carries across run calls, so recordings and play head share one
 * timeline.
 */
#include "tests/realtime/HostClock.h"

#include <cmath>

namespace tessivox::test
{
float testSignal (juce::int64 sample, int channel)
{
    const double t = (double) sample;
    return (float) (0.6 * std::sin (t * 0.0371 + channel) + 0.2 * std::sin (t * 0.00113 * (channel + 1)));
}

// Input and output share the block, so 1 in and 2 out need 2 channels.
SimulatedHost::SimulatedHost (MainProcessor& p, int in, int out, int size, double r)
    : processor (p), inputs (in), outputs (out), blockSize (size), rate (r),
      block (std::max (in, out), size)
{
    input.resize ((size_t) inputs);
    output.resize ((size_t) outputs);
    processor.setPlayHead (this);
}

SimulatedHost::~SimulatedHost()
{
    processor.setPlayHead (nullptr);
}

void SimulatedHost::run (int blocks, bool realTime, const std::function<bool()>& betweenBlocks, bool bypass)
{
    juce::MidiBuffer midi;

    if (nextDueMs == 0.0)
        nextDueMs = juce::Time::getMillisecondCounterHiRes();

    for (int b = 0; b < blocks; ++b)
    {
        if (realTime)
        {
            // Due times add up rather than restart from now, so a late block shortens the next
            // waits; 512 samples at 48000 Hz add 10.67 ms.
            nextDueMs += blockSize * 1000.0 / rate;
            const auto wait = nextDueMs - juce::Time::getMillisecondCounterHiRes();

            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }

        // Otherwise output channels beyond the inputs would start with the previous block's audio.
        block.clear();

        for (int c = 0; c < inputs; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = signal (position + i, c);
                block.setSample (c, i, x);
                input[(size_t) c].push_back (x);
            }

        if (bypass)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);

        for (int c = 0; c < outputs; ++c)
            output[(size_t) c].insert (output[(size_t) c].end(), block.getReadPointer (c), block.getReadPointer (c) + blockSize);

        // Moves only after processing, so getPosition gives the current block's first sample.
        position += blockSize;

        if (betweenBlocks && ! betweenBlocks())
            return;
    }
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SimulatedHost::getPosition() const
{
    if (! hasPlayHead)
        return {};

    PositionInfo info;
    info.setIsPlaying (playing.load());
    info.setTimeInSamples (position);
    return info;
}
} // namespace tessivox::test
