#include "panels/special/SslBusPlusRules.h"

#include <gtest/gtest.h>

#include <map>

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
    Recorder recorder;
    refreshModeUi (state, recorder);
    return recorder;
}
} // namespace

TEST (SslBusPlusRules, Groups)
{
    EXPECT_EQ (membersOf (Group::left).size(), 25u);    // controls 0..17 and 20..24, Dist Mode L, its label
    EXPECT_EQ (membersOf (Group::right).size(), 25u);   // controls 28..50, Dist Mode R, its label
    EXPECT_EQ (groupOf (mode), Group::none);
    EXPECT_EQ (groupOf (distL), Group::none);
    EXPECT_EQ (groupOf (ch2In), Group::common);
    EXPECT_EQ (groupOf (distPlusR), Group::extra);
    EXPECT_EQ (mirrorOf (hfDeqL), hfDeqR);
    EXPECT_EQ (mirrorOf (ch1In), ch2In);
    EXPECT_FALSE (mirrorOf (1).has_value());    // knobs are never mirrored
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
        EXPECT_TRUE (r.enabled.at (midSolo)) << m;
        EXPECT_FALSE (r.enabled.at (gSeriesL)) << m;            // LF DEQ L is off
        EXPECT_FALSE (r.enabled.at (hfFastL)) << m;             // HF DEQ L is off
    }
}

TEST (SslBusPlusRules, SingleEnablesFollowTheirSwitches)
{
    State state;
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

    for (auto w : { distMinusL, distPlusL, distMinusR, distPlusR })
        EXPECT_FALSE (r.enabled.at (w));
}
