// The account rules through the session: the live rack in the costs, held bookings found in the
// device map, the booking and cancel messages, and the countdown on the session's own clock.

#include "tests/rack/RackFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
constexpr juce::int64 now = 1700000000000;   // ms since 1970

equip_res booking (juce::int64 startMs, juce::int64 endMs, const std::string& email, int id = 1)
{
    equip_res r;
    r.set_start (startMs);
    r.set_end (endMs);
    r.set_email (email);
    r.set_reservation_id (id);
    return r;
}

class AccountTest : public RackTest
{
protected:
    void SetUp() override
    {
        RackTest::SetUp();
        session().setWallClock ([] { return now; });
    }

    void TearDown() override
    {
        session().setWallClock ({});
        RackTest::TearDown();
    }

    EquipList devices (std::initializer_list<int> ids)
    {
        EquipList list;
        for (int id : ids)
            list.push_back (session().getEquip (id));
        return list;
    }
};
} // namespace

TEST_F (AccountTest, TheRackCostAddsTheRacksDevices)
{
    // The fixture's devices carry no fee or rate: give them prices through a fresh grant.
    auto priced = [] (int id, const char* instance, const char* model, double fee)
    {
        auto info = device (id, instance, model, "Priced");
        info.set_reserve_fee (fee);
        return info;
    };

    studio.grantConnections ({ priced (stereoDevice, "AD_HAM2_1", "AD_HAM2", 10.0), priced (monoDevice, "API_5500_1", "API_5500", 20.0),
                               priced (otherStereo, "ALT_RS124_1", "ALT_RS124", 40.0) });
    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (connect());

    EXPECT_FLOAT_EQ (session().getChainCost (devices ({ stereoDevice, monoDevice })), 30.0f);
    EXPECT_FLOAT_EQ (session().getRackCost (devices ({ stereoDevice })), 10.0f);

    // A dual-mono slot counts both devices, a slot of one device once, unknown ids none; a
    // device both passed and in the rack counts twice.
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, otherStereo }, { 300, 301 } });
    EXPECT_FLOAT_EQ (session().getRackCost ({}), 70.0f);
    EXPECT_FLOAT_EQ (session().getRackCost (devices ({ stereoDevice })), 80.0f);
    EXPECT_FLOAT_EQ (session().getChainCost ({}), 0.0f);
}

TEST_F (AccountTest, BookingsHeldInTheSpanUseTheAllowanceAndTheMessagesCarryTheRows)
{
    // The account's one Pro device (from the fixture's sign-in: "Pro", 3 devices) is not enough
    // here: give the held devices and the requested one the Pro level.
    const juce::int64 start = now / 1000 + 3600, end = start + 1799;

    auto status = makeMessage<STATUS_RSP> ([&] (msg_status_rsp& rsp)
    {
        for (int id : { stereoDevice, monoDevice, otherStereo, spareDevice })
        {
            auto& d = *rsp.add_equip_status();
            d.set_equip_id (id);
            d.set_level ("Pro");
        }

        // Held by the user and overlapping the span at its very edges (ms against seconds).
        *rsp.mutable_equip_status (0)->add_reservations() = booking (end * 1000, end * 1000 + 5000, email);
        *rsp.mutable_equip_status (1)->add_reservations() = booking (start * 1000 - 5000, start * 1000, email);
        *rsp.mutable_equip_status (2)->add_reservations() = booking (start * 1000 - 5000, end * 1000, email);
        // Another account's, and the user's outside the span: neither counts.
        *rsp.mutable_equip_status (3)->add_reservations() = booking (start * 1000, end * 1000, "other@example.com");
    });
    ASSERT_TRUE (dispatch (session(), status));

    auto rows = session().getReservationCosts (devices ({ spareDevice }), start, end);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].freeSeconds, 0);
    EXPECT_EQ (rows[0].start, start);
    EXPECT_EQ (rows[0].end, end);
    EXPECT_FLOAT_EQ (rows[0].cost, 0.0f) << "reserve fee and rate are 0: one quarter of nothing";

    // Three held Pro devices use the three Pro counts: a further one is charged, not covered.
    // The fixture's devices cost nothing, so look at which rule applied through a time bank.
    ASSERT_TRUE (dispatch (session(), makeMessage<STATUS_RSP> ([&] (msg_status_rsp& rsp)
    {
        auto copy = status->status_rsp();
        copy.mutable_equip_status (3)->set_free_seconds (100000);
        rsp = copy;
    })));

    rows = session().getReservationCosts (devices ({ spareDevice }), start, end);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].freeSeconds, 1799) << "no count left: the time bank pays";

    rows = session().getReservationCosts (devices ({ spareDevice }), start + 7200, end + 7200);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].freeSeconds, 0) << "nothing held then: a count covers it";

    // The booking and the cancel go out whatever the rows say.
    rows.push_back ({ 77, 1, 2, 1.5f, 30 });
    session().sendCalendarInfo ("player@example.com", juce::String::fromUTF8 ("Europe/Z\xc3\xbcrich"), rows);
    const auto& calendar = next (CALENDAR_INFO)->calendar_info();
    ASSERT_EQ (calendar.reservations_size(), 2);
    EXPECT_EQ (calendar.reservations (1).schedule_id(), 77);
    EXPECT_EQ (calendar.reservations (1).start(), 1);
    EXPECT_EQ (calendar.reservations (1).end(), 2);
    EXPECT_EQ (calendar.reservations (1).cost(), 1.5);
    EXPECT_EQ (calendar.reservations (1).free_seconds(), 30);
    EXPECT_EQ (calendar.reservations (1).tz(), "Europe/Z\xc3\xbcrich");
    EXPECT_EQ (calendar.reservations (0).email(), "player@example.com");

    session().sendReservationCancel (3, 116, -3600, 1700000000, "player@example.com");
    const auto& cancel = next (RESERVATION_CANCEL)->reservation_cancel();
    EXPECT_EQ (cancel.reservation_id(), 3);
    EXPECT_EQ (cancel.schedule_id(), 116);
    EXPECT_EQ (cancel.start(), -3600);
    EXPECT_EQ (cancel.end(), 1700000000);
    EXPECT_EQ (cancel.email(), "player@example.com");
}

TEST_F (AccountTest, TheCountdownReadsTheRackTheTimersAndTheCredits)
{
    settings().setValue ("enableIdleTimeout", "yes");
    settings().setValue ("userTimeout", "1");   // 300 s

    // A paid device in the rack; the user's activity starts the idle time-out now.
    report (monoDevice, 6.0f);
    buildRack ({ { monoDevice, monoDevice } });
    session().sendSetControl (monoDevice, 0, 0.0);
    EXPECT_EQ (session().getRemovalCountdownText(), "");

    session().setWallClock ([] { return now + 121000; });
    EXPECT_EQ (session().getRemovalCountdownText(), "Mono Nine: idle, device removal: 02:59");

    // Without the idle time-out running there is no idle warning.
    session().stopTimer (Session::userIdleTimer);
    EXPECT_EQ (session().getRemovalCountdownText(), "");

    // Another account's booking on the rack device, 9:05 from now.
    session().setWallClock ([] { return now; });
    report (monoDevice, 6.0f, NOT_RESERVED, { booking (now + 545000, now + 9000000, "other@example.com") });
    EXPECT_EQ (session().getRemovalCountdownText(), "Mono Nine: upcoming reservation, device removal: 09:05");

    // A device only in the terminator's place or outside the rack is not looked at.
    buildRack ({});
    EXPECT_EQ (session().getRemovalCountdownText(), "");

    // Credits for four minutes of the current use.
    report (monoDevice, 6.0f, NOT_RESERVED, {}, 1.0f, 15.0f);
    EXPECT_EQ (session().getRemovalCountdownText(), "Low credits, device removal: 04:00");
    report (monoDevice, 6.0f, NOT_RESERVED, {}, 1.0f, 0.0f);
    EXPECT_EQ (session().getRemovalCountdownText(), "");
}
