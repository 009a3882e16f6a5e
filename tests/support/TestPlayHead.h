#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tessivox::test
{
// A host's play head that a test starts, stops and moves while the audio thread reads it.
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing.load());
        info.setTimeInSamples (position.load());
        return info;
    }

    std::atomic<bool> playing { false };
    std::atomic<juce::int64> position { 0 };
};
} // namespace tessivox::test
