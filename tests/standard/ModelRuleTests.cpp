// The rules some models add to the pattern: lamps that follow switches (by click, host
// automation and the left/right link), radio groups, knobs stepped by push buttons, band and
// Mojo lamps, and the stacking that decides which knob a click reaches.

#include "tests/standard/PanelFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/Lamps.h"

namespace tessivox::test
{
namespace
{
class ModelRuleTest : public PanelTest
{
protected:
    static int lampFrame (const StandardPanel& panel, int meterIndex)
    {
        return rowWidget<Indicator> (panel, rowWithMeterIndex (panel, meterIndex)).getFrame();
    }
};

TEST_F (ModelRuleTest, NeveBypassLampsFollowClicksAutomationAndTheLinkedPartner)
{
    auto panel = make<NEVE_33609N> ("NEVE_33609N");
    const auto lamps = [&] (int first) { return std::pair { lampFrame (*panel, first), lampFrame (*panel, first + 1) }; };

    EXPECT_EQ (lamps (2), std::pair (0, 1));   // Bypass L off: second lamp lit

    clickButton (control<SwitchCustom> (*panel, 20));
    EXPECT_EQ (valueOf ("NEVE_33609N_1", 20), 1.0f);
    EXPECT_EQ (lamps (2), std::pair (1, 0));

    setFromHost ("NEVE_33609N_1", 22, 1.0f);
    EXPECT_EQ (lamps (6), std::pair (1, 0));

    setFromHost ("NEVE_33609N_1", 20, 0.0f);
    EXPECT_EQ (lamps (2), std::pair (0, 1));
    EXPECT_EQ (lamps (4), std::pair (0, 1));   // unlinked: Bypass R stays

    // Linked, automation of Bypass L moves Bypass R, whose own lamps follow in turn.
    panel->setLinkMode (EquipComp::linkAbsolute);
    setFromHost ("NEVE_33609N_1", 20, 1.0f);
    EXPECT_EQ (valueOf ("NEVE_33609N_1", 21), 1.0f);
    EXPECT_EQ (lamps (2), std::pair (1, 0));
    EXPECT_EQ (lamps (4), std::pair (1, 0));
}

TEST_F (ModelRuleTest, APanelBuiltOnARestoredStateShowsItAtOnce)
{
    setFromHost ("NEVE_33609N_1", 21, 1.0f);
    setFromHost ("NEVE_33609N_1", 0, 20.0f);

    auto equip = record ("NEVE_33609N", "NEVE_33609N_1");
    equip->setMeter (1, 0.5);
    NEVE_33609N panel (session(), equip, &session().getDeviceParams ("NEVE_33609N_1"));

    EXPECT_EQ (lampFrame (panel, 4), 1);
    EXPECT_EQ (lampFrame (panel, 5), 0);
    EXPECT_EQ (control<SliderDiscrete> (panel, 0).getShownFrame(), 20);
    EXPECT_EQ (meterWidget<Indicator> (panel, 1).getFrame(), 60);
}

TEST_F (ModelRuleTest, Ua1176RatioAndMeterButtonsAreTwoRadioGroups)
{
    auto panel = make<UA_1176> ("UA_1176");
    auto& ratio20 = control<SwitchCustom> (*panel, 4);
    auto& ratio8 = control<SwitchCustom> (*panel, 6);
    auto& meterGR = control<SwitchCustom> (*panel, 8);

    EXPECT_NE (ratio20.getRadioGroupId(), 0);
    EXPECT_NE (meterGR.getRadioGroupId(), 0);
    EXPECT_NE (ratio20.getRadioGroupId(), meterGR.getRadioGroupId());

    setFromHost ("UA_1176_1", 8, 1.0f);
    clickButton (ratio20);
    EXPECT_EQ (valueOf ("UA_1176_1", 4), 1.0f);
    EXPECT_EQ (valueOf ("UA_1176_1", 7), 0.0f);   // Ratio 4, on by default, went off

    clickButton (ratio8);
    EXPECT_FALSE (ratio20.getToggleState());
    EXPECT_EQ (valueOf ("UA_1176_1", 4), 0.0f);
    EXPECT_EQ (valueOf ("UA_1176_1", 6), 1.0f);
    EXPECT_TRUE (meterGR.getToggleState());
    EXPECT_EQ (valueOf ("UA_1176_1", 8), 1.0f);

    // Clicking the switch that is on leaves it on.
    clickButton (ratio8);
    EXPECT_EQ (valueOf ("UA_1176_1", 6), 1.0f);
}

TEST_F (ModelRuleTest, Ua1176BuiltWithSeveralSwitchesOnKeepsTheLastOfEachGroup)
{
    for (auto c : { 4, 5, 6, 8, 10 })
        setFromHost ("UA_1176_2", c, 1.0f);

    auto panel = make<UA_1176> ("UA_1176", "UA_1176_2");

    // Ratio 4 (control 7), on by default, is the last one on.
    for (auto [c, on] : { std::pair { 4, 0.0f }, { 5, 0.0f }, { 6, 0.0f }, { 7, 1.0f }, { 8, 0.0f }, { 10, 1.0f } })
        EXPECT_EQ (valueOf ("UA_1176_2", c), on) << c;
}

TEST_F (ModelRuleTest, ElDistPushButtonsStepSelectorsTheMouseCannotTurn)
{
    auto panel = make<EL_DIST> ("EL_DIST");
    auto& ratio = rowWidget<juce::ImageButton> (*panel, 0);
    auto& audio = rowWidget<juce::ImageButton> (*panel, 2);
    EXPECT_EQ (ratio.getName(), "Ratio");
    EXPECT_EQ (audio.getName(), "Audio");

    clickButton (ratio);
    clickButton (ratio);
    EXPECT_EQ (valueOf ("EL_DIST_1", 0), 2.0f);

    // From the last frame back to 0; also from a value beyond the frames, which only the host sets.
    for (auto [button, knob, start] : { std::tuple { &ratio, 0, 7.0f }, { &audio, 2, 5.0f }, { &ratio, 0, 8.0f },
                                        { &audio, 2, 6.0f } })
    {
        setFromHost ("EL_DIST_1", knob, start);
        clickButton (*button);
        EXPECT_EQ (valueOf ("EL_DIST_1", knob), 0.0f) << knob << " from " << start;
    }

    // A press or drag on a selector reaches whatever lies beneath it, never the selector.
    for (int c = 0; c < 3; ++c)
    {
        auto& knob = control<SliderDiscrete> (*panel, c);
        auto* reached = panel->getComponentAt (knob.getBounds().getCentre());
        EXPECT_NE (reached, nullptr);
        EXPECT_NE (reached, &knob);
    }

    // The Link and British Mode lamps follow their switches.
    setFromHost ("EL_DIST_1", 4, 1.0f);
    EXPECT_EQ (lampFrame (*panel, 6), 1);
    EXPECT_EQ (lampFrame (*panel, 7), 0);
    setFromHost ("EL_DIST_1", 6, 1.0f);
    setFromHost ("EL_DIST_1", 4, 0.0f);
    EXPECT_EQ (lampFrame (*panel, 6), 0);
    EXPECT_EQ (lampFrame (*panel, 7), 1);
}

TEST_F (ModelRuleTest, MapaBandLampsFollowTheirBoostCutSwitches)
{
    auto panel = make<MA_MAPA> ("MA_MAPA");
    const auto lamps = [&] (int c)
    {
        const auto row = panel->findRow (panel->getControlWidget (c));
        return std::pair { rowWidget<LED> (*panel, row + 1).getState(), rowWidget<LED> (*panel, row + 2).getState() };
    };

    // Every switch starts at 1: all sixteen lamps dark.
    for (auto c : { 0, 5, 10, 15, 28, 33, 38, 43 })
        EXPECT_EQ (lamps (c), std::pair (false, false)) << c;

    for (auto [position, boost, cut] : { std::tuple { 0.0f, false, true }, { 1.0f, false, false }, { 2.0f, true, false } })
    {
        setFromHost ("MA_MAPA_1", 15, position);
        EXPECT_EQ (lamps (15), std::pair (boost, cut)) << position;
    }

    // A click at 2 wraps to 0 and the lamps change with it.
    click (control<SwitchDiscrete> (*panel, 15));
    pumpMessages (10);
    EXPECT_EQ (valueOf ("MA_MAPA_1", 15), 0.0f);
    EXPECT_EQ (lamps (15), std::pair (false, true));

    // Moving a gain or frequency knob changes no lamp.
    control<SliderContinuous> (*panel, 16).setValue (0.9, juce::sendNotificationSync);
    control<SliderDiscrete> (*panel, 18).setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (lamps (15), std::pair (false, true));

    // Linked, stepping a left switch steps its right twin, and both channels' lamps follow.
    panel->setLinkMode (EquipComp::linkAbsolute);
    pumpMessages (10);
    click (control<SwitchDiscrete> (*panel, 0));
    pumpMessages (10);
    EXPECT_EQ (valueOf ("MA_MAPA_1", 0), 2.0f);
    EXPECT_EQ (valueOf ("MA_MAPA_1", 28), 2.0f);
    EXPECT_EQ (lamps (0), std::pair (true, false));
    EXPECT_EQ (lamps (28), std::pair (true, false));
}

TEST_F (ModelRuleTest, LtlMojoLampsSpellTheTypeWhileMojoIsIn)
{
    setFromHost ("LTL_SB_1", 7, 1.0f);   // Tone on before the panel exists
    auto panel = make<LTL_SB> ("LTL_SB");
    const auto mojo = [&]
    {
        return juce::String (lampFrame (*panel, 2)) + juce::String (lampFrame (*panel, 3)) + juce::String (lampFrame (*panel, 4));
    };

    EXPECT_EQ (lampFrame (*panel, 5), 1);
    EXPECT_EQ (mojo(), "000");

    setFromHost ("LTL_SB_1", 0, 2.0f);
    EXPECT_EQ (mojo(), "000");   // Mojo is out

    setFromHost ("LTL_SB_1", 1, 1.0f);
    EXPECT_EQ (mojo(), "101");

    for (auto [type, pattern] : { std::pair { 0.0f, "100" }, { 1.0f, "001" }, { 2.0f, "101" }, { 3.0f, "111" } })
    {
        setFromHost ("LTL_SB_1", 0, type);
        EXPECT_EQ (mojo(), pattern) << type;
    }

    setFromHost ("LTL_SB_1", 1, 0.0f);
    EXPECT_EQ (mojo(), "000");

    showMeter (*panel, 5, 0.0);
    EXPECT_EQ (lampFrame (*panel, 5), 1);   // the Tone lamp follows Tone alone
    setFromHost ("LTL_SB_1", 7, 0.0f);
    EXPECT_EQ (lampFrame (*panel, 5), 0);
}

TEST_F (ModelRuleTest, MaagLampsFollowTheirSwitchesAndTheDottedOnesStayDark)
{
    auto panel = make<MAAG_K> ("MAAG_K");
    const auto lamp = [&] (int number) { return rowWidget<LED> (*panel, 20 + number).getState(); };
    const int switches[] = { 8, 9, 12, 14, 16, 19, 20 };

    for (int pattern : { 0x7F, 0, 0x55, 0x2A, 0x01, 0x40 })
    {
        bool on[21] = {};

        for (int i = 0; i < 7; ++i)
        {
            on[switches[i]] = ((pattern >> i) & 1) != 0;
            setFromHost ("MAAG_K_1", switches[i], on[switches[i]] ? 1.0f : 0.0f);
        }

        SCOPED_TRACE (pattern);
        EXPECT_NE (lamp (4), lamp (5));
        EXPECT_EQ (lamp (5), on[8]);
        EXPECT_EQ (lamp (6), on[9]);
        EXPECT_EQ (lamp (8), on[12]);
        EXPECT_NE (lamp (9), lamp (10));
        EXPECT_EQ (lamp (10), on[14]);
        EXPECT_EQ (lamp (11), on[16]);
        EXPECT_EQ (lamp (13), on[19]);
        EXPECT_EQ (lamp (14), on[20]);

        for (int dark : { 1, 2, 3, 7, 12 })
            EXPECT_FALSE (lamp (dark)) << dark;
    }
}

TEST_F (ModelRuleTest, BbHg2MeterSelectStepsAKnobThatIsNeverShown)
{
    auto panel = make<BB_HG2> ("BB_HG2");
    auto& knob = control<SliderDiscrete> (*panel, 5);
    EXPECT_EQ (knob.getParentComponent(), nullptr);

    auto& button = rowWidget<juce::ImageButton> (*panel, 5);
    EXPECT_EQ (button.getName(), "Meter Select");
    EXPECT_EQ (button.getBounds().getPosition(), juce::Point<int> (432, 141));

    for (float expected : { 1.0f, 2.0f, 0.0f })
    {
        clickButton (button);
        EXPECT_EQ (valueOf ("BB_HG2_1", 5), expected);
    }
}

TEST_F (ModelRuleTest, ClicksReachTheKnobDrawnOnTop)
{
    // Each frequency knob of API_5500 lies inside its gain knob and is stacked over it.
    auto panel = make<API_5500> ("API_5500");

    for (auto [frequency, gain] : { std::pair { 0, 1 }, { 3, 4 }, { 20, 21 } })
    {
        auto& knob = control<SliderDiscrete> (*panel, frequency);
        EXPECT_TRUE (control<SliderDiscrete> (*panel, gain).getBounds().contains (knob.getBounds().getCentre()));
        EXPECT_EQ (panel->getComponentAt (knob.getBounds().getCentre()), &knob);
    }
}
} // namespace
} // namespace tessivox::test
