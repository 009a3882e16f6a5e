#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// The file store's controller: the upload, offline-process and download machinery that the
// offline pages drive. It keeps the host's format for capture and playback.
class CFS : public juce::ActionBroadcaster
{
public:
    CFS() = default;
    ~CFS() override = default;

    // The host's format as the session last saw it. [any thread]
    void setHostFormat (double rate, int numInputs, int numOutputs, juce::int64 playStartSample) noexcept;

    double getHostRate() const noexcept { return hostRate.load(); }
    int getNumInputs() const noexcept { return numInputs.load(); }
    int getNumOutputs() const noexcept { return numOutputs.load(); }
    juce::int64 getPlayStartSample() const noexcept { return playStartSample.load(); }

private:
    std::atomic<double> hostRate { 48000.0 };
    std::atomic<int> numInputs { 2 }, numOutputs { 2 };
    std::atomic<juce::int64> playStartSample { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFS)
};
