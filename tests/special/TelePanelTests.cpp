/*
 * Drives a real TELE_M15 panel through its meters, buttons and timer, and checks what the user
 * sees and which parameters change. Meter values are put on the fixture's equipment and the panel
 * is told to read them, so a test decides when a reading arrives. Readings on one panel follow
 * each other and the button state carries over from one to the next, which makes their order part
 * of a test.
 */
#include "panels/special/TELE_M15.h"
#include "tests/special/SpecialPanelFixture.h"

using namespace tessivox::test;

class TelePanel : public SpecialPanelTest
{
protected:
    TELE_M15& makeTele() { return makePanel<TELE_M15> (teleDevice); }

    // Sets both meters and refreshes at once, so a check can follow directly without waiting for
    // the panel's own update.
    void report (TELE_M15& panel, double p, double q)
    {
        setMeters (equip (teleDevice), { p, q });
        panel.refreshMeters();
    }
};

TEST_F (TelePanel, BuildingStopsTheTransport)
{
    // Rec/Play is switched on before the panel exists, so that the checks below show the
    // constructor resetting it and not just a default value.
    automate ("TELE_M15_1: Rec/Play", 1.0f);
    auto& panel = makeTele();
    EXPECT_TRUE (panel.getStop().getToggleState());
    EXPECT_FALSE (panel.getRecPlay().getToggleState());
    EXPECT_EQ (plainValue ("TELE_M15_1: Stop"), 1.0f);
    EXPECT_EQ (plainValue ("TELE_M15_1: Rec/Play"), 0.0f);
    EXPECT_FALSE (panel.isTimerRunning (TELE_M15::reelTimerId));

    // The framework sends what changed.
    const auto sent = waitForSent (ClientAudio::SET_CONTROL, 2);
    EXPECT_GE (sent.size(), 2u);
}

TEST_F (TelePanel, Counters)
{
    auto& panel = makeTele();
    report (panel, 3725, 90000);
    EXPECT_EQ (panel.getLowerCounter().getText(), "01:02:05");
    EXPECT_EQ (panel.getUpperCounter().getText(), "25:00:00");
    // A meter value that is not a number must show as zero instead of reaching the conversion to
    // hours, minutes and seconds.
    report (panel, 0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (panel.getLowerCounter().getText(), "00:00:00");
    EXPECT_EQ (panel.getUpperCounter().getText(), "00:00:00");

    EXPECT_EQ (panel.getLowerCounter().findColour (juce::Label::textColourId).getARGB(), 0xFFFF4848u);
    EXPECT_TRUE (TELE_M15::counterFont().getTypefaceName().startsWith ("DSEG7"));   // the embedded seven segments
    EXPECT_EQ (TELE_M15::counterFont().getHeight(), 18.0f);
    EXPECT_EQ (panel.getCountdown().findColour (juce::Label::textColourId).getARGB(), 0xFFB60000u);
}

TEST_F (TelePanel, WindStopsNearTheStartAndIsLockedThere)
{
    auto& panel = makeTele();
    report (panel, 500, 2000);
    // Wind starts well past the start of the tape, at 500, where it is allowed. The notification
    // runs the button's handler, which releases Stop; the next reading can then show Stop being
    // pressed again.
    panel.getWind().setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (panel.getStop().getToggleState());

    report (panel, 30, 2000);
    EXPECT_TRUE (panel.getStop().getToggleState());
    // Stop releases Wind, and the lock comes on top: at 30 Wind is both off and disabled, and one
    // second further it can be used again.
    EXPECT_FALSE (panel.getWind().getToggleState());
    EXPECT_FALSE (panel.getWind().isEnabled());
    EXPECT_EQ (plainValue ("TELE_M15_1: Wind"), 0.0f);

    report (panel, 31, 2000);
    EXPECT_TRUE (panel.getWind().isEnabled());
}

TEST_F (TelePanel, AutoRewindCountdown)
{
    auto& panel = makeTele();
    report (panel, 1000, 1700);
    EXPECT_EQ (panel.getCountdown().getText(), "Auto-rewind will occur in 580 seconds");
    report (panel, 1000, 1120);
    EXPECT_EQ (panel.getCountdown().getText(), "Auto-rewind will occur in 0 seconds");
    report (panel, 1000, 1119);
    EXPECT_TRUE (panel.getWind().getToggleState());
    EXPECT_EQ (plainValue ("TELE_M15_1: Wind"), 1.0f);
    // The reading before has switched Wind on, and the difference of 720 is outside the countdown
    // as well, so the old text must be cleared.
    report (panel, 1000, 1720);
    EXPECT_TRUE (panel.getCountdown().getText().isEmpty());
}

TEST_F (TelePanel, NoReadingsStartNoWind)
{
    auto& panel = makeTele();
    waitForSent (ClientAudio::SET_CONTROL, 1);   // what building the panel changed
    // Lets late messages from building the panel arrive before the record is cleared; otherwise
    // they would count against the empty check at the end.
    pump (150);
    clearSent();

    // A difference of 0 is below the 120 that starts a rewind, so these readings would press Wind
    // if the start of the tape did not take precedence. Repeating them shows that no reading sends
    // anything.
    for (int i = 0; i < 5; ++i)
        report (panel, 0, 0);

    EXPECT_FALSE (panel.getWind().getToggleState());
    EXPECT_TRUE (panel.getStop().getToggleState());
    // Gives a wrongly sent message time to show up before the record is found empty.
    pump (250);
    EXPECT_TRUE (sent (ClientAudio::SET_CONTROL).empty());
}

TEST_F (TelePanel, ReelsTurnWhileRecPlayIsOn)
{
    auto& panel = makeTele();
    panel.getRecPlay().setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (panel.isTimerRunning (TELE_M15::reelTimerId));

    // The callback is called by hand, so the frames depend on the number of calls and not on the
    // clock.
    panel.timerCallback (TELE_M15::reelTimerId);
    EXPECT_EQ (panel.getReel (0).getFrame(), 1);                     // 1/60 of a turn
    EXPECT_EQ (panel.getReel (1).getFrame() - panel.getReel (0).getFrame(), 45);

    // With the call above these make 59 steps, which bring the first reel back to its starting
    // position.
    for (int i = 0; i < 58; ++i)
        panel.timerCallback (TELE_M15::reelTimerId);

    EXPECT_EQ (panel.getReelPosition (0), 0.0f);                      // 59 steps make a turn

    panel.getStop().setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (panel.getRecPlay().getToggleState());
    EXPECT_FALSE (panel.isTimerRunning (TELE_M15::reelTimerId));
}

TEST_F (TelePanel, LayoutBounds)
{
    auto& panel = makeTele();
    const auto wind = frameOf ("TELE_M15/button_wind.png");
    const auto reel = frameOf ("TELE_M15/tape_90f.png");
    // An empty frame would mean a picture without a size, and the places derived from it below
    // would prove nothing.
    ASSERT_FALSE (wind.isEmpty() || reel.isEmpty());

    // The buttons and reels take their size from their pictures, and the countdown hangs on the
    // Wind button: with a picture of 100 by 40 it would sit at x = 90, y = 110 + 40 + 15 = 165.
    expectPlaces ({ { "Wind", &panel.getWind(), wind.withPosition (0, 110) },
                    { "Rec/Play", &panel.getRecPlay(), frameOf ("TELE_M15/button_rec_play.png").withPosition (126, 110) },
                    { "Stop", &panel.getStop(), frameOf ("TELE_M15/button_stop.png").withPosition (220, 110) },
                    { "reel 1", &panel.getReel (0), reel.withPosition (480, 2) },
                    { "reel 2", &panel.getReel (1), reel.withPosition (760, 2) },
                    { "upper counter", &panel.getUpperCounter(), { 677, 130, 210, 35 } },
                    { "lower counter", &panel.getLowerCounter(), { 677, 190, 210, 35 } },
                    { "countdown", &panel.getCountdown(), { wind.getWidth() - 10, 110 + wind.getHeight() + 15, 270, 35 } } });
}
