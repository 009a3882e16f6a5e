// The idle timers, fired directly on the "Session" thread: which devices leave the rack, what is
// broadcast and sent, and how activity restarts the timers with deadlines from the session's clock.

#include "tests/rack/RackFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
class IdleTimersTest : public RackTest
{
protected:
    void fire (int timerId)
    {
        session().post ([this, timerId] { session().handleTimer (timerId); });
        ASSERT_TRUE (drain (session()));
    }

    // Free: 0 minutes per credit. Paid: 6 minutes per credit (10 credits an hour).
    void reportPrices()
    {
        report (stereoDevice, 6.0f, RESERVED);
        report (monoDevice, 6.0f);
        report (otherStereo, 0.0f);
        report (spareDevice, std::numeric_limits<float>::infinity());   // 60 / infinity is 0: free
    }
};
} // namespace

TEST_F (IdleTimersTest, TheFreeDeviceTimerRemovesFreeDevicesThenTheLoneTerminator)
{
    reportPrices();
    buildRack ({ { otherStereo, otherStereo } });
    session().restartIdleTimers();

    fire (Session::freeDeviceTimer);
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("received config") == 1; }));

    EXPECT_EQ (rack().getNumChildren(), 0);
    EXPECT_EQ (hexOf (*next (CONFIGURE)), "08 04 32 00");
    EXPECT_EQ (session().getPing()->getConnDelayMs(), 0);
    EXPECT_FALSE (session().isTimerRunning (Session::freeDeviceTimer));
}

TEST_F (IdleTimersTest, TheFreeDeviceTimerKeepsPaidAndUnknownDevices)
{
    reportPrices();
    buildRack ({ { monoDevice, otherStereo }, { otherStereo, monoDevice }, { 300, 300 }, { spareDevice, 200 } });
    session().restartIdleTimers();

    fire (Session::freeDeviceTimer);
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("received config") == 1; }));

    // Only the left device decides; a slot whose device the map does not hold stays.
    EXPECT_EQ (rackRows(), (std::vector<std::pair<int, int>> { { monoDevice, otherStereo }, { 300, 300 }, { 200, 200 } }));
    EXPECT_EQ (next (CONFIGURE)->configure().rows_size(), 2);
    EXPECT_FALSE (session().isTimerRunning (Session::freeDeviceTimer));

    // Nothing free left: nothing changes, nothing is broadcast or sent.
    studio.clearFrames();
    fire (Session::freeDeviceTimer);
    pumpMessages (200);
    EXPECT_EQ (actions.count ("received config"), 1);
    EXPECT_TRUE (studio.getFrames (CONFIGURE).empty());
    EXPECT_EQ (rack().getNumChildren(), 3);
}

TEST_F (IdleTimersTest, TheUserIdleTimerRemovesOnlyPaidUnreservedDevices)
{
    reportPrices();
    settings().setValue ("enableIdleTimeout", "yes");
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, monoDevice }, { otherStereo, otherStereo } });
    session().restartIdleTimers();
    ASSERT_TRUE (session().isTimerRunning (Session::userIdleTimer));

    fire (Session::userIdleTimer);
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("received config") == 1; }));
    pumpMessages (100);

    EXPECT_EQ (actions.count ("received config"), 1);
    EXPECT_EQ (rackRows(), (std::vector<std::pair<int, int>> { { stereoDevice, stereoDevice }, { otherStereo, otherStereo }, { 200, 200 } }));
    EXPECT_EQ (next (CONFIGURE)->configure().rows_size(), 2);
    EXPECT_FALSE (session().isTimerRunning (Session::userIdleTimer));
}

TEST_F (IdleTimersTest, WithTheIdleTimeOutOffTimerFiveRemovesNothing)
{
    reportPrices();
    settings().setValue ("enableIdleTimeout", "yes");
    buildRack ({ { monoDevice, monoDevice } });
    session().restartIdleTimers();

    // Switched off, a restart leaves timer 5 running as it was; when it fires nothing leaves.
    settings().setValue ("enableIdleTimeout", "no");
    session().restartIdleTimers();
    EXPECT_TRUE (session().isTimerRunning (Session::userIdleTimer));

    fire (Session::userIdleTimer);
    pumpMessages (200);
    EXPECT_EQ (actions.count ("received config"), 0);
    EXPECT_EQ (rack().getNumChildren(), 2);
    EXPECT_FALSE (session().isTimerRunning (Session::userIdleTimer));

    // Never started while off.
    session().restartIdleTimers();
    EXPECT_FALSE (session().isTimerRunning (Session::userIdleTimer));
    EXPECT_TRUE (session().isTimerRunning (Session::freeDeviceTimer));
}

TEST_F (IdleTimersTest, ActivitySetsBothDeadlinesFromTheClock)
{
    constexpr juce::int64 now = 1700000000000;
    session().setWallClock ([] { return now; });

    struct Case { const char* choice; int timeoutSec; };
    const Case cases[] = { { "1", 300 }, { "6", 1800 }, { "0", 900 } };

    for (const auto& c : cases)
    {
        settings().setValue ("enableIdleTimeout", "yes");
        settings().setValue ("userTimeout", c.choice);
        session().sendSetControl (stereoDevice, 0, 0.0);

        EXPECT_EQ (session().getFreeDeviceDeadlineMs(), now + 900000) << c.choice;
        EXPECT_EQ (session().getIdleDeadlineMs(), now + c.timeoutSec * 1000) << c.choice;
        EXPECT_EQ (session().getTimerInterval (Session::userIdleTimer), c.timeoutSec * 1000) << c.choice;
    }

    session().setWallClock ({});
}
