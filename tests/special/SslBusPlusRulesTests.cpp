/*
 * Checks the mode rules without building a panel. A State goes into refreshModeUi, which reports
 * to a Target, and a recording Target keeps the answers for comparison. The group and mirror
 * tables are queried directly, while the other tests set a few State fields, run a refresh and
 * read the recorded map. Those reads use at(), so a widget the refresh did not report ends the
 * test with an exception instead of passing as disabled.
 */
#include "panels/special/SslBusPlusRules.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <optional>
#include <vector>

using namespace sslbp;

namespace
{
struct Recorder : Target
{
    std::map<int, bool> enabled;
    bool solosVisible = false;
    bool redLamp = false;

    void setWidgetEnabled (int widget, bool on) override { enabled[widget] = on; }
    void setSolosVisible (bool visible) override { solosVisible = visible; }
    void setRedLamp (bool lit) override { redLamp = lit; }

    // Stops at the first member that differs. An empty group would give true, which is why the
    // Groups test pins the sizes of the left and right groups.
    bool all (Group group, bool on) const
    {
        for (auto w : membersOf (group))
            if (enabled.at (w) != on)
                return false;

        return true;
    }
};

Recorder refreshed (const State& state)
{
    // Each refresh starts with an empty recorder, so an answer left from an earlier state cannot
    // satisfy a later check.
    Recorder recorder;
    refreshModeUi (state, recorder);
    return recorder;
}
} // namespace

TEST (SslBusPlusRules, Groups)
{
    // 0..17 gives 18 and 20..24 gives 5, which with the button and label makes 25; on the right,
    // 28..50 gives 23, plus 2.
    EXPECT_EQ (membersOf (Group::left).size(), 25u);    // controls 0..17 and 20..24, Dist Mode L, its label
    EXPECT_EQ (membersOf (Group::right).size(), 25u);   // controls 28..50, Dist Mode R, its label
    EXPECT_EQ (groupOf (mode), Group::none);
    EXPECT_EQ (groupOf (distL), Group::none);
    EXPECT_EQ (groupOf (ch2In), Group::common);
    EXPECT_EQ (groupOf (distPlusR), Group::extra);
}

TEST (SslBusPlusRules, MirrorPairs)
{
    // Left switch -> its right twin in the linked modes.
    const std::map<int, int> pairs { { 18, 26 }, { 0, 48 },  { 3, 47 },  { 4, 44 },  { 8, 41 },  { 9, 42 },  { 13, 39 },
                                     { 15, 34 }, { 17, 36 }, { 20, 28 }, { 21, 29 }, { 22, 30 }, { 23, 31 }, { 24, 32 } };

    // Every other control and widget (knobs, right switches, the panel's own buttons) has none.
    std::vector<int> widgets (numControls);
    std::iota (widgets.begin(), widgets.end(), 0);

    // Walks the ids as one unbroken run, so modeButton must stay the lowest and distLabelR the
    // highest of the panel's own widgets.
    for (int w = modeButton; w <= distLabelR; ++w)
        widgets.push_back (w);

    for (auto w : widgets)
    {
        const auto twin = mirrorOf (w);
        const auto expected = pairs.find (w);

        // No right-hand number in the table is also a key: 0 gives 48, but 48 must give nothing.
        // Mirroring therefore runs from left to right only.
        if (expected == pairs.end())
            EXPECT_FALSE (twin.has_value()) << w;
        else
            EXPECT_EQ (twin, std::optional<int> (expected->second)) << w;
    }
}

TEST (SslBusPlusRules, ModeTable)
{
    for (int m = 0; m < 4; ++m)
    {
        State state;
        state.mode = m;
        const auto r = refreshed (state);
        const bool linked = m < 2;

        EXPECT_TRUE (r.enabled.at (ch1In)) << m;
        EXPECT_TRUE (r.enabled.at (modeButton)) << m;
        EXPECT_EQ (r.enabled.at (ch2In), ! linked) << m;
        EXPECT_TRUE (r.enabled.at (lowThdL)) << m;
        EXPECT_EQ (r.enabled.at (49), ! linked) << m;           // Threshhold R
        EXPECT_EQ (r.enabled.at (distModeRButton), ! linked) << m;
        EXPECT_FALSE (r.enabled.at (distPlusR)) << m;           // Dist Mode R is off
        EXPECT_EQ (r.solosVisible, m == 3) << m;
        EXPECT_EQ (r.redLamp, linked) << m;
        // Enabled in all four modes although only mode 3 shows it, since visibility is reported
        // separately through setSolosVisible.
        EXPECT_TRUE (r.enabled.at (midSolo)) << m;
        EXPECT_FALSE (r.enabled.at (gSeriesL)) << m;            // LF DEQ L is off
        EXPECT_FALSE (r.enabled.at (hfFastL)) << m;             // HF DEQ L is off
    }
}

TEST (SslBusPlusRules, SingleEnablesFollowTheirSwitches)
{
    State state;
    // Mode 2 is not linked, so the right side is live and the effect of lfDeqR can be seen.
    state.mode = 2;
    state.hfDeqL = true;
    state.hfFastAutoL = true;
    state.lfDeqR = true;
    auto r = refreshed (state);
    EXPECT_TRUE (r.enabled.at (hfBandL));
    EXPECT_TRUE (r.enabled.at (hfFastAutoL));
    EXPECT_FALSE (r.enabled.at (hfFastL));     // auto takes over
    EXPECT_TRUE (r.enabled.at (gSeriesR));
    EXPECT_TRUE (r.enabled.at (lfFastR));

    // A channel switched out takes its whole side with it; the Mode button stays.
    state.ch1In = false;
    state.ch2In = false;
    r = refreshed (state);
    EXPECT_TRUE (r.all (Group::left, false));
    EXPECT_TRUE (r.all (Group::right, false));
    EXPECT_FALSE (r.enabled.at (midSolo));
    EXPECT_FALSE (r.enabled.at (sideSolo));
    EXPECT_FALSE (r.enabled.at (distPlusL));
    EXPECT_TRUE (r.enabled.at (modeButton));
}

TEST (SslBusPlusRules, DistModeAndSolosTakeThePanelOver)
{
    State state;
    state.mode = 0;
    state.distModeL = true;
    auto r = refreshed (state);
    EXPECT_TRUE (r.enabled.at (distModeLButton));
    EXPECT_TRUE (r.enabled.at (distLabelL));
    EXPECT_TRUE (r.enabled.at (distMinusL));
    EXPECT_TRUE (r.enabled.at (distPlusL));
    EXPECT_FALSE (r.enabled.at (modeButton));
    EXPECT_FALSE (r.enabled.at (ch1In));
    EXPECT_FALSE (r.enabled.at (1));
    EXPECT_FALSE (r.enabled.at (midSolo));
    EXPECT_FALSE (r.enabled.at (sideSolo));

    // Mode 3 with Mid Solo on: solos shown, Mid Solo live, everything else dark.
    State solo;
    solo.mode = 3;
    solo.midSolo = true;
    r = refreshed (solo);
    EXPECT_TRUE (r.solosVisible);
    EXPECT_TRUE (r.enabled.at (midSolo));
    EXPECT_FALSE (r.enabled.at (sideSolo));
    EXPECT_TRUE (r.all (Group::left, false));
    EXPECT_TRUE (r.all (Group::right, false));
    EXPECT_TRUE (r.all (Group::common, false));

    // distPlusR is in Group::extra, so the three group checks above do not reach it and the step
    // buttons are checked by id.
    for (auto w : { distMinusL, distPlusL, distMinusR, distPlusR })
        EXPECT_FALSE (r.enabled.at (w));
}
