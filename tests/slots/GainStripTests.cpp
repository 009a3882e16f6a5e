// The gain and balance strip: its layout and scale, the left/right and I/O links, the balance
// correction and its history, the analog path, the partner rule, which of "Balance" and
// "I/O Link" shows, and the SET_AUDIO_LINK and CONFIGURE traffic at the studio stand-in.

#include "panels/framework/MeterGainComp.h"
#include "tests/slots/SlotFixture.h"

#include <cmath>
#include <limits>

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
// A window-sized parent, so that a strip knows which half of the window it stands in.
struct Window : juce::Component
{
    Window() { setSize (1280, 700); }
};

// The strip's meter timer, run once.
void tick (MeterGainComp& strip) { strip.timerCallback (MeterGainComp::meterTimer); }
} // namespace

class GainStripTest : public SlotTest
{
protected:
    std::unique_ptr<MeterGainComp> stereoStrip (int link, int x = 16)
    {
        auto strip = std::make_unique<StereoMeterGainComp> (link, session(), false);
        window.addAndMakeVisible (*strip);
        strip->setBounds (x, 38, 139, 395);
        return strip;
    }

    Window window;
};

TEST_F (GainStripTest, LayoutAndScale)
{
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, monoDevice } });

    auto stereo = stereoStrip (0);
    MonoMeterGainComp mono (1, session());
    mono.setBounds (0, 0, 139, 395);

    EXPECT_EQ (stereo->getModeSelector().getBounds(), juce::Rectangle<int> (16, 11, 103, 30));
    EXPECT_EQ (stereo->getLeftMeter().getBounds(), juce::Rectangle<int> (28, 87, 5, 211));
    EXPECT_EQ (stereo->getRightMeter().getBounds(), juce::Rectangle<int> (36, 87, 5, 211));
    EXPECT_EQ (stereo->getLeftGain().getBounds(), juce::Rectangle<int> (47, 50, 30, 285));
    EXPECT_EQ (stereo->getRightGain().getBounds(), juce::Rectangle<int> (77, 50, 30, 285));
    EXPECT_EQ (stereo->getLinkButton().getBounds(), juce::Rectangle<int> (23, 324, 90, 25));
    EXPECT_EQ (stereo->getIoLinkButton().getBounds(), juce::Rectangle<int> (23, 351, 90, 25));

    EXPECT_EQ (mono.getLeftMeter().getBounds(), juce::Rectangle<int> (45, 87, 5, 211));
    EXPECT_EQ (mono.getLeftGain().getBounds(), juce::Rectangle<int> (56, 50, 30, 285));
    EXPECT_EQ (mono.getIoLinkButton().getBounds(), juce::Rectangle<int> (23, 337, 90, 25));
    EXPECT_TRUE (mono.getRightGain().getBounds().isEmpty());
    EXPECT_TRUE (mono.getLinkButton().getBounds().isEmpty());
    EXPECT_FALSE (mono.getRightMeter().isVisible());

    // The input of the rack has nothing before it to balance against.
    EXPECT_EQ (stereo->getBalanceButton().getParentComponent(), nullptr);
    EXPECT_EQ (mono.getBalanceButton().getParentComponent(), &mono);

    EXPECT_EQ (stereo->getModeSelector().getTooltip(),
               "This changes the type of connection between the devices.  A standard connection is routed through the "
               "converter in the digital domain and enables a digital gain, bypass, and balance functionality.  Analog "
               "routes through a hardware relay for a full analog path.");
    EXPECT_EQ (mono.getBalanceButton().getTooltip(),
               "Provides automatic left/right balance correction for any imbalance introduced by the preceding device.");
    EXPECT_FALSE (stereo->getModeSelector().isVisible());
    EXPECT_EQ (stereo->getModeSelector().getText(), "Standard");

    // Five scale rows over the meters, drawn over the children.
    const auto image = snapshot (*stereo);

    for (int y : { 94, 145, 196, 247, 298 })
    {
        EXPECT_EQ (image.getPixelAt (30, y).getARGB(), 0xff555555u) << y;
        EXPECT_EQ (image.getPixelAt (38, y).getARGB(), 0xff555555u) << y;
    }

    EXPECT_NE (image.getPixelAt (30, 120).getARGB(), 0xff555555u);
}

TEST_F (GainStripTest, LinkedSlidersKeepTheirDistance)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    slot (0).setProperty ("gain_right", -1.5, nullptr);

    auto strip = stereoStrip (0);
    ASSERT_TRUE (strip->getLinkButton().getToggleState());   // "gain_link" of a new slot
    EXPECT_FLOAT_EQ (strip->getLinkOffset(), -1.5f);

    strip->getLeftGain().setValue (3.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("gain_left"), 3.0);
    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("gain_right"), 1.5);
    EXPECT_DOUBLE_EQ (strip->getRightGain().getValue(), 1.5);

    strip->getRightGain().setValue (2.5, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("gain_left"), 4.0);

    // Off, a move of one side, on again: the new distance is kept.
    strip->getLinkButton().triggerClick();
    pumpMessages (20);
    EXPECT_FALSE ((bool) slot (0).getProperty ("gain_link"));
    strip->getRightGain().setValue (-2.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("gain_left"), 4.0);
    strip->getLinkButton().triggerClick();
    pumpMessages (20);
    EXPECT_TRUE ((bool) slot (0).getProperty ("gain_link"));
    EXPECT_FLOAT_EQ (strip->getLinkOffset(), -6.0f);

    // A double click on a slider sets it back to 0 dB, and the entry follows.
    auto& left = strip->getLeftGain();
    const juce::MouseEvent doubleClick (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 100.0f }, {},
                                        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &left, &left, juce::Time::getCurrentTime(),
                                        { 10.0f, 100.0f }, juce::Time::getCurrentTime(), 2, false);
    strip->mouseDown (doubleClick);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (left.getValue(), 0.0);
    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("gain_left"), 0.0);
    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("gain_right"), -6.0);

    // A double click that arrives after the link's devices changed does nothing.
    left.setValue (2.0, juce::sendNotificationSync);
    strip->mouseDown (doubleClick);
    slot (0).setProperty ("left", otherStereo, nullptr);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (left.getValue(), 2.0);
}

TEST_F (GainStripTest, EveryStripSendsItsLinkOnceAfterABurstOfChanges)
{
    buildRack ({ { stereoDevice, stereoDevice }, { otherStereo, otherStereo } });
    auto in0 = stereoStrip (0), out0 = stereoStrip (1, 1124), in1 = stereoStrip (1), out1 = stereoStrip (2, 1124);
    settle();

    // Five changes of one slot within one burst: each strip sends its own link once, later.
    for (int i = 0; i < 5; ++i)
        slot (1).setProperty ("mix", 0.2 * i, nullptr);

    EXPECT_TRUE (linksSent().empty());
    pumpMessages (300);
    EXPECT_EQ (linksSent(), (std::map<int, int> { { 0, 1 }, { 1, 2 }, { 2, 1 } }));

    // Each carries the values of the moment it went out.
    for (const auto& frame : studio.getFrames (SET_AUDIO_LINK))
    {
        if (frame.message->set_audio_link().link() == 1)
        {
            EXPECT_FLOAT_EQ (frame.message->set_audio_link().mix(), 0.8f);
        }
    }
}

TEST_F (GainStripTest, IoLinkGivesTheNextLinkTheOppositeGainAndSendsBothAtOnce)
{
    buildRack ({ { stereoDevice, stereoDevice }, { otherStereo, otherStereo } });
    auto strip = stereoStrip (1);
    settle();

    strip->getIoLinkButton().triggerClick();
    pumpMessages (20);
    ASSERT_TRUE (strip->getIoLinkButton().getToggleState());
    studio.clearFrames();

    // The stand-in's wait runs no timer of this thread: these two went out at once.
    strip->getLeftGain().setValue (4.0, juce::sendNotificationSync);
    ASSERT_NE (next (SET_AUDIO_LINK, 2), nullptr);
    EXPECT_EQ (linksSent(), (std::map<int, int> { { 1, 1 }, { 2, 1 } }));

    EXPECT_DOUBLE_EQ ((double) slot (2).getProperty ("gain_left"), -4.0);
    EXPECT_DOUBLE_EQ ((double) slot (2).getProperty ("gain_right"), -4.0);   // linked: the right followed
    const auto& sent = studio.getFrames (SET_AUDIO_LINK).back().message->set_audio_link();
    EXPECT_EQ (sent.link(), 2);
    EXPECT_NEAR (sent.gain_left(), std::pow (10.0f, -0.2f), 1.0e-6f);
}

TEST_F (GainStripTest, AnalogPathDisablesDigitalControlsAroundIt)
{
    buildRack ({ { stereoDevice, stereoDevice }, { otherStereo, otherStereo }, { spareDevice, spareDevice } });
    auto in0 = stereoStrip (0), in1 = stereoStrip (1), in2 = stereoStrip (2);
    auto out1 = stereoStrip (2, 1124);
    settle();

    // The selector shows only while the studio offers the analog path on the link.
    tick (*in1);
    EXPECT_FALSE (in1->getModeSelector().isVisible());
    setLevels (1, 0.0f, 0.0f, false, false, true);
    tick (*in1);
    EXPECT_TRUE (in1->getModeSelector().isVisible());

    in1->getModeSelector().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) slot (1).getProperty ("analog"));
    const auto config = next (CONFIGURE);
    ASSERT_NE (config, nullptr);
    EXPECT_TRUE (config->configure().rows (1).analog());

    for (auto* strip : { in0.get(), in1.get(), in2.get(), out1.get() })
        tick (*strip);

    EXPECT_FALSE (in1->getLeftGain().isEnabled());
    EXPECT_FALSE (in1->getRightGain().isEnabled());
    EXPECT_FALSE (in1->getLinkButton().isEnabled());
    EXPECT_FALSE (in1->getBalanceButton().isEnabled());   // this link
    EXPECT_FALSE (in2->getBalanceButton().isEnabled());   // and the next
    EXPECT_FALSE (in1->getIoLinkButton().isEnabled());    // this link's and the previous link's I/O
    EXPECT_FALSE (in0->getIoLinkButton().isEnabled());
    EXPECT_TRUE (in2->getIoLinkButton().isEnabled());
    EXPECT_TRUE (in2->getLeftGain().isEnabled());

    in1->getModeSelector().setSelectedId (1, juce::sendNotificationSync);

    for (auto* strip : { in0.get(), in1.get(), in2.get() })
        tick (*strip);

    EXPECT_TRUE (in1->getLeftGain().isEnabled());
    EXPECT_TRUE (in2->getBalanceButton().isEnabled());
    EXPECT_TRUE (in0->getIoLinkButton().isEnabled());
}

TEST_F (GainStripTest, WhichOfBalanceAndIoLinkShows)
{
    buildRack ({ { stereoDevice, stereoDevice }, { otherStereo, otherStereo } });
    auto input = stereoStrip (1, 16), output = stereoStrip (1, 1124);
    tick (*input);
    tick (*output);

    EXPECT_FALSE (input->getBalanceButton().isVisible());
    EXPECT_TRUE (input->getIoLinkButton().isVisible());
    EXPECT_TRUE (output->getBalanceButton().isVisible());
    EXPECT_FALSE (output->getIoLinkButton().isVisible());

    // On a partner studio's rack neither ever shows.
    settings().replaceServerList (juce::JSON::parse (R"([{ "name": "Quorvane" }, { "name": "Partner One Rack" }])"));
    settings().setValue ("server", 1);
    tick (*input);
    tick (*output);

    for (auto* strip : { input.get(), output.get() })
    {
        EXPECT_FALSE (strip->getBalanceButton().isVisible());
        EXPECT_FALSE (strip->getIoLinkButton().isVisible());
    }
}

TEST_F (GainStripTest, BalanceCorrectsTheAverageImbalance)
{
    buildRack ({ { stereoDevice, stereoDevice }, { otherStereo, otherStereo } });
    auto strip = stereoStrip (1, 1124);
    strip->getLinkButton().triggerClick();   // unlinked, so each side moves alone
    pumpMessages (20);

    // Silence (at or below 0.001) records nothing.
    play (true);
    setLevels (0, 0.5f, 0.5f);
    setLevels (1, 0.5f, 0.001f);
    tick (*strip);
    EXPECT_EQ (strip->getHistoryCount(), 0);

    // Neither is a level that is not a finite number.
    setLevels (1, 0.5f, std::numeric_limits<float>::infinity());
    tick (*strip);
    EXPECT_EQ (strip->getHistoryCount(), 0);

    // The right channel lost 0.3 dB against the left since the reference link.
    setLevels (1, 0.5f, 0.5f * std::pow (10.0f, -0.3f / 20.0f));

    for (int i = 0; i < MeterGainComp::historySize; ++i)
        tick (*strip);

    EXPECT_NEAR (strip->getHistory()[0], 0.3f, 1.0e-4f);

    strip->getBalanceButton().triggerClick();
    pumpMessages (20);
    EXPECT_TRUE (log->contains (" balancing, correction: 0.3"));

    // Half the correction each way, as the sliders' 0.1 dB steps allow.
    const double left = slot (1).getProperty ("gain_left"), right = slot (1).getProperty ("gain_right");
    EXPECT_NEAR (right - left, 0.3, 0.1 + 1.0e-9);
    EXPECT_LT (left, 0.0);
    EXPECT_GT (right, 0.0);
    EXPECT_DOUBLE_EQ (strip->getLeftGain().getValue(), left);

    // An average within 0.2 dB changes nothing.
    setLevels (1, 0.5f, 0.5f * std::pow (10.0f, -0.19f / 20.0f));

    for (int i = 0; i < MeterGainComp::historySize; ++i)
        tick (*strip);

    log->clear();
    strip->correctBalance();
    EXPECT_TRUE (log->getLines().isEmpty());
    EXPECT_DOUBLE_EQ ((double) slot (1).getProperty ("gain_left"), left);
}

TEST_F (GainStripTest, MetersFollowTheLinkWhilePlaying)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    auto strip = stereoStrip (1, 1124);

    setLevels (1, 1.0f, 0.0f, true, false);
    tick (*strip);
    EXPECT_EQ (strip->getLeftMeter().getLevel(), 0.0f);
    EXPECT_FALSE (strip->getLeftMeter().isClip());

    play (true);
    tick (*strip);
    EXPECT_EQ (strip->getLeftMeter().getLevel(), 1.0f);
    EXPECT_TRUE (strip->getLeftMeter().isClip());
    EXPECT_EQ (strip->getRightMeter().getLevel(), 0.0f);
}
