/*
 * Checks how channel names pair neighbouring channels on the panel, and what a pair does to pans,
 * levels, labels and the link combo. The names timer is stopped and its callback is called by
 * hand, so names are read again only when a test asks for it. Results are read mostly from the
 * plugin's parameters, since moving a knob or a pan must reach those too. The remaining tests
 * cover control numbers, the message for a moved knob and the layout.
 */
#include "panels/special/RND_SUM.h"
#include "tests/special/SpecialPanelFixture.h"

using namespace tessivox::test;

// Owns the two combo boxes and passes the panel only their addresses, so a test can set and check
// their visibility directly.
class SumPanel : public SpecialPanelTest
{
protected:
    // Stops the names timer, so a tick cannot fall between two steps of a test.
    RND_SUM& makeSum()
    {
        auto& panel = makePanel<RND_SUM> (sumDevice, { &linkCombo, &midSideCombo });
        panel.stopTimer (RND_SUM::namesTimerId);
        return panel;
    }

    void name (RND_SUM& panel, const juce::StringArray& names)
    {
        equip (sumDevice)->setChannelNames (names);
        panel.timerCallback (RND_SUM::namesTimerId);
        pump (50);   // the pans move with an asynchronous notice
    }

    float pan (int channel) { return plainValue ("RND_SUM_1: Ch" + juce::String (channel) + " Pan"); }

    juce::ComboBox linkCombo, midSideCombo;
};

TEST_F (SumPanel, EqualNeighboursPairAndPanApart)
{
    auto& panel = makeSum();
    // Both combos start in the opposite of the expected state, so the checks prove that the panel
    // changed them.
    linkCombo.setVisible (false);
    midSideCombo.setVisible (true);
    panel.resized();
    EXPECT_FALSE (midSideCombo.isVisible());

    name (panel, { "Kick", "Kick", "Overheads L", "Overheads R", "Snare" });
    // Lists the first channel of each pair. Channels 3 and 4 pair although their names differ in
    // the final L and R; Snare has no partner.
    EXPECT_EQ (panel.getPairedChannels(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ (pan (1), 0.0f);
    EXPECT_EQ (pan (2), 1.0f);
    EXPECT_EQ (pan (3), 0.0f);
    EXPECT_EQ (pan (4), 1.0f);
    EXPECT_TRUE (linkCombo.isVisible());
    EXPECT_TRUE (linkCombo.isEnabled());
    // The label keeps the first ten characters, including the space, and adds three dots; the
    // tooltip has the full name.
    EXPECT_EQ (panel.getChannelLabel (3).getText(), "Overheads ...");
    EXPECT_EQ (panel.getChannelLabel (3).getTooltip(), "Overheads L");
    EXPECT_EQ (panel.getChannelLabel (5).getText(), "Snare");

    // In Absolute mode the pair moves together, and the partner's parameter follows.
    panel.setLinkMode (EquipComp::linkAbsolute);
    panel.getLevelKnob (1).setValue (0.25, juce::sendNotificationSync);
    pump (50);
    EXPECT_FLOAT_EQ (plainValue ("RND_SUM_1: Ch2 Level"), 0.25f);
}

TEST_F (SumPanel, PansMoveOnlyOnARealRename)
{
    // Names and pan are set before the panel exists, so building it finds a pair but no rename,
    // and 0.3 must survive.
    equip (sumDevice)->setChannelNames ({ "Gtr", "Gtr" });
    automate ("RND_SUM_1: Ch1 Pan", 0.3f);
    auto& panel = makeSum();
    pump (50);

    // Built with the names in place: paired, the user's pans kept.
    EXPECT_EQ (panel.getPairedChannels(), (std::vector<int> { 1 }));
    EXPECT_FLOAT_EQ (pan (1), 0.3f);

    // A tick without a change leaves everything.
    automate ("RND_SUM_1: Ch2 Pan", 0.6f);
    name (panel, { "Gtr", "Gtr" });
    EXPECT_FLOAT_EQ (pan (2), 0.6f);

    // A rename rebuilds every pair and turns its pans again.
    name (panel, { "Gtr", "Gtr", "Bass" });
    EXPECT_EQ (pan (1), 0.0f);
    EXPECT_EQ (pan (2), 1.0f);

    // Names gone: no pairs, the combo hidden.
    name (panel, {});
    EXPECT_TRUE (panel.getPairedChannels().empty());
    EXPECT_FALSE (linkCombo.isVisible());
}

TEST_F (SumPanel, HostChannelsDoNotPair)
{
    auto& panel = makeSum();
    // These names differ only in their last character, as the overheads do, but must not be taken
    // for a left and right pair.
    name (panel, { "DAW Ch1", "DAW Ch2" });
    EXPECT_TRUE (panel.getPairedChannels().empty());
    EXPECT_EQ (panel.getChannelLabel (1).getText(), "DAW Ch1");
    EXPECT_TRUE (panel.getChannelLabel (3).getText().isEmpty());
}

TEST_F (SumPanel, ControlNumbersAndTheFrameworkSend)
{
    // The numbers fit four controls per column of two channels: upper level, lower level, upper
    // pan, lower pan. Channel 16 is the lower one of column 7, counted from 0, so its level is 7 *
    // 4 + 1 = 29, and the pan of channel 8 is 7 * 4 + 2 = 30.
    EXPECT_EQ (RND_SUM::levelControl (1), 0);
    EXPECT_EQ (RND_SUM::levelControl (9), 1);
    EXPECT_EQ (RND_SUM::panControl (9), 3);
    EXPECT_EQ (RND_SUM::levelControl (16), 29);
    EXPECT_EQ (RND_SUM::panControl (8), 30);

    auto& panel = makeSum();
    // Sixteen levels, sixteen pans and Silk, Texture and Stereo1 add up to 35.
    waitForSent (ClientAudio::SET_CONTROL, 35);
    pump (150);
    clearSent();
    panel.getPanKnob (9).setValue (0.75, juce::sendNotificationSync);
    const auto sent = waitForSent (ClientAudio::SET_CONTROL, 1);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0]->set_control().control_id(), 3);
    EXPECT_FLOAT_EQ (sent[0]->set_control().value(), 0.75f);
}

TEST_F (SumPanel, LayoutBounds)
{
    auto& panel = makeSum();
    const auto level = frameOf ("RND_SUM/small_knob_red_90f.png");
    // Hides the fixture's pan() within this test.
    const auto pan = frameOf ("RND_SUM/small_knob_black_90f.png");
    ASSERT_FALSE (level.isEmpty() || pan.isEmpty());

    // Channels 1 to 8 in the upper row, 9 to 16 in the lower.
    const int levelX[] { 28, 130, 233, 335, 437, 539, 641, 743, 27, 129, 231, 333, 435, 537, 639, 741 };
    const int panX[] { 70, 172, 275, 377, 479, 581, 683, 785, 69, 171, 273, 375, 477, 579, 681, 783 };
    std::vector<Place> places;

    for (int c = 1; c <= 16; ++c)
    {
        const bool upper = c <= 8;
        const auto name = "channel " + juce::String (c);
        places.push_back ({ name + " level", &panel.getLevelKnob (c), level.withPosition (levelX[c - 1], upper ? 76 : 154) });
        places.push_back ({ name + " pan", &panel.getPanKnob (c), pan.withPosition (panX[c - 1], upper ? 113 : 191) });
        // Both rows share their label columns: channels 3 and 11 both start at 15 + 102 * 2 = 219.
        places.push_back ({ name + " label", &panel.getChannelLabel (c), { 15 + 102 * ((c - 1) % 8), upper ? 30 : 241, 100, 35 } });
    }

    places.push_back ({ "Silk", boundTo (panel, "RND_SUM_1: Silk"), frameOf ("RND_SUM/rnd_5059_button_silk_3f.png").withPosition (844, 134) });
    places.push_back ({ "Texture", boundTo (panel, "RND_SUM_1: Texture"), frameOf ("RND_SUM/small_knob_white_90f.png").withPosition (894, 119) });
    places.push_back ({ "Stereo1", boundTo (panel, "RND_SUM_1: Stereo1"), frameOf ("RND_SUM/large_knob_red_90f.png").withPosition (857, 50) });
    expectPlaces (places);
}
