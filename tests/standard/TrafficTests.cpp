// What built panels send, as the studio stand-in receives it: a moved knob goes out as one
// SET_CONTROL with its control number, a device preset as one CONTROLS; controls without a
// widget (or never shown) still reach the studio; knob steps, radio groups and link partners too.

#include "tests/standard/PanelFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/PanelCatalogue.h"

#include <map>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
constexpr int neveId = 5, hg2Id = 6, fusionId = 7, peltoId = 8, mbpId = 9, ua1176Id = 10;

// Control number -> value of every SET_CONTROL received for the device.
std::map<int, float> controls (const std::vector<std::shared_ptr<const msg_base>>& messages, int equipId)
{
    std::map<int, float> values;

    for (const auto& m : messages)
        if (m->set_control().equip_id() == equipId)
            values[m->set_control().control_id()] = m->set_control().value();

    return values;
}

class TrafficTest : public PanelTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE (connect ({ device (neveId, "NEVE_33609N_1", "NEVE_33609N", "NEVE_33609N"),
                                device (hg2Id, "BB_HG2_1", "BB_HG2", "BB_HG2"),
                                device (fusionId, "SSL_FUSION_1", "SSL_FUSION", "SSL_FUSION"),
                                device (peltoId, "PELTO_CON_1", "PELTO_CON", "Controller"),
                                device (mbpId, "RND_MBP_2", "RND_MBP", "RND_MBP"),
                                device (ua1176Id, "UA_1176_1", "UA_1176", "UA_1176") }));
    }

    // The catalogue's panel for a device; its first opening's controls are let out and forgotten.
    std::unique_ptr<StandardPanel> open (int equipId)
    {
        auto panel = createEquipComp (session(), equip (equipId));
        pump (250);
        clearSent();
        return std::unique_ptr<StandardPanel> (dynamic_cast<StandardPanel*> (panel.release()));
    }

    // Waits out a send window (and on a loaded machine for the `atLeast` controls the test
    // expects, then until nothing more arrives for a moment), then returns what arrived for the
    // device; nothing may have arrived for another.
    std::map<int, float> settle (int equipId, size_t atLeast = 0)
    {
        pump (250);
        pumpUntil ([&] { return controls (sent (SET_CONTROL), equipId).size() >= atLeast; });

        for (auto count = sent (SET_CONTROL).size();;)
        {
            pump (100);
            const auto now = sent (SET_CONTROL).size();

            if (now == count)
                break;

            count = now;
        }

        const auto messages = sent (SET_CONTROL);
        const auto mine = controls (messages, equipId);
        EXPECT_EQ (mine.size(), messages.size()) << "a control of another device was sent";
        return mine;
    }
};

TEST_F (TrafficTest, AMovedKnobSendsItsControlNumberAndValue)
{
    auto panel = open (neveId);
    auto& compOnR = control<SwitchCustom> (*panel, 17);
    const auto flipped = compOnR.getToggleState() ? 0.0f : 1.0f;

    control<SliderDiscrete> (*panel, 8).setValue (12.0, juce::sendNotificationSync);
    clickButton (compOnR);

    EXPECT_EQ (settle (neveId, 2), (std::map<int, float> { { 8, 12.0f }, { 17, flipped } }));
}

TEST_F (TrafficTest, ADevicePresetSendsOneControlsMessage)
{
    auto panel = open (neveId);
    panel->loadUserPreset ("no such preset");   // re-sends every control's current value

    const auto messages = waitForSent (CONTROLS, 1);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0]->controls().equip_id(), neveId);
    ASSERT_EQ (messages[0]->controls().controls_size(), 24);

    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (messages[0]->controls().controls (i).control_id(), i);

    EXPECT_TRUE (settle (neveId).empty());
}

TEST_F (TrafficTest, LinkedPartnersAndStepsReachTheStudio)
{
    auto n33609 = open (neveId);
    n33609->setLinkMode (EquipComp::linkAbsolute);
    pump (250);
    clearSent();

    control<SliderDiscrete> (*n33609, 0).setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (settle (neveId, 2), (std::map<int, float> { { 0, 4.0f }, { 1, 4.0f } }));

    // Three presses of Meter Select step control 5, whose knob is never shown, through 1, 2, 0.
    auto hg2 = open (hg2Id);
    auto& meterSelect = rowWidget<juce::ImageButton> (*hg2, 5);

    for (float expected : { 1.0f, 2.0f, 0.0f })
    {
        clearSent();
        clickButton (meterSelect);
        EXPECT_EQ (settle (hg2Id, 1), (std::map<int, float> { { 5, expected } }));
    }
}

TEST_F (TrafficTest, ControlsWithoutAVisibleWidgetStillReachTheStudio)
{
    auto fusion = open (fusionId);
    auto pelto = open (peltoId);
    const auto fusionLook = snapshot (*fusion);

    setFromHost ("SSL_FUSION_1", 18, 1.0f);   // Insert: built, never shown
    setFromHost ("PELTO_CON_1", 11, 1.0f);    // Trans Left: no widget at all

    pump (250);
    EXPECT_EQ (controls (sent (SET_CONTROL), fusionId), (std::map<int, float> { { 18, 1.0f } }));
    EXPECT_EQ (controls (sent (SET_CONTROL), peltoId), (std::map<int, float> { { 11, 1.0f } }));

    // The panel shows no change.
    const auto after = snapshot (*fusion);

    for (int y = 0; y < after.getHeight(); y += 3)
        for (int x = 0; x < after.getWidth(); x += 3)
            ASSERT_EQ (after.getPixelAt (x, y), fusionLook.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (TrafficTest, EachRndMbpPanelMovesOnlyItsOwnInstance)
{
    auto panel = open (mbpId);
    control<SliderContinuous> (*panel, 0).setValue (0.25, juce::sendNotificationSync);

    EXPECT_EQ (valueOf ("RND_MBP_2", 0), 0.25f);
    EXPECT_NE (valueOf ("RND_MBP_1", 0), 0.25f);
    EXPECT_NE (valueOf ("RND_MBP_3", 0), 0.25f);
    EXPECT_EQ (settle (mbpId, 1), (std::map<int, float> { { 0, 0.25f } }));
}

TEST_F (TrafficTest, ARadioGroupSettlingAtConstructionReachesTheStudio)
{
    for (auto c : { 4, 5 })
        setFromHost ("UA_1176_1", c, 1.0f);

    pump (250);
    clearSent();

    auto panel = createEquipComp (session(), equip (ua1176Id));
    const auto sentValues = settle (ua1176Id, 4);

    // Every switch went out once (the first opening), with only Ratio 4 (control 7) left on.
    for (int c = 4; c < 8; ++c)
    {
        ASSERT_EQ (sentValues.count (c), 1u) << c;
        EXPECT_EQ (sentValues.at (c), c == 7 ? 1.0f : 0.0f) << c;
    }
}
} // namespace
} // namespace tessivox::test
