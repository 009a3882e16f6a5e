/*
 * Checks the tape panel's rules as plain functions, with no panel built. formatCounter turns
 * seconds into counter text. evaluate takes the two meter values and a flag for having both, plus
 * whether Wind is on and enabled, and returns the actions to carry out. An action without a value
 * means no change, so some checks tell an absent value from false or empty text.
 */
#include "panels/special/TeleM15Rules.h"

#include <gtest/gtest.h>

using namespace telem15;

TEST (TeleM15Rules, CounterText)
{
    // 3725 is 1 * 3600 + 2 * 60 + 5. The hours do not wrap at a day: 90000 is 25 full hours.
    EXPECT_EQ (formatCounter (3725), "01:02:05");
    EXPECT_EQ (formatCounter (0), "00:00:00");
    EXPECT_EQ (formatCounter (90000), "25:00:00");
}

TEST (TeleM15Rules, WindStopsAndLocksNearTheStart)
{
    const auto stop = evaluate ({ 30, 2000, true }, { true, true });
    EXPECT_TRUE (stop.pressStop);
    // The value false asks for Wind to be locked; no value at all would leave it as it is.
    EXPECT_EQ (stop.enableWind, false);
    EXPECT_FALSE (stop.pressWind);

    const auto unlock = evaluate ({ 31, 2000, true }, { false, false });
    EXPECT_FALSE (unlock.pressStop);
    EXPECT_EQ (unlock.enableWind, true);

    const auto steady = evaluate ({ 500, 2000, true }, { false, true });
    EXPECT_FALSE (steady.enableWind.has_value());
}

TEST (TeleM15Rules, AutoRewindCountdown)
{
    struct Case { int p, q; bool windOn; bool pressWind; const char* countdown; };

    // The text counts q - p - 120, so 1700 - 1000 gives 580. At a difference of 720 the text is
    // empty, and below 120 Wind is pressed.
    const Case cases[]
    {
        { 1000, 1700, false, false, "Auto-rewind will occur in 580 seconds" },
        { 1000, 1120, false, false, "Auto-rewind will occur in 0 seconds" },
        { 1000, 1119, false, true, nullptr },     // the countdown keeps its text
        { 1000, 1720, false, false, "" },
        { 1000, 1119, true, false, "" },          // already winding
    };

    for (const auto& c : cases)
    {
        const auto actions = evaluate ({ c.p, c.q, true }, { c.windOn, true });
        EXPECT_EQ (actions.pressWind, c.pressWind) << c.q - c.p;

        if (c.countdown == nullptr)
            EXPECT_FALSE (actions.countdown.has_value());
        else
            EXPECT_EQ (actions.countdown, juce::String (c.countdown)) << c.q - c.p;
    }
}

TEST (TeleM15Rules, WindStopTakesPrecedence)
{
    // Nothing reported yet: p = q = 0 presses nothing and does not start a wind.
    const auto silent = evaluate ({ 0, 0, false }, { false, true });
    EXPECT_FALSE (silent.pressWind);
    EXPECT_FALSE (silent.pressStop);

    // A short tape at its start: Wind is stopped and stays stopped.
    const auto shortTape = evaluate ({ 10, 60, true }, { true, true });
    EXPECT_TRUE (shortTape.pressStop);
    EXPECT_FALSE (shortTape.pressWind);
    // The difference of 50 is below the 120 that starts a rewind, but p is still near the start,
    // which wins.
    const auto next = evaluate ({ 10, 60, true }, { false, false });
    EXPECT_FALSE (next.pressWind);
    EXPECT_FALSE (next.pressStop);

    // One reported value gives no reel length: no auto-rewind.
    EXPECT_FALSE (evaluate ({ 500, 0, false }, { false, true }).pressWind);
}
