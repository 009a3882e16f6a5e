#pragma once

// The chain-slot pieces on a processor connected to the studio stand-in: the rack helpers of the
// rack tests, the host's play flag and the link levels the meters read.

#include "tests/rack/RackFixture.h"

namespace tessivox::test
{
// A host transport that only says whether it plays.
class PlayFlag : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (0);
        return info;
    }

    bool playing = false;
};

// Plays host blocks on the message thread while the transport runs, so the session's watchdog
// sees a live host: long blocks, one every 100 ms.
class SlotTest : public RackTest, private juce::Timer
{
protected:
    static constexpr int hostBlock = 16384;

    void SetUp() override
    {
        RackTest::SetUp();
        processor->setPlayHead (&playFlag);
        processor->prepareToPlay (48000.0, hostBlock);
    }

    void TearDown() override
    {
        stopTimer();

        if (processor != nullptr)
            processor->setPlayHead (nullptr);

        RackTest::TearDown();
    }

    void setPlaying (bool playing)
    {
        playFlag.playing = playing;
        runBlock();

        if (playing)
            startTimer (100);
        else
            stopTimer();

        ASSERT_EQ (session().isHostPlaying(), playing);
    }

    void runBlock()
    {
        juce::AudioBuffer<float> block (2, hostBlock);
        block.clear();
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
    }

    void timerCallback() override { runBlock(); }

    void setLevels (int link, float left, float right, bool leftClip = false, bool rightClip = false, bool analog = false)
    {
        session().storeLinkLevels (link, { left, right, leftClip, rightClip, analog });
    }

    // SET_AUDIO_LINK messages the stand-in received, by link index.
    std::map<int, int> linksSent()
    {
        std::map<int, int> counts;

        for (const auto& frame : studio.getFrames (ClientAudio::SET_AUDIO_LINK))
            ++counts[frame.message->set_audio_link().link()];

        return counts;
    }

    PlayFlag playFlag;
};
} // namespace tessivox::test
