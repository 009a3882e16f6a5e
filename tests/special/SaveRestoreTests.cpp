/*
 * Follows settings from the reverb panels into the parameters, through the processor's saved state
 * and into a second processor. Newly built panels send their settings to the device, so the bytes
 * captured before and after the round trip can be compared whole. The last test checks that the
 * parameter names these panels use can be found, and what happens with one that cannot.
 */
#include "panels/special/BRIC_M7.h"
#include "panels/special/DeviceParams.h"
#include "panels/special/TC_M5000.h"
#include "tests/special/SpecialPanelFixture.h"

using namespace tessivox::test;
using Bytes = std::vector<std::uint8_t>;

// A project saved by the host and opened again in a fresh processor sends the reverbs the
// same bytes as before.
class ReverbState : public SpecialPanelTest
{
protected:
    struct Sent
    {
        std::vector<Bytes> bric, tc;
    };

    // What newly built panels send: BRIC's two blocks, TC's full re-send.
    Sent sentByNewPanels()
    {
        // The counts awaited below start from here, so messages from earlier panels must not be
        // among them.
        clearSent();
        auto& bric = makePanel<BRIC_M7> (bricDevice);
        // With the timers stopped, BRIC's blocks come from the two calls below alone, one block
        // each.
        bric.stopTimer (BRIC_M7::blockTimerId);
        auto& tc = makePanel<TC_M5000> (tcDevice);
        tc.stopTimer (TC_M5000::knobTimerId);

        bric.timerCallback (BRIC_M7::blockTimerId);
        bric.timerCallback (BRIC_M7::blockTimerId);
        // 23 is the size of the full set for algorithm 1, so this helper expects a project with
        // that algorithm chosen.
        Sent sent { waitForMidi (bricDevice, 2), waitForMidi (tcDevice, 23) };
        // The panels refer to the session, which the test replaces after the first capture, so
        // they have to go first.
        releasePanels();
        return sent;
    }
};

TEST_F (ReverbState, SavedProjectSendsTheSameBytes)
{
    {
        auto& bric = makePanel<BRIC_M7> (bricDevice);
        // BRIC's menu ids are one above the parameter value, as 0 means a dismissed menu: 70 is
        // stored as 69. TC's ids are stored unchanged.
        bric.handleProgramMenuResult (70);   // "Halls 2: Large Hall "
        bric.getKnob (bric::size).setValue (3, juce::sendNotificationSync);
        bric.getKnob (bric::wetMix).setValue (40, juce::sendNotificationSync);
        bric.handleTimeMenuResult (BRIC_M7::TimeMenu::reverbTime, 137);
        bric.handleAudioFormatMenuResult (2);

        auto& tc = makePanel<TC_M5000> (tcDevice);
        tc.handleProgramMenuResult (0x105);
        tc.getKnob (m5000::preDelay).setValue (300, juce::sendNotificationSync);
        releasePanels();
        // Building sends the 19 controls of algorithm 0. Choosing 0x105 adds 24, the 23 of
        // algorithm 1 and one more. The pre-delay move adds none, as the panel is released first,
        // but its value stays in the parameter.
        ASSERT_EQ (waitForMidi (tcDevice, 19 + 24).size(), 43u);   // built, then the program chosen
    }

    const auto before = sentByNewPanels();
    ASSERT_EQ (before.bric.size(), 2u);
    ASSERT_EQ (before.tc.size(), 23u);
    EXPECT_EQ (before.bric[0][13], 0x01);                       // Mono L
    // The full set can be indexed by control number here, and byte 7 is the low byte of the value.
    EXPECT_EQ (before.tc[m5000::preDelay][7], 0x2C);            // 300 = 0x012C

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // The listener has to leave the old session while that still exists.
    session().removeActionListener (&actions);
    processor.reset();
    makeProcessor();
    // The state is restored before connecting, so the device link comes up on the saved values.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (connect (specialDevices()));
    pumpMessages (100);

    EXPECT_EQ ((int) plainValue ("BRIC_M7_1: Factory Preset"), 69);
    EXPECT_EQ ((int) plainValue ("TC_M5000_1: Factory Preset"), 0x105);

    const auto after = sentByNewPanels();
    EXPECT_EQ (after.bric, before.bric);
    EXPECT_EQ (after.tc, before.tc);
}

TEST_F (ReverbState, EveryNameThePanelsUseResolves)
{
    auto& state = session().getParameterState();

    for (int control = 0; control < bric::numControls; ++control)
        EXPECT_NE (findDeviceParam (state, bric::displayName (control)), nullptr) << control;

    for (int control = 0; control < m5000::numControls; ++control)
        EXPECT_NE (findDeviceParam (state, m5000::displayName (control)), nullptr) << control;

    // A name that does not resolve is logged and reads as 0.
    log->clear();
    EXPECT_EQ (getDeviceParamValue (state, "BRIC_M7_1: Nothing"), 0);
    EXPECT_FALSE (setDeviceParamValue (state, "BRIC_M7_1: Nothing", 3));
    EXPECT_TRUE (log->contains (" device parameter not found: BRIC_M7_1: Nothing"));
}
