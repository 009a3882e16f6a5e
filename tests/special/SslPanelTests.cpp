/*
 * Drives the real panel through its buttons, sliders, presets and automation, and compares the
 * widgets with the messages the panel sends. Most tests follow one pattern: build the panel, let
 * its opening messages drain, clear the record, act, then wait for the new messages. Enables,
 * mirrored switches and sends all depend on the current mode, so tests step to the mode they need
 * first. The last two tests cover lamp colours, meter frames and the placing of widgets.
 */
#include "panels/special/SSL_BUSPLUS.h"
#include "tests/special/SpecialPanelFixture.h"

using namespace tessivox::test;
using namespace sslbp;

namespace
{
using ControlValue = std::pair<int, float>;

// Keeps the order of arrival, which the Dist Mode test relies on. Expects SET_CONTROL messages
// only, as it reads set_control() without looking at the type.
std::vector<ControlValue> setControls (const std::vector<std::shared_ptr<const ClientAudio::msg_base>>& sent)
{
    std::vector<ControlValue> controls;

    for (const auto& m : sent)
        controls.emplace_back (m->set_control().control_id(), m->set_control().value());

    return controls;
}
} // namespace

class SslPanel : public SpecialPanelTest
{
protected:
    // Leaves the record empty, so that later counts cover only what the test itself causes. The
    // extra pump gives late messages time to arrive before they are cleared.
    SSL_BUSPLUS& makeSsl()
    {
        auto& panel = makePanel<SSL_BUSPLUS> (sslDevice);
        waitForSent (ClientAudio::SET_CONTROL, 53);   // building the panel sends its bound controls once
        pump (150);
        clearSent();
        return panel;
    }

    void click (SSL_BUSPLUS& panel, int widget)
    {
        // triggerClick posts the click to the message queue, so nothing has happened until the
        // pump runs it. A disabled button ignores the click.
        panel.getButton (widget).triggerClick();
        pump (20);
    }

    // Steps round the cycle 0, 1, 2, 3 until the wanted mode comes up. The mode must lie in that
    // range and the Mode button must be enabled, so Dist Mode and the solos have to be off first;
    // otherwise the loop does not end.
    void setMode (SSL_BUSPLUS& panel, int mode)
    {
        while ((int) panel.getSlider (sslbp::mode).getValue() != mode)
            click (panel, sslbp::modeButton);
    }

    bool enabled (SSL_BUSPLUS& panel, int widget) { return panel.getWidget (widget)->isEnabled(); }
};

TEST_F (SslPanel, ModeButtonCyclesAndSetsTheLampAndSolos)
{
    auto& panel = makeSsl();

    // The panel starts in mode 0, so four clicks visit each mode once and the last one tests the
    // wrap from 3 to 0.
    for (int expected : { 1, 2, 3, 0 })
    {
        click (panel, sslbp::modeButton);
        EXPECT_EQ ((int) panel.getSlider (mode).getValue(), expected);
        EXPECT_EQ (panel.getRedLamp().getState(), expected < 2) << expected;
        EXPECT_EQ (panel.getButton (midSolo).isVisible(), expected == 3) << expected;
        EXPECT_EQ (enabled (panel, 49), expected >= 2) << expected;   // Threshhold R
    }

    // A solo takes the Mode button with it; the Mode handler turns both solos off.
    setMode (panel, 3);
    // setToggleState runs the click handlers before it returns, so the enables can be checked
    // without a pump.
    panel.getButton (sideSolo).setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (enabled (panel, sslbp::modeButton));
    EXPECT_FALSE (enabled (panel, midSolo));
    // A toggle set from code gets through although the button is disabled. It shows that the solos
    // exclude each other: Mid Solo going on turns Side Solo off.
    panel.getButton (midSolo).setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (panel.getButton (sideSolo).getToggleState());
    // The handler is called directly because the Mode button is disabled here and a click would be
    // dropped. The same call clears the solo and steps mode 3 on to 0.
    panel.buttonClicked (&panel.getButton (sslbp::modeButton));
    EXPECT_FALSE (panel.getButton (midSolo).getToggleState());
    EXPECT_EQ ((int) panel.getSlider (mode).getValue(), 0);
    EXPECT_TRUE (enabled (panel, sslbp::modeButton));
}

TEST_F (SslPanel, LinkedModesMirrorLeftSwitches)
{
    auto& panel = makeSsl();
    setMode (panel, 1);
    pump (150);
    clearSent();

    panel.getButton (hfDeqL).setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (panel.getButton (hfDeqR).getToggleState());
    auto sent = setControls (waitForSent (ClientAudio::SET_CONTROL, 2));
    // Sorted because the test does not fix which of the two arrives first. The numbers are the
    // mirror pair 17 and 36.
    std::sort (sent.begin(), sent.end());
    EXPECT_EQ (sent, (std::vector<ControlValue> { { 17, 1.0f }, { 36, 1.0f } }));

    // Outside the linked modes the left switch goes off alone, and the right one keeps the state
    // it was mirrored to.
    setMode (panel, 2);
    panel.getButton (hfDeqL).setToggleState (false, juce::sendNotification);
    EXPECT_TRUE (panel.getButton (hfDeqR).getToggleState());
}

TEST_F (SslPanel, DistModeSendsAtOnceAndTakesThePanelOver)
{
    auto& panel = makeSsl();
    click (panel, distModeLButton);
    const auto first = setControls (waitForSent (ClientAudio::SET_CONTROL, 3));
    // Must stop the test here, since the next check forms an iterator three places in.
    ASSERT_GE (first.size(), 3u);
    // In mode 0 both 4K switches, 4 and 44, go out ahead of Dist Mode L itself, 53.
    EXPECT_EQ (std::vector<ControlValue> (first.begin(), first.begin() + 3),
               (std::vector<ControlValue> { { 4, 1.0f }, { 44, 1.0f }, { 53, 1.0f } }));
    EXPECT_TRUE (panel.getButton (fourKModeL).getToggleState());
    EXPECT_TRUE (panel.getButton (fourKModeR).getToggleState());

    for (int w : { (int) distModeLButton, (int) distLabelL, (int) sslbp::distMinusL, (int) sslbp::distPlusL })
        EXPECT_TRUE (enabled (panel, w)) << w;

    for (int w : { 1, (int) ch1In, (int) sslbp::modeButton, (int) midSolo, 49 })
        EXPECT_FALSE (enabled (panel, w)) << w;

    pump (200);
    clearSent();
    click (panel, distModeLButton);
    const auto off = setControls (waitForSent (ClientAudio::SET_CONTROL, 1));
    // Switching Dist Mode off sends its own change first, and the 4K switches it turned on stay
    // on.
    EXPECT_EQ (off.front(), ControlValue (53, 0.0f));
    EXPECT_TRUE (panel.getButton (fourKModeL).getToggleState());
    EXPECT_TRUE (enabled (panel, 1));

    // In mode 2 only the left side's 4K switch.
    setMode (panel, 2);
    // Turned off first, so that a right switch wrongly carried along would show in the last check.
    // The left one is still on from the first part, yet its control 4 is expected again.
    panel.getButton (fourKModeR).setToggleState (false, juce::sendNotification);
    pump (200);
    clearSent();
    click (panel, distModeLButton);
    const auto mode2 = setControls (waitForSent (ClientAudio::SET_CONTROL, 2));
    EXPECT_EQ (std::vector<ControlValue> (mode2.begin(), mode2.begin() + 2),
               (std::vector<ControlValue> { { 4, 1.0f }, { 53, 1.0f } }));
    EXPECT_FALSE (panel.getButton (fourKModeR).getToggleState());
}

TEST_F (SslPanel, DistModeSurvivesARebuild)
{
    {
        // The inner block ends the life of this reference together with the panel that
        // releasePanels lets go.
        auto& panel = makeSsl();
        click (panel, distModeLButton);
        EXPECT_EQ (plainValue ("SSL_BP: Dist Mode L"), 1.0f);
        releasePanels();
    }

    // Built without makeSsl, which would wait for 53 messages. The button state comes from the
    // parameter, which outlives the panel.
    auto& panel = makePanel<SSL_BUSPLUS> (sslDevice);   // built again: nothing new to send
    EXPECT_TRUE (panel.getButton (distModeLButton).getToggleState());
    EXPECT_FALSE (enabled (panel, sslbp::modeButton));

    // Automation of the parameter shows on the button and the enables.
    automate ("SSL_BP: Dist Mode L", 0.0f);
    EXPECT_FALSE (panel.getButton (distModeLButton).getToggleState());
    EXPECT_TRUE (enabled (panel, sslbp::modeButton));
}

TEST_F (SslPanel, DistSteps)
{
    auto& panel = makeSsl();
    EXPECT_FALSE (enabled (panel, sslbp::distPlusL));   // only with Dist Mode on
    click (panel, distModeLButton);
    click (panel, sslbp::distMinusL);
    EXPECT_EQ (panel.getSlider (distL).getValue(), 0.0);

    // Ten steps up from 0 must stop at 8, and the step down before them must not go below 0.
    for (int i = 0; i < 10; ++i)
        click (panel, sslbp::distPlusL);

    EXPECT_EQ (panel.getSlider (distL).getValue(), 8.0);
    EXPECT_EQ (panel.getSlider (distR).getValue(), 8.0);   // mode 0: the right follows
    EXPECT_EQ (panel.getDistLabel (true).getText(), "8");
    EXPECT_FALSE (panel.getSlider (distL).isShowing());

    // Dist Mode disables the Mode button, so it is switched off while setMode clicks its way to
    // mode 2, then on again to enable the step buttons.
    click (panel, distModeLButton);
    setMode (panel, 2);
    click (panel, distModeLButton);
    click (panel, sslbp::distMinusL);
    EXPECT_EQ (panel.getSlider (distL).getValue(), 7.0);
    EXPECT_EQ (panel.getSlider (distR).getValue(), 8.0);
    // False picks the left label and true the right: the left value is now 7 while the right one
    // stays at 8.
    EXPECT_EQ (panel.getDistLabel (false).getText(), "7");
}

TEST_F (SslPanel, StatesGoAsOneControlsMessage)
{
    auto& panel = makeSsl();
    // Without a preset the whole state goes out, ids 0 to 54 in ascending order.
    panel.applyState (nullptr);
    auto all = waitForSent (ClientAudio::CONTROLS, 1);
    ASSERT_EQ (all.size(), 1u);
    ASSERT_EQ (all[0]->controls().controls_size(), 55);

    for (int i = 0; i < 55; ++i)
        EXPECT_EQ (all[0]->controls().controls (i).control_id(), i);

    EXPECT_EQ (all[0]->controls().controls (25).value(), 0.0f);

    // A preset with entries that name no control sends the others; Mode 3 with Mid Solo on.
    clearSent();
    // Preset values run from 0 to 1 and are scaled to the control's range, so 1.0 for control 25
    // becomes mode 3.
    juce::XmlElement preset ("Preset");
    auto add = [&] (const char* id, const char* value)
    {
        auto* p = preset.createNewChildElement ("PARAM");
        p->setAttribute ("id", id);
        p->setAttribute ("value", value);
    };

    add ("25", "1.0");     // Mode 3
    add ("55", "1.0");
    add ("-1", "1.0");
    add ("nine", "1.0");
    add ("19", "1.0");     // Mid Solo
    add ("53", "1.0");     // Dist Mode L
    add ("18", "nan");
    panel.applyState (&preset);

    const auto applied = waitForSent (ClientAudio::CONTROLS, 1);
    ASSERT_EQ (applied.size(), 1u);
    // Of seven entries three remain, in preset order: 25, 19, 53. Id 55 is one past the last, -1
    // and "nine" name no control, and 18 is dropped for its value.
    ASSERT_EQ (applied[0]->controls().controls_size(), 3);
    EXPECT_EQ (applied[0]->controls().controls (0).control_id(), 25);
    EXPECT_EQ (applied[0]->controls().controls (0).value(), 3.0f);
    EXPECT_EQ (applied[0]->controls().controls (2).control_id(), 53);

    EXPECT_TRUE (panel.getButton (midSolo).isVisible());
    EXPECT_TRUE (panel.getButton (distModeLButton).getToggleState());

    // Dist Mode L takes the panel over; without it, Mid Solo would.
    automate ("SSL_BP: Dist Mode L", 0.0f);
    EXPECT_TRUE (enabled (panel, midSolo));
    EXPECT_FALSE (enabled (panel, sideSolo));

    for (int w : { (int) sslbp::distMinusL, (int) sslbp::distPlusL, (int) sslbp::distMinusR, (int) sslbp::distPlusR, 1, 49,
                   (int) ch1In, (int) sslbp::modeButton })
        EXPECT_FALSE (enabled (panel, w)) << w;

    // The preset went out as one CONTROLS message, so its changes must not follow again as single
    // SET_CONTROL messages.
    pump (200);
    EXPECT_TRUE (sent (ClientAudio::SET_CONTROL).size() <= 1u);   // only Dist Mode L's own change
}

TEST_F (SslPanel, LampsAndMeters)
{
    auto& panel = makeSsl();
    panel.refreshMeters();
    EXPECT_EQ (panel.getLamp (0).getLampColour(), 0xFF000000u);
    EXPECT_EQ (panel.getMeter (false).getFrame(), 0);

    struct Case { double value; std::uint32_t colour; };

    // The value is cut to a whole number and its low 24 bits become the colour, with full alpha:
    // 65280 is 0x00FF00. It passes through a float on the way, so 16777471, which a float cannot
    // hold, rounds to 16777472 and gives 0x000100 instead of 0x0000FF. NaN and 1e300, which is
    // beyond float range, give black.
    for (auto [value, colour] : { Case { 16711680, 0xFFFF0000u }, Case { 65280, 0xFF00FF00u }, Case { 255, 0xFF0000FFu },
                                  Case { 255.9, 0xFF0000FFu }, Case { 16777472, 0xFF000100u }, Case { 16777471, 0xFF000100u },
                                  Case { -1, 0xFFFFFFFFu }, Case { std::numeric_limits<double>::quiet_NaN(), 0xFF000000u },
                                  Case { 1e300, 0xFF000000u } })
    {
        // The third and sixth slots feed the two meters and the other four feed the lamps. All
        // lamps get the same value, so which lamp reads which slot is not tested.
        setMeters (equip (sslDevice), { value, value, 0.5, value, value, 1.0 });
        panel.refreshMeters();

        for (int lamp = 0; lamp < 4; ++lamp)
            EXPECT_EQ (panel.getLamp (lamp).getLampColour(), colour) << value << " lamp " << lamp;
    }

    // The meters still hold the last refresh: 0.5 gives frame 45 and 1.0 gives frame 89.
    EXPECT_EQ (panel.getMeter (false).getFrame(), 45);
    EXPECT_EQ (panel.getMeter (true).getFrame(), 89);
}

TEST_F (SslPanel, LayoutBounds)
{
    auto& panel = makeSsl();

    // Grouped widgets take 40 x 40 at their places; image buttons the size of one half-image.
    EXPECT_EQ (panel.getWidget (1)->getBounds(), juce::Rectangle<int> (14, 95, 40, 40));
    EXPECT_EQ (panel.getWidget (49)->getBounds(), juce::Rectangle<int> (883, 95, 40, 40));
    EXPECT_EQ (panel.getWidget (ch1In)->getBounds(), juce::Rectangle<int> (415, 15, 40, 40));
    EXPECT_EQ (panel.getWidget (sslbp::modeButton)->getBounds(), juce::Rectangle<int> (458, 15, 36, 20));
    EXPECT_EQ (panel.getWidget (sslbp::distPlusR)->getBounds(), juce::Rectangle<int> (828, 250, 30, 20));
    EXPECT_EQ (panel.getWidget (sslbp::distLabelR)->getBounds(), juce::Rectangle<int> (741, 245, 40, 40));
    EXPECT_EQ (panel.getWidget (mode)->getBounds(), juce::Rectangle<int> (415, 58, 160, 10));
    EXPECT_EQ (panel.getMeter (true).getBounds(), juce::Rectangle<int> (528, 37, 100, 60));
    EXPECT_EQ (panel.getLamp (1).getBounds(), juce::Rectangle<int> (392, 154, 14, 7));
    EXPECT_EQ (panel.getRedLamp().getBounds(), juce::Rectangle<int> (718, 164, 14, 7));

    // The Dist widgets are bound but never shown.
    EXPECT_EQ (panel.getWidget (distL)->getParentComponent(), nullptr);
    EXPECT_EQ (panel.getWidget (distR)->getParentComponent(), nullptr);
}
