#pragma once

// The chain-slot pieces on the GUI fixture, connected to the studio stand-in: a studio with
// stereo, one-channel, chain and picture-only devices, the rack helpers, a host that keeps
// playing, and a panel class with left/right pairs for the slot headers.

#include "panels/framework/EquipComp.h"
#include "tests/support/gui/GuiFixture.h"

#include <map>

namespace tessivox::test
{
// Device ids of the granted studio.
enum SlotDevice
{
    stereoDevice = 5,     // two channels, model AD_HAM2
    pictureDevice = 6,    // two channels, a model whose panel is its picture alone
    monoDevice = 9,       // one channel, "Mono Nine (#1)"
    monoPartner = 10,     // the same model's second unit, "Mono Nine (#2)"
    chainDevice = 12,     // category "chain"
    otherStereo = 14,
    spareDevice = 16,
    boundLeft = 20,       // one channel, with parameters: "UA_1176_1"
    boundRight = 21       // its second unit: "UA_1176_2"
};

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

// A device panel with left/right pairs: `numSliders` link sliders (0..10) and `numButtons` link
// buttons, none of them bound to parameters.
class PairedPanel : public EquipComp
{
public:
    PairedPanel (Session& s, EquipPtr record, int numSliders, int numButtons, bool hasOwn = false)
        : EquipComp (s, std::move (record), {}), ownPresets (hasOwn)
    {
        for (int i = 0; i < numSliders; ++i)
        {
            sliders.add (new juce::Slider());
            sliders.getLast()->setRange (0.0, 10.0, 0.0);
            addAndMakeVisible (sliders.getLast());
        }

        for (int i = 0; i < numButtons; ++i)
        {
            buttons.add (new juce::ToggleButton());
            addAndMakeVisible (buttons.getLast());
        }
    }

    // Pairs inside the one panel: first half left, second half right.
    void pairOwnControls()
    {
        for (int i = 0; i + 1 < sliders.size(); i += 2)
            sliderLinks.push_back ({ sliders[i], sliders[i + 1], 0.0f });

        addLinkListeners();
    }

    ~PairedPanel() override { removeLinkListeners(); }

    bool hasOwnPresets() const override { return ownPresets; }
    std::vector<juce::Slider*> getLinkSliders() override { return { sliders.begin(), sliders.end() }; }
    std::vector<juce::Button*> getLinkButtons() override { return { buttons.begin(), buttons.end() }; }

    void refreshMeters() override { ++meterRefreshes; }

    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::ToggleButton> buttons;
    int meterRefreshes = 0;

private:
    const bool ownPresets;
};

// The GUI fixture connected to a studio with the devices above. The host's transport: the meters
// read link levels over many timer ticks, longer than the session's watchdog lets one block count
// as playing, so while the transport runs long blocks are played every 100 ms.
class SlotTest : public GuiTest, private juce::Timer
{
protected:
    static constexpr int hostBlock = 16384;

    void SetUp() override
    {
        GuiTest::SetUp();

        auto picture = device (pictureDevice, "WAVES_L2_1", "WAVES_L2", "Brick Six");
        picture.set_manufacturer ("Tarnwell");
        picture.set_converter ("Converter A");

        auto chain = device (chainDevice, "ALT_1567A_1", "ALT_1567A", "Chain Twelve");
        chain.set_category ("chain");

        ASSERT_TRUE (connect ({ device (stereoDevice, "AD_HAM2_1", "AD_HAM2", "Stereo Five"),
                                picture,
                                device (monoDevice, "API_5500_1", "API_5500", "Mono Nine (#1)", 4, 1),
                                device (monoPartner, "API_5500_2", "API_5500", "Mono Nine (#2)", 4, 1),
                                chain,
                                device (otherStereo, "ALT_RS124_1", "ALT_RS124", "Stereo Fourteen"),
                                device (spareDevice, "API_2500P_1", "API_2500P", "Spare Sixteen"),
                                device (boundLeft, "UA_1176_1", "UA_1176", "Bound (#1)", 4, 1),
                                device (boundRight, "UA_1176_2", "UA_1176", "Bound (#2)", 4, 1) }));

        processor->setPlayHead (&playFlag);
        processor->prepareToPlay (48000.0, hostBlock);
    }

    void TearDown() override
    {
        stopTimer();
        GuiTest::TearDown();
    }

    juce::ValueTree rack() { return processor->getParameterState().state.getOrCreateChildWithName ("rack", nullptr); }
    juce::ValueTree slot (int i) { return rack().getChild (i); }

    // The next message of the type the stand-in receives (count since the last clearFrames),
    // waited for without running the message loop: what arrives was sent before the call.
    std::shared_ptr<const ClientAudio::msg_base> next (ClientAudio::msg_type type, int count = 1)
    {
        return studio.waitForMessage (type, 5000, count).message;
    }

    // SET_AUDIO_LINK messages the stand-in received, by link index.
    std::map<int, int> linksSent()
    {
        std::map<int, int> counts;

        for (const auto& frame : studio.getFrames (ClientAudio::SET_AUDIO_LINK))
            ++counts[frame.message->set_audio_link().link()];

        return counts;
    }

    // Lets every timer that a construction or a change started run out, then forgets the frames.
    void settle()
    {
        pumpMessages (250);
        studio.clearFrames();
    }

    void play (bool playing)
    {
        playFlag.playing = playing;
        runBlock();

        if (playing)
            startTimer (100);
        else
            stopTimer();

        ASSERT_EQ (session().isHostPlaying(), playing);
    }

    void setLevels (int link, float left, float right, bool leftClip = false, bool rightClip = false, bool analog = false)
    {
        setLinkLevels (link, { left, right, leftClip, rightClip, analog });
    }

    PlayFlag playFlag;

private:
    void runBlock()
    {
        juce::AudioBuffer<float> block (2, hostBlock);
        block.clear();
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
    }

    void timerCallback() override { runBlock(); }
};
} // namespace tessivox::test
