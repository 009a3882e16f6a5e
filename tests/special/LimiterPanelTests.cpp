/*
 * Builds the BM_LIM2 panel through the catalogue and drives it in two ways: by its widgets,
 * fetched by control number from the COLOR, LIMITER and CLIPPER pages, and by its parameters,
 * addressed by display name. Results are read back from the other side, so a widget move is
 * checked in the parameter and an automated parameter in the widgets. Where a test automates a
 * parameter before makeLimiter(), it checks the state the panel takes over while being built.
 * Meter values go into the equipment record and show once refreshMeters() has run.
 */
#include "panels/special/BM_LIM2.h"
#include "tests/special/SpecialPanelFixture.h"

using namespace tessivox::test;

class LimiterPanel : public SpecialPanelTest
{
protected:
    // The fixture owns the panel, so the reference holds until releasePanels() or TearDown(). A
    // panel of another type makes makePanel throw.
    BM_LIM2& makeLimiter() { return makePanel<BM_LIM2> (limiterDevice); }

    // getControl() hands out plain components. The reference cast throws std::bad_cast if a
    // control number belongs to another kind of widget, so a renumbered control fails the test
    // instead of being misread.
    static juce::Slider& slider (juce::Component& c) { return dynamic_cast<juce::Slider&> (c); }
    static juce::Button& button (juce::Component& c) { return dynamic_cast<juce::Button&> (c); }
};

TEST_F (LimiterPanel, OpensOnTheLimiterPageWithItsLook)
{
    auto& panel = makeLimiter();
    // Tab indices count from 0, so 1 is LIMITER, the second of the three names below.
    EXPECT_EQ (panel.getTabs().getCurrentTabIndex(), 1);
    EXPECT_EQ (panel.getTabs().getTabNames(), (juce::StringArray { "COLOR", "LIMITER", "CLIPPER" }));
    EXPECT_EQ (panel.getTabs().getTabbedButtonBar().findColour (juce::TabbedButtonBar::frontTextColourId).getARGB(),
               0xFF48FFFFu);
    EXPECT_EQ (panel.getEngage().findColour (juce::TextButton::textColourOffId).getARGB(), 0xFF8B8B8Bu);
    EXPECT_EQ (panel.getEngage().findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (panel.getEngage().getButtonText(), "ENGAGE");

    // With nothing reported the level meters read 0 dB and the gain reduction nothing.
    panel.refreshMeters();
    EXPECT_EQ (panel.getInputMeter (false).getValueLabel().getText(), "0.0");
    // A level of 0 dB still draws a bar, while a reduction of 0 draws none, so the two kinds of
    // meter have different zero points.
    EXPECT_GT (panel.getOutputMeter (true).getBallistics().getBarHeight(), 0.0f);
    EXPECT_EQ (panel.getReductionMeter (false).getBallistics().getBarHeight(), 0.0f);

    // Layout: the gain-reduction bars span exactly the level bars.
    EXPECT_EQ (panel.getInputMeter (true).getX(), 51);
    // The component is shorter than a level meter, whose bounds also take in the space around its
    // bar. At a panel height of 340 this one runs from y 47 to 300, a level meter from 40 to 322.
    EXPECT_EQ (panel.getReductionMeter (false).getBounds(), juce::Rectangle<int> (75, 47, 30, panel.getHeight() - 87));
    EXPECT_EQ (panel.getOutputMeter (true).getX(), 147);
}

TEST_F (LimiterPanel, MeterWiring)
{
    auto& panel = makeLimiter();
    // Counting from 0, slots 1, 3, 5 and 7 feed the over lamps of input left, input right, output
    // left and output right. Slots 8 and 9 are the left and right gain reduction. The 0.99 stays
    // dark below, so a lamp needs the full 1.
    setMeters (equip (limiterDevice), { 0, 1, 0, 0, 0, 0.99, 0, 1, 4, 30 });
    panel.refreshMeters();
    EXPECT_TRUE (panel.getInputMeter (false).getBallistics().isOverLit());
    EXPECT_FALSE (panel.getInputMeter (true).getBallistics().isOverLit());
    EXPECT_FALSE (panel.getOutputMeter (false).getBallistics().isOverLit());
    EXPECT_TRUE (panel.getOutputMeter (true).getBallistics().isOverLit());

    const auto height = (float) panel.getReductionMeter (false).getHeight();
    // A reduction of 4 fills half the bar and 30 fills it whole, so height is not proportional to
    // the value over that span.
    EXPECT_FLOAT_EQ (panel.getReductionMeter (false).getBallistics().getBarHeight(), height / 2);
    EXPECT_EQ (panel.getReductionMeter (true).getBallistics().getBarHeight(), height);

    // A record with nine values: the right gain reduction reads 0.
    auto nine = makeEquip (limiterDevice, "BM_LIM2_1", "BM_LIM2", 9);
    setMeters (nine, { 0, 0, 0, 0, 0, 0, 0, 0, 6 });
    auto nineValues = createEquipComp (session(), nine);
    ASSERT_NE (nineValues, nullptr);
    // This panel bypasses makePanel, which would have sized it. Bar heights follow the meter's
    // height, so without bounds the check for a bar above 0 could not hold.
    nineValues->setBounds (0, 0, 960, 340);
    nineValues->refreshMeters();
    auto& limiter = dynamic_cast<BM_LIM2&> (*nineValues);
    EXPECT_GT (limiter.getReductionMeter (false).getBallistics().getBarHeight(), 0.0f);
    EXPECT_EQ (limiter.getReductionMeter (true).getBallistics().getBarHeight(), 0.0f);
}

TEST_F (LimiterPanel, ColorEnablesAndLabels)
{
    auto& panel = makeLimiter();
    auto& color = panel.getColorTab();

    // Color off: everything but Color is dark.
    EXPECT_FALSE (color.getControl (16).isEnabled());
    EXPECT_FALSE (color.getControl (17).isEnabled());
    EXPECT_FALSE (color.getControl (26).isEnabled());
    EXPECT_TRUE (color.getControl (15).isEnabled());

    // A button runs its click handlers inside setToggleState, so the enabled states can be checked
    // on the next line without pumping messages.
    button (color.getControl (15)).setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (color.getControl (17).isEnabled());
    EXPECT_FALSE (color.getControl (26).isEnabled());   // M/S is off
    EXPECT_FALSE (color.getMid().isEnabled());

    // M/S toggles the colour stage's mid/side row and the limiter's Width at once.
    panel.getMidSide().setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (color.getControl (26).isEnabled());
    EXPECT_TRUE (color.getMid().isEnabled());
    EXPECT_TRUE (panel.getLimiterTab().getControl (6).isEnabled());

    // Control 26 darkens Mid and control 24 but stays enabled itself, otherwise it could not be
    // switched off again.
    button (color.getControl (26)).setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (color.getMid().isEnabled());
    EXPECT_FALSE (color.getControl (24).isEnabled());
    EXPECT_TRUE (color.getControl (26).isEnabled());

    // The value is the slider's own position, not the quantity shown: 7 on control 21 reads 35 %,
    // and 17 on control 18 reads 1.0 kHz.
    struct Case { int control; float value; const char* text; };

    for (auto [control, value, text] : { Case { 17, 20, "MAX" }, Case { 17, 0, "MIN" }, Case { 21, 7, "35 %" },
                                         Case { 18, 17, "1.0 kHz" }, Case { 22, 30, "20 kHz" } })
    {
        // The synchronous form matters for sliders: plain sendNotification would call the
        // listeners later from the message loop, after the label had been compared.
        slider (color.getControl (control)).setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (color.getValueLabel (control).getText(), juce::String (text)) << control;
    }
}

TEST_F (LimiterPanel, MidSideAndOddEvenRadios)
{
    // Set before the panel exists. A stored 0 lights neither button of the pair on building,
    // although 0 is also the value that clicking Mid writes.
    automate ("BM_LIM2_1: Color M/S", 0.0f);
    auto& panel = makeLimiter();
    auto& color = panel.getColorTab();
    EXPECT_FALSE (color.getMid().getToggleState());
    EXPECT_FALSE (button (color.getControl (24)).getToggleState());

    color.getEven().setToggleState (true, juce::sendNotification);
    EXPECT_EQ (plainValue ("BM_LIM2_1: OddB Odd/Even"), 0.0f);
    // Odd/Even and Mid/Side are separate radio pairs, so a click on Even leaves control 24 unlit.
    EXPECT_FALSE (button (color.getControl (24)).getToggleState());

    button (color.getControl (24)).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (plainValue ("BM_LIM2_1: Color M/S"), 1.0f);
    color.getMid().setToggleState (true, juce::sendNotification);
    EXPECT_EQ (plainValue ("BM_LIM2_1: Color M/S"), 0.0f);
}

TEST_F (LimiterPanel, GainLinkMovesThePartnerAndItsParameter)
{
    // LINK keeps the sum of both gains from the moment it is switched on. Here that is 6, with the
    // output at 0.
    automate ("BM_LIM2_1: Input Gain", 6.0f);
    auto& panel = makeLimiter();
    auto& limiter = panel.getLimiterTab();
    auto& input = slider (limiter.getControl (2));
    auto& output = slider (limiter.getControl (3));

    button (limiter.getControl (4)).setToggleState (true, juce::sendNotification);   // LINK

    input.setValue (10.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (output.getValue(), -4.0);
    EXPECT_FLOAT_EQ (plainValue ("BM_LIM2_1: Output Gain"), -4.0f);

    // Keeping the sum would need an output of 6 - 20 = -14, which is held at the limit of -10.
    input.setValue (20.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (output.getValue(), -10.0);
    EXPECT_DOUBLE_EQ (input.getValue(), 20.0);   // the clamp does not pull it back
    EXPECT_FLOAT_EQ (plainValue ("BM_LIM2_1: Output Gain"), -10.0f);

    // The sum is still 6 after the clamp, so the input becomes 6 - (-8) = 14. Had the link started
    // afresh from 20 and -10, this would give 18.
    output.setValue (-8.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (input.getValue(), 14.0);
    EXPECT_FLOAT_EQ (plainValue ("BM_LIM2_1: Input Gain"), 14.0f);

    // The input meters mark Input Gain from any source.
    automate ("BM_LIM2_1: Input Gain", 5.0f);
    // No refreshMeters() precedes this, so the marker must follow the parameter change itself and
    // not wait for the next meter values.
    EXPECT_EQ (panel.getInputMeter (false).getBallistics().getGainMarkerKey(), 800);
    EXPECT_EQ (panel.getInputMeter (true).getBallistics().getGainMarkerKey(), 800);
}

TEST_F (LimiterPanel, LimiterAndClipperEnables)
{
    // IRel is on before the panel is built, so the enable rules have to be applied during
    // construction and not just on a click.
    automate ("BM_LIM2_1: IRel", 1.0f);
    auto& panel = makeLimiter();
    auto& limiter = panel.getLimiterTab();
    EXPECT_FALSE (limiter.getControl (7).isEnabled());    // Release, IREL on from the start
    EXPECT_FALSE (limiter.getControl (12).isEnabled());   // HPF Freq with HPF off
    EXPECT_FALSE (limiter.getTwoKilohertz().isEnabled());
    // Control 9 is the HPF switch.
    button (limiter.getControl (9)).setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (limiter.getTwoKilohertz().isEnabled());
    EXPECT_EQ (dynamic_cast<juce::ComboBox&> (limiter.getControl (12)).getText(), "60 Hz");

    auto& clipper = panel.getClipperTab();
    EXPECT_FALSE (clipper.getControl (29).isEnabled());
    button (clipper.getControl (28)).setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (clipper.getControl (29).isEnabled());
    // The time label has no control of its own here: its text is derived from the Mix slider,
    // control 29, as the values below show.
    EXPECT_EQ (clipper.getTimeLabel().getText(), "6.0 ms");

    auto& mix = slider (clipper.getControl (29));
    mix.setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (clipper.getTimeLabel().getText(), "0.1 ms");
    EXPECT_EQ (mix.getTextFromValue (mix.getValue()), "1 %");
    // At 100 the label gives words instead of a time.
    mix.setValue (100.0, juce::sendNotificationSync);
    EXPECT_EQ (clipper.getTimeLabel().getText(), "CLIP ONLY");
}

TEST_F (LimiterPanel, PagesLayOutAtAnySize)
{
    auto& panel = makeLimiter();

    for (auto [width, height] : { std::pair { 960, 340 }, std::pair { 1200, 420 } })
    {
        // setSize lays the children out before it returns, so the bounds can be read straight
        // away.
        panel.setSize (width, height);
        EXPECT_EQ (panel.getTabs().getBounds(), juce::Rectangle<int> (220, 10, width - 220, height - 10));
        EXPECT_EQ (panel.getInputMeter (false).getBounds(), juce::Rectangle<int> (27, 40, 30, height - 58));

        auto& color = panel.getColorTab();
        const auto pageWidth = color.getWidth();
        // The COLOR page is not the one showing. A page that was never given a size stops the test
        // here, before the offsets from its right edge are compared.
        ASSERT_GT (pageWidth, 0);
        auto& harmB = color.getControl (20);
        // This group hangs from the right edge. On a page 740 wide harmB starts at x 510, control
        // 23 at 630 and Even at 600.
        EXPECT_EQ (harmB.getBounds(), juce::Rectangle<int> (pageWidth - 230, 105, 80, 25));
        EXPECT_EQ (color.getControl (23).getX(), harmB.getX() + 120);
        EXPECT_EQ (color.getControl (23).getY(), harmB.getBottom() + 40);
        EXPECT_EQ (color.getControl (26).getX(), pageWidth / 2 - 130);
        EXPECT_EQ (color.getMid().getX(), color.getControl (26).getRight() + 10);
        EXPECT_EQ (color.getEven().getBounds(), juce::Rectangle<int> (harmB.getRight() + 10, harmB.getY() - 15, 80, 25));

        auto& limiter = panel.getLimiterTab();
        auto& input = limiter.getControl (2);
        // The LIMITER and CLIPPER positions do not depend on the panel's size, so the same numbers
        // hold in both rounds.
        EXPECT_EQ (input.getPosition(), juce::Point<int> (90, 33));
        EXPECT_EQ (limiter.getControl (4).getBounds(),
                   juce::Rectangle<int> (input.getX() + 60, input.getBottom() + 12, 70, 25));
        // Columns are 120 apart from x 90, which puts Release in the fifth at 570.
        EXPECT_EQ (limiter.getControl (7).getX(), 90 + 4 * 120);

        auto& clipper = panel.getClipperTab();
        EXPECT_EQ (clipper.getControl (29).getPosition(), juce::Point<int> (200, 95));
        EXPECT_EQ (clipper.getTimeLabel().getY(), clipper.getControl (29).getBottom() + 10);
    }
}
