// Control traffic of a panel, as the studio stand-in receives it: one SET_CONTROL per changed
// control 100 ms after the first change of a burst, one CONTROLS per applied state.

#include "tests/framework/FrameworkTestPanel.h"
#include "tests/support/gui/GuiFixture.h"

#include "panels/framework/PanelCatalogue.h"

#include <algorithm>
#include <set>
#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
constexpr int hamId = 6, neveId = 5, limiterId = 7;

// Gives the control ids without their order but with repeats, so a control sent twice shows up as
// { 3, 3, 5, 7 } and fails against { 3, 5, 7 }. It reads the set_control part, so pass it
// SET_CONTROL messages.
std::multiset<int> controlIds (const std::vector<std::shared_ptr<const msg_base>>& messages)
{
    std::multiset<int> ids;

    for (const auto& m : messages)
        ids.insert (m->set_control().control_id());

    return ids;
}
} // namespace

class ControlTraffic : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A fatal failure here keeps the test body from running without a connection.
        ASSERT_TRUE (connect ({ device (neveId, "NEVE_33609N_1", "NEVE_33609N", "NEVE_33609N"),
                                device (hamId, "AD_HAM2_1", "AD_HAM2", "AD_HAM2"),
                                device (limiterId, "BM_LIM2_1", "BM_LIM2", "Limiter") }));
    }

    // Both lists hold control ids, so knobs[0] of a panel opened with { 3, 5 } is control 3. The
    // pump outlasts the 100 ms window; a shorter one would let the opening's messages fall into
    // the test's own count.
    std::unique_ptr<TestPanel> openPanel (int id, std::vector<int> knobs, std::vector<int> switches = {})
    {
        auto panel = std::make_unique<TestPanel> (session(), equip (id), std::move (knobs), std::move (switches));
        pump (250);   // the first opening's controls go out
        clearSent();
        return panel;
    }

    // Nothing more arrives for a while.
    void expectQuiet (msg_type type, int ms = 300)
    {
        // Forgets what came before, so only messages that arrive during the wait count. The
        // default 300 ms spans three windows. Messages of other types are not reported.
        clearSent();
        pump (ms);

        for (const auto& m : sent (type))
            ADD_FAILURE() << "unexpected: " << m->ShortDebugString();
    }
};

TEST_F (ControlTraffic, FirstOpeningSendsEveryBoundControlOnceAndReopeningNone)
{
    {
        // Built directly, because openPanel would clear the very messages this test counts. The
        // inner block destroys the panel before the second one opens.
        TestPanel panel (session(), equip (hamId), { 3, 5, 7 });
        const auto messages = waitForSent (SET_CONTROL, 3);
        EXPECT_EQ (controlIds (messages), (std::multiset<int> { 3, 5, 7 }));

        for (const auto& m : messages)
            EXPECT_EQ (m->set_control().equip_id(), hamId);

        expectQuiet (SET_CONTROL);
    }

    // A new panel on the same device and session stays quiet, so the record that the device was
    // opened before must outlive the first panel.
    TestPanel again (session(), equip (hamId), { 3, 5, 7 });
    expectQuiet (SET_CONTROL);
}

TEST_F (ControlTraffic, AKnobMovedSendsOneSetControlAfterTheWindowWithItsLatestValue)
{
    auto panel = openPanel (limiterId, { 3 });   // Output Gain, -10..12 in steps of 0.1
    auto& knob = *panel->knobs[0];

    // The toolkit's timer thread counts a new timer's interval from its own last wake, which may
    // lie up to 100 ms back: kept waking every millisecond, it starts the window when the knob
    // moves.
    struct Metronome : juce::Timer
    {
        void timerCallback() override {}
    } metronome;
    metronome.startTimer (1);

    // Seven bursts of two moves 50 ms apart: each sends once, the latest value, 100 ms after its
    // first move. The middle delay of the seven is the window; a loaded machine adds to a few.
    std::vector<StudioStandin::Clock::duration> delays;

    // Burst 0 ends at 1.3 and burst 1 starts at 2.0, so each first move is a real change; setting
    // a slider to the value it already has would notify nobody.
    for (int burst = 0; burst < 7; ++burst)
    {
        clearSent();
        // Taken before the first move, so the measured delay runs from the start of the burst.
        const auto start = StudioStandin::Clock::now();
        knob.setValue (1.0 + burst, juce::sendNotificationSync);
        pump (50);
        knob.setValue (1.3 + burst, juce::sendNotificationSync);

        const auto messages = waitForSent (SET_CONTROL, 1);
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0]->set_control().equip_id(), limiterId);
        EXPECT_EQ (messages[0]->set_control().control_id(), 3);
        EXPECT_NEAR (messages[0]->set_control().value(), 1.3f + (float) burst, 1e-4f);

        // Uses the time the frame was received, not the time the wait above returned, which may be
        // later.
        delays.push_back (studio.getFrames (SET_CONTROL)[0].received - start);
        pump (150);   // the burst is over: nothing more comes from it
        EXPECT_EQ (studio.getFrames (SET_CONTROL).size(), 1u);
    }

    // A window of 150 ms or 50 ms fails, and so does one counted from the last move.
    std::nth_element (delays.begin(), delays.begin() + 3, delays.end());
    // With seven delays sorted around index 3, three are no longer and three no shorter, so up to
    // three late bursts cannot move the result past the limit.
    const auto middle = delays[3];
    EXPECT_GE (middle, std::chrono::milliseconds (90));
    // A window restarted by the second move would end near 50 + 100 = 150 ms and fail here.
    EXPECT_LT (middle, std::chrono::milliseconds (140));
}

TEST_F (ControlTraffic, ThreeKnobsInOneBurstGiveThreeMessages)
{
    auto panel = openPanel (hamId, { 3, 5, 7 });

    // The three moves fall into one window, yet changes to different controls must not replace
    // each other.
    for (auto& knob : panel->knobs)
        knob->setValue (0.25, juce::sendNotificationSync);

    const auto messages = waitForSent (SET_CONTROL, 3);
    EXPECT_EQ (controlIds (messages), (std::multiset<int> { 3, 5, 7 }));

    for (const auto& m : messages)
        EXPECT_FLOAT_EQ (m->set_control().value(), 0.25f);

    expectQuiet (SET_CONTROL);
}

TEST_F (ControlTraffic, AKnobDraggedForASecondSendsAboutTen)
{
    auto panel = openPanel (hamId, { 3 });
    auto& knob = *panel->knobs[0];
    const auto end = juce::Time::getMillisecondCounter() + 1000;

    // The value climbs by 0.01 per step and wraps after 0.99, so consecutive steps always differ.
    for (int step = 0; juce::Time::getMillisecondCounter() < end; ++step)
    {
        knob.setValue ((step % 100) / 100.0, juce::sendNotificationSync);
        pump (5);
    }

    // Lets the last window close, so its message is counted too.
    pump (250);
    const auto count = (int) sent (SET_CONTROL).size();
    // One second holds ten windows of 100 ms. The limits leave room for late timers and for the
    // window still open when the drag ends.
    EXPECT_GE (count, 8);
    EXPECT_LE (count, 11);
}

TEST_F (ControlTraffic, HostAutomationOnAnotherThreadIsSentFromTheMessageThread)
{
    auto panel = openPanel (neveId, { 0 });
    auto* threshold = panel->getParams()[0];

    // Hosts speak in normalised values, so 7 on the 0..22 range goes in as its 0..1 equivalent.
    std::thread host ([threshold] { threshold->setValueNotifyingHost (threshold->convertTo0to1 (7.0f)); });
    // This thread is blocked until the host thread is done, so a parameter listener that waited
    // for it would hang here.
    host.join();

    const auto messages = waitForSent (SET_CONTROL, 1);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0]->set_control().control_id(), 0);
    EXPECT_FLOAT_EQ (messages[0]->set_control().value(), 7.0f);
}

TEST_F (ControlTraffic, DeviceValuesFollowTheParametersRange)
{
    auto& ham = *session().getDeviceParams ("AD_HAM2_1")[3];        // 0..1 in steps of 0.01
    auto& gain = *session().getDeviceParams ("BM_LIM2_1")[3];       // -10..12 in steps of 0.1
    auto& threshold = *session().getDeviceParams ("NEVE_33609N_1")[0];   // 0..22 whole numbers

    // Values are clamped to 0..1, mapped to the range and snapped to its step: 1.7 gives 1.0, gain
    // 0.5 gives -10 + 0.5 * 22 = 1.0, and threshold 0.51 gives 11.22, which snaps to 11.
    const struct { juce::RangedAudioParameter& parameter; float normalised, expected; } cases[] = {
        { ham, 0.374f, 0.37f }, { ham, 1.7f, 1.0f }, { ham, -0.5f, 0.0f },
        { gain, 0.0f, -10.0f }, { gain, 1.0f, 12.0f }, { gain, 0.5f, 1.0f },
        { threshold, 0.51f, 11.0f }, { threshold, 0.99f, 22.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ControlMgr::toDeviceValue (c.parameter, c.normalised), c.expected, 1e-4f) << c.normalised;
}

TEST_F (ControlTraffic, ApplyStateSendsOneControlsMessageAndSkipsBadEntries)
{
    auto panel = openPanel (neveId, { 0 });
    const auto& params = panel->getParams();

    juce::XmlElement state ("Preset");
    // A null id leaves the attribute out altogether, which is a different case from an unreadable
    // one.
    auto add = [&] (const char* tag, const char* id, const char* value)
    {
        auto* entry = state.createNewChildElement (tag);

        if (id != nullptr)
            entry->setAttribute ("id", id);

        entry->setAttribute ("value", value);
    };

    // Nine entries go in and three are expected out. Ids 999 and -1 match no control, and neither
    // entry for control 3 comes through, as nan and 1e300 are not usable values.
    add ("PARAM", "2", "0.6");
    add ("PARAM", "999", "0.5");
    add ("PARAM", "abc", "0.5");
    add ("PARAM", "-1", "0.5");
    add ("PARAM", "99999999999999999999999", "0.5");
    add ("PARAM", "3", "nan");
    add ("PARAM", "3", "1e300");
    add ("Other", "0", "0.5");
    add ("PARAM", nullptr, "0.25");
    panel->applyState (&state);

    const auto messages = waitForSent (CONTROLS, 1);
    ASSERT_EQ (messages.size(), 1u);
    const auto& controls = messages[0]->controls();
    EXPECT_EQ (controls.equip_id(), neveId);
    ASSERT_EQ (controls.controls_size(), 3);

    // Document order, duplicates kept; a missing id addresses control 0.
    EXPECT_EQ (controls.controls (0).control_id(), 2);
    EXPECT_FLOAT_EQ (controls.controls (0).value(), ControlMgr::toDeviceValue (*params[2], 0.6f));
    // The device id stands once on the whole message, so the entries leave theirs at 0.
    EXPECT_EQ (controls.controls (0).equip_id(), 0);
    EXPECT_EQ (controls.controls (1).control_id(), 0);
    EXPECT_EQ (controls.controls (2).control_id(), 0);
    EXPECT_FLOAT_EQ (controls.controls (2).value(), ControlMgr::toDeviceValue (*params[0], 0.25f));

    // 0.6 * 5 = 3.
    EXPECT_FLOAT_EQ (params[2]->convertFrom0to1 (params[2]->getValue()), 3.0f);   // 0..5
    // The last entry for a control wins: 0.25 * 22 = 5.5, which snaps to 6. An entry of 0.5 left
    // standing would give 11.
    EXPECT_FLOAT_EQ (params[0]->convertFrom0to1 (params[0]->getValue()), 6.0f);   // 0..22
    EXPECT_EQ (panel->knobs[0]->getValue(), 6.0);
    // Applying moves the parameters and the knob, and these moves must not come back as single
    // messages.
    expectQuiet (SET_CONTROL);

    // Listening again afterwards.
    panel->knobs[0]->setValue (9.0, juce::sendNotificationSync);
    EXPECT_EQ (waitForSent (SET_CONTROL, 1).size(), 1u);
}

TEST_F (ControlTraffic, ApplyingNothingResendsEveryControlInOrder)
{
    // No knobs are bound, so the message must be built from the device's parameters, not from the
    // widgets.
    auto panel = openPanel (neveId, {});
    panel->applyState (nullptr);

    const auto messages = waitForSent (CONTROLS, 1);
    ASSERT_EQ (messages.size(), 1u);
    const auto& params = panel->getParams();
    ASSERT_EQ (messages[0]->controls().controls_size(), (int) params.size());

    for (int i = 0; i < (int) params.size(); ++i)
    {
        EXPECT_EQ (messages[0]->controls().controls (i).control_id(), i);
        // A null state changes nothing; the current values are sent, converted to device units.
        EXPECT_FLOAT_EQ (messages[0]->controls().controls (i).value(),
                         ControlMgr::toDeviceValue (*params[(size_t) i], params[(size_t) i]->getValue()));
    }

    expectQuiet (SET_CONTROL);
}

TEST_F (ControlTraffic, AChangeJustBeforeAnApplyIsNeverSent)
{
    auto panel = openPanel (neveId, { 0, 1 });
    panel->knobs[1]->setValue (20.0, juce::sendNotificationSync);
    // Half a window: the move of control 1 is still waiting when the state is applied.
    pump (50);

    juce::XmlElement state ("Preset");
    auto* entry = state.createNewChildElement ("PARAM");
    // The state names control 0 alone, so the waiting change of control 1 is dropped even though
    // the state has no value for it.
    entry->setAttribute ("id", 0);
    entry->setAttribute ("value", 0.5);
    panel->applyState (&state);

    EXPECT_EQ (waitForSent (CONTROLS, 1).size(), 1u);
    expectQuiet (SET_CONTROL);
    // Silence could also mean a late send; an empty waiting list shows that the change is gone.
    EXPECT_EQ (panel->getNumPending(), 0);
}

TEST_F (ControlTraffic, SavedStateRestoresTheSameValues)
{
    auto panel = openPanel (hamId, { 3, 5 });
    panel->knobs[0]->setValue (0.12, juce::sendNotificationSync);
    panel->knobs[1]->setValue (0.87, juce::sendNotificationSync);
    // Lets the moves go out before saving, so no window is open later.
    pump (200);

    juce::XmlElement saved ("Single");
    panel->saveDeviceState (saved);
    EXPECT_EQ (saved.getStringAttribute ("name"), "AD_HAM2_1");
    EXPECT_EQ (saved.getIntAttribute ("id"), hamId);
    // The state holds the device's full set of controls, not just the two with knobs.
    ASSERT_EQ (saved.getNumChildElements(), panel->getNumControls());
    EXPECT_EQ (saved.getChildElement (3)->getStringAttribute ("name"), "AD_HAM2_1: Low Gain L");

    // Moves both knobs away from the saved values, since a restore that did nothing would
    // otherwise pass.
    panel->knobs[0]->setValue (0.5, juce::sendNotificationSync);
    panel->knobs[1]->setValue (0.5, juce::sendNotificationSync);
    pump (200);
    clearSent();

    panel->applyState (&saved);
    const auto messages = waitForSent (CONTROLS, 1);
    ASSERT_EQ (messages.size(), 1u);
    // Entries are saved in control order and sent in document order, so index 3 is control 3.
    EXPECT_FLOAT_EQ (messages[0]->controls().controls (3).value(), 0.12f);
    EXPECT_FLOAT_EQ (messages[0]->controls().controls (5).value(), 0.87f);
    EXPECT_NEAR (panel->knobs[0]->getValue(), 0.12, 1e-6);
}

TEST_F (ControlTraffic, AMissingDevicePresetResendsEveryControl)
{
    auto panel = openPanel (neveId, {});
    // A preset that cannot be found has the effect of applying a null state: nothing changes and
    // the full set goes out.
    panel->loadUserPreset ("No Such Preset");

    const auto messages = waitForSent (CONTROLS, 1);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0]->controls().controls_size(), panel->getNumControls());
}

TEST_F (ControlTraffic, ASavedUserPresetLoadsAsOneControlsMessage)
{
    auto panel = openPanel (hamId, { 3 });
    panel->knobs[0]->setValue (0.3, juce::sendNotificationSync);
    pump (200);
    ASSERT_TRUE (panel->saveUserPreset ("Warm"));

    panel->knobs[0]->setValue (0.9, juce::sendNotificationSync);
    pump (200);
    // Drops the message of the move to 0.9, so what follows comes from the load.
    clearSent();

    panel->loadUserPreset ("Warm");
    const auto messages = waitForSent (CONTROLS, 1);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_FLOAT_EQ (messages[0]->controls().controls (3).value(), 0.3f);
    EXPECT_NEAR (panel->knobs[0]->getValue(), 0.3, 1e-6);
    // The knob jumps from 0.9 back to 0.3 during the load, and that jump must not be sent a second
    // time as a single change.
    expectQuiet (SET_CONTROL);
}
} // namespace tessivox::test
