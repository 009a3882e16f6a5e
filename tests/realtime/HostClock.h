#pragma once

// A host that calls the processor block after block, at the real-time pace or as fast as it can,
// with a play head of its own, and keeps every input and output sample for the checks.

#include "core/MainProcessor.h"

#include <atomic>
#include <functional>
#include <vector>

namespace tessivox::test
{
// The test signal: a sine at 0.8 with a slow second tone, so no two nearby samples repeat.
float testSignal (juce::int64 sample, int channel);

class SimulatedHost : public juce::AudioPlayHead
{
public:
    SimulatedHost (MainProcessor& processor, int inputs, int outputs, int blockSize, double rate);
    ~SimulatedHost() override;

    // Runs `blocks` blocks; realTime sleeps until each block's due time. The callback runs on
    // this thread between blocks (return false to stop early).
    void run (int blocks, bool realTime, const std::function<bool()>& betweenBlocks = {}, bool bypass = false);

    juce::Optional<PositionInfo> getPosition() const override;

    // What the host plays (the test signal unless replaced). Set between runs.
    std::function<float (juce::int64 sample, int channel)> signal = testSignal;

    // Read on the thread that runs the blocks; set between runs, or atomically while they run.
    std::atomic<bool> playing { false };
    bool hasPlayHead = true;

    std::vector<std::vector<float>> input;    // per input channel
    std::vector<std::vector<float>> output;   // per output channel
    juce::int64 position = 0;

private:
    MainProcessor& processor;
    int inputs, outputs, blockSize;
    double rate;
    juce::AudioBuffer<float> block;
    double nextDueMs = 0.0;
};
} // namespace tessivox::test
