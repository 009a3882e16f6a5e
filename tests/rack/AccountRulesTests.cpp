// The account rules alone: allowances and their cascade, hourly costs, booking rows and the
// countdown warning, each from fixed inputs and a fixed "now".

#include "core/AccountRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace ClientAudio;
using namespace accountrules;

namespace
{
// The tests fill this by position, so the order of the members matters. The defaults describe a
// device with no level, price or time bank.
struct DeviceFacts
{
    int id = 1;
    const char* level = "";
    // Devices with a higher order get their turn at the allowances first.
    double allowanceOrder = 0.0;
    // Charged once, whereas reserveRate is charged per quarter of an hour.
    double reserveFee = 0.0;
    double reserveRate = 0.0;
    int freeSeconds = 0;
    bool newUserFree = false;
    float minutesPerCredit = 6.0f;   // 10 credits per hour
};

// Splits the facts as the server does: the prices go in through equip_info, while level, order,
// time bank and minutes per credit come with a status update. The device is thus filled by the
// same updateStatus that real status data would use.
EquipPtr makeDevice (const DeviceFacts& facts, std::vector<equip_res> reservations = {})
{
    equip_info info;
    info.set_equip_id (facts.id);
    // Kept apart from the equip id, so a booking row that carried the wrong id would show: device
    // 1 must appear as 101.
    info.set_schedule_id (facts.id + 100);
    // The countdown texts name the device by this.
    info.set_long_name ("Device " + std::to_string (facts.id));
    info.set_reserve_fee (facts.reserveFee);
    info.set_reserve_rate (facts.reserveRate);
    info.set_new_user_free (facts.newUserFree);
    info.set_num_meters (1);

    auto device = std::make_shared<Equip> (info, false);

    equip_status status;
    status.set_equip_id (facts.id);
    status.set_level (facts.level);
    status.set_value_9 (facts.allowanceOrder);
    status.set_free_seconds (facts.freeSeconds);
    status.set_minutes_per_credit (facts.minutesPerCredit);

    for (auto& r : reservations)
        *status.add_reservations() = r;

    device->updateStatus (status);
    return device;
}

// A device whose hourly cost (fee + 4 × rate) is the given figure.
EquipPtr hourly (int id, const char* level, double order, double cost)
{
    // The whole cost goes into the fee and the rate stays 0, so the hourly sum is the given
    // figure.
    return makeDevice ({ id, level, order, cost, 0.0 });
}

// Entries with the same level stay separate subscriptions; adding them up is left to the rules
// under test.
AccountData accountWith (std::vector<std::pair<const char*, int>> subscriptions, bool recentlyRegistered = false)
{
    AccountData account;
    account.recentlyRegistered = recentlyRegistered;

    for (auto [level, devices] : subscriptions)
    {
        SubscriptionInfo s;
        s.level = level;
        s.devices = devices;
        account.subscriptions.push_back (s);
    }

    return account;
}

// Times here are in milliseconds, unlike the seconds that getReservationCosts takes.
equip_res reservation (std::int64_t startMs, std::int64_t endMs, const std::string& email, int id = 1)
{
    equip_res r;
    r.set_start (startMs);
    r.set_end (endMs);
    r.set_email (email);
    r.set_reservation_id (id);
    return r;
}
} // namespace

TEST (AllowanceCascade, EachLevelTakesItsOwnCountThenAHigherOne)
{
    // The whole table of counts is compared afterwards, so a case also shows that no other level
    // was touched and that a refused device took nothing.
    struct Case { const char* level; Allowances before; bool covered; Allowances after; };

    const Allowances none { { "Elite", 0 }, { "Pro", 0 }, { "Essential", 0 } };
    // A device uses its own level first, then the nearest higher one that has a count left:
    // Essential goes on to Pro, then Elite. It never goes down, so a Pro device with Elite 1, Pro
    // 0 and Essential 5 takes the Elite one. A negative count is as good as none, and levels match
    // by exact case.
    const Case cases[] = {
        { "Elite", { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 1 } }, true, { { "Elite", 0 }, { "Pro", 1 }, { "Essential", 1 } } },
        { "Elite", { { "Elite", 0 }, { "Pro", 3 }, { "Essential", 3 } }, false, { { "Elite", 0 }, { "Pro", 3 }, { "Essential", 3 } } },
        { "Pro", { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 0 } }, true, { { "Elite", 1 }, { "Pro", 0 }, { "Essential", 0 } } },
        { "Pro", { { "Elite", 1 }, { "Pro", 0 }, { "Essential", 5 } }, true, { { "Elite", 0 }, { "Pro", 0 }, { "Essential", 5 } } },
        { "Essential", { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 1 } }, true, { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 0 } } },
        { "Essential", { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 0 } }, true, { { "Elite", 1 }, { "Pro", 0 }, { "Essential", 0 } } },
        { "Essential", { { "Elite", 1 }, { "Pro", 0 }, { "Essential", 0 } }, true, none },
        { "Essential", { { "Elite", 0 }, { "Pro", -2 }, { "Essential", 0 } }, false, { { "Elite", 0 }, { "Pro", -2 }, { "Essential", 0 } } },
        { "pro", { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 1 } }, false, { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 1 } } },
        { "", { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 1 } }, false, { { "Elite", 1 }, { "Pro", 1 }, { "Essential", 1 } } },
    };

    for (const auto& c : cases)
    {
        // A copy, because takeAllowance changes the counts in place.
        auto allowances = c.before;
        EXPECT_EQ (takeAllowance (allowances, c.level), c.covered) << c.level;
        EXPECT_EQ (allowances, c.after) << c.level;
    }

    // Subscriptions add up by level; an empty level adds nothing, an unknown one its own entry.
    const auto built = buildAllowances (accountWith ({ { "Pro", 2 }, { "Pro", 1 }, { "", 7 }, { "Gold", 4 } }).subscriptions);
    EXPECT_EQ (built, (Allowances { { "Elite", 0 }, { "Essential", 0 }, { "Gold", 4 }, { "Pro", 3 } }));
}

TEST (ChainCost, DevicesTakeAllowancesInTheirOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, int>> subscriptions;
        std::vector<EquipPtr> devices;
        float expected;
    };

    // In the first case the Elite device goes first by order 3.0, finds no Elite count and costs
    // 30. The Pro device takes one Pro count and the Essential, having none of its own, the other.
    // In the second, order 5.0 goes before 1.0 and takes the Elite count, leaving 12. The third
    // adds 1.5 + 4 × 2.25 + 4 = 14.5.
    const Case cases[] = {
        { "Pro for 2: the Elite device is charged, the Pro and the Essential take the Pro counts",
          { { "Pro", 2 } },
          { hourly (1, "Essential", 1.0, 10.0), hourly (2, "Pro", 2.0, 20.0), hourly (3, "Elite", 3.0, 30.0) },
          30.0f },
        { "Elite for 1: the first Essential by order is covered, the second charged",
          { { "Elite", 1 } },
          { hourly (1, "Essential", 1.0, 12.0), hourly (2, "Essential", 5.0, 10.0) },
          12.0f },
        { "no subscription: everything is charged, fee plus four quarters",
          {},
          { makeDevice ({ 1, "Pro", 0.0, 1.5, 2.25 }), hourly (2, "", 0.0, 4.0) },
          1.5f + 9.0f + 4.0f },
        { "an unknown or empty level is never covered", { { "Gold", 5 }, { "Elite", 0 } },
          { hourly (1, "Gold", 0.0, 3.0), hourly (2, "elite", 0.0, 4.0) }, 7.0f },
        { "no devices", { { "Pro", 1 } }, {}, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (getChainCost (c.devices, accountWith (c.subscriptions)), c.expected) << c.what;
}

TEST (ChainCost, TimeBankAndNewUserDevicesAreFreeAndLeaveTheAllowancesAlone)
{
    // A time bank pays for the first Pro device; the Pro count stays for the second.
    const auto banked = makeDevice ({ 1, "Pro", 9.0, 20.0, 0.0, 1 });
    const auto other = hourly (2, "Pro", 1.0, 20.0);
    EXPECT_FLOAT_EQ (getChainCost ({ banked, other }, accountWith ({ { "Pro", 1 } })), 0.0f);
    EXPECT_FLOAT_EQ (getChainCost ({ banked }, accountWith ({})), 0.0f);

    // A new user's free device costs a recently registered account nothing, others its price.
    const auto newUser = makeDevice ({ 3, "Elite", 9.0, 30.0, 0.0, 0, true });
    EXPECT_FLOAT_EQ (getChainCost ({ newUser, other }, accountWith ({ { "Elite", 1 } }, true)), 0.0f);
    EXPECT_FLOAT_EQ (getChainCost ({ newUser }, accountWith ({}, false)), 30.0f);

    // A NaN order from the server neither breaks the sort nor changes the sum.
    const auto odd = makeDevice ({ 4, "Pro", std::numeric_limits<double>::quiet_NaN(), 5.0, 0.0 });
    EXPECT_FLOAT_EQ (getChainCost ({ odd, hourly (5, "Pro", 1.0, 7.0), odd }, accountWith ({ { "Pro", 1 } })), 10.0f);
}

TEST (ReservationCosts, RowsByOrderWithQuartersTimeBankAndAllowances)
{
    constexpr std::int64_t start = 1700000000;
    const auto account = accountWith ({});
    const auto priced = makeDevice ({ 1, "Pro", 1.0, 2.0, 3.0 });   // fee 2, 3 per quarter

    struct Case { std::int64_t length; float cost; };
    // Only full quarters of 900 s count, on top of the fee. 1799 s holds one, 2 + 3 = 5; 1800 s
    // holds two, 2 + 6 = 8; 899 s holds none and costs the fee alone; 3600 s gives 2 + 12 = 14.
    const Case quarters[] = { { 1799, 5.0f }, { 1800, 8.0f }, { 899, 2.0f }, { 3600, 14.0f } };

    for (const auto& c : quarters)
    {
        const auto rows = getReservationCosts ({ priced }, {}, account, start, start + c.length);
        ASSERT_EQ (rows.size(), 1u);
        EXPECT_FLOAT_EQ (rows[0].cost, c.cost) << c.length;
        EXPECT_EQ (rows[0].freeSeconds, 0);
        EXPECT_EQ (rows[0].scheduleId, 101);
        EXPECT_EQ (rows[0].start, start);
        EXPECT_EQ (rows[0].end, start + c.length);
    }

    // The time bank pays only when it holds more than the whole length.
    const auto banked = makeDevice ({ 2, "Pro", 1.0, 2.0, 3.0, 3600 });
    auto rows = getReservationCosts ({ banked }, {}, account, start, start + 3600);
    EXPECT_FLOAT_EQ (rows.at (0).cost, 14.0f);
    EXPECT_EQ (rows.at (0).freeSeconds, 0);

    // One second more than the booking covers it. The row then reports the 3600 seconds used, not
    // the 3601 held.
    const auto richer = makeDevice ({ 3, "Pro", 1.0, 2.0, 3.0, 3601 });
    rows = getReservationCosts ({ richer }, {}, account, start, start + 3600);
    EXPECT_FLOAT_EQ (rows.at (0).cost, 0.0f);
    EXPECT_EQ (rows.at (0).freeSeconds, 3600);

    // With a covering subscription the booking takes the count, before the time bank.
    rows = getReservationCosts ({ richer, priced }, {}, accountWith ({ { "Pro", 1 } }), start, start + 3600);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].freeSeconds + rows[1].freeSeconds, 0) << "one covered by the count";
    EXPECT_FLOAT_EQ (rows[0].cost + rows[1].cost, 14.0f) << "the other charged";

    // Rows come in allowance order; a new user's free device gets none.
    const auto first = makeDevice ({ 4, "Essential", 7.0, 1.0, 0.0 });
    const auto newUser = makeDevice ({ 5, "Essential", 9.0, 1.0, 0.0, 0, true });
    rows = getReservationCosts ({ priced, newUser, first }, {}, accountWith ({}, true), start, start + 900);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].scheduleId, 104);
    EXPECT_EQ (rows[1].scheduleId, 101);

    // Devices already held affect the allowances but get no rows of their own.
    EXPECT_TRUE (getReservationCosts ({}, { priced }, account, start, start + 900).empty());
}

TEST (ReservationCosts, ADeviceAlreadyHeldUsesUpTheAllowanceFirst)
{
    constexpr std::int64_t start = 1700000000;
    const auto held = makeDevice ({ 1, "Pro", 1.0, 5.0, 0.0 });
    const auto wanted = makeDevice ({ 2, "Pro", 1.0, 5.0, 0.0 });
    const auto account = accountWith ({ { "Pro", 1 } });

    // The same booking twice: alone, the device takes the single Pro count and costs nothing; with
    // another Pro device held, the count is gone and the fee of 5 is due.
    EXPECT_FLOAT_EQ (getReservationCosts ({ wanted }, {}, account, start, start + 900).at (0).cost, 0.0f);
    EXPECT_FLOAT_EQ (getReservationCosts ({ wanted }, { held }, account, start, start + 900).at (0).cost, 5.0f);

    // A held new-user device of a recently registered account uses nothing up.
    const auto heldFree = makeDevice ({ 3, "Pro", 1.0, 5.0, 0.0, 0, true });
    // The account must be marked as recently registered, since that is what makes the held device
    // free and leaves the Pro count to the wanted one.
    EXPECT_FLOAT_EQ (getReservationCosts ({ wanted }, { heldFree }, accountWith ({ { "Pro", 1 } }, true), start, start + 900)
                         .at (0).cost, 0.0f);
}

TEST (CountdownText, ReservationsIdleTimersAndCredits)
{
    constexpr std::int64_t now = 1700000000000;
    const std::string me = "player@example.com", other = "someone@example.com";

    // 545000 ms is 9 minutes and 5 seconds, shown as 09:05.
    const auto upcoming = makeDevice ({ 1 }, { reservation (now + 545000, now + 4000000, other) });
    const auto ending = makeDevice ({ 2 }, { reservation (now - 60000, now + 300000, me) });
    // The user's own booking ends sooner, in 2:00, yet the other account's start in 8:20 is what
    // must be shown.
    const auto both = makeDevice ({ 3 }, { reservation (now - 1000, now + 120000, me, 1),
                                           reservation (now + 500000, now + 900000, other, 2) });
    const auto mine = makeDevice ({ 4 }, { reservation (now + 60000, now + 4000000, me) });
    // Exactly ten minutes away, to fix the limit as strictly below.
    const auto atTen = makeDevice ({ 5 }, { reservation (now + 600000, now + 4000000, other) });
    const auto past = makeDevice ({ 6 }, { reservation (now - 9000000, now - 1, other) });
    const auto paid = makeDevice ({ 7 });
    // Zero minutes per credit marks a device that costs nothing to use, which puts it on the
    // free-device timer instead of the idle one.
    const auto free = makeDevice ({ 8, "", 0.0, 0.0, 0.0, 0, false, 0.0f });

    struct Case
    {
        const char* what;
        std::vector<EquipPtr> devices;
        // Empty means that the timer is not running, which differs from a deadline that has
        // passed.
        std::optional<std::int64_t> idleIn, freeIn;   // ms from now
        float credits, perHour;
        juce::String expected;
    };

    // Timer limits are strict and seconds are rounded down: 179999 ms gives 02:59 and 180000 ms
    // gives no text. Credits last credits / perHour hours, so 1.0 at 15 per hour is 4 minutes and
    // 1.25 is 5, already too long for a warning. The huge debt must be held at zero before it
    // becomes a whole number of seconds, as it would not fit one.
    const Case cases[] = {
        { "another account's booking in 9:05", { upcoming }, {}, {}, 100.0f, 1.0f, "Device 1: upcoming reservation, device removal: 09:05" },
        { "the user's own booking ends in 5:00", { ending }, {}, {}, 100.0f, 1.0f, "Device 2: reservation ending, remaining: 05:00" },
        { "an upcoming booking before an ending one", { both }, {}, {}, 100.0f, 1.0f, "Device 3: upcoming reservation, device removal: 08:20" },
        { "the user's own upcoming booking warns of nothing", { mine }, {}, {}, 100.0f, 1.0f, "" },
        { "ten minutes is not yet a warning", { atTen }, {}, {}, 100.0f, 1.0f, "" },
        { "past bookings warn of nothing", { past }, {}, {}, 100.0f, 1.0f, "" },
        { "a paid device's idle time-out in 2:59", { paid }, 179999, {}, 100.0f, 1.0f, "Device 7: idle, device removal: 02:59" },
        { "three minutes is not yet a warning", { paid }, 180000, {}, 100.0f, 1.0f, "" },
        { "no idle time-out running: no idle warning", { paid }, {}, 1000, 100.0f, 1.0f, "" },
        { "a free device follows the free-device timer", { free }, 1000, 100000, 100.0f, 1.0f, "Device 8: idle, device removal: 01:40" },
        { "a timer past its deadline shows zero", { paid }, -5000, {}, 100.0f, 1.0f, "Device 7: idle, device removal: 00:00" },
        { "the first device examined wins", { paid, upcoming }, 1000, {}, 100.0f, 1.0f, "Device 7: idle, device removal: 00:01" },
        { "credits for four minutes", { paid }, {}, {}, 1.0f, 15.0f, "Low credits, device removal: 04:00" },
        { "a device's warning comes before the credits'", { ending }, {}, {}, 1.0f, 15.0f, "Device 2: reservation ending, remaining: 05:00" },
        { "five minutes of credits is no warning", {}, {}, {}, 1.25f, 15.0f, "" },
        { "nothing spent per hour: no credit warning", {}, {}, {}, 0.0f, 0.0f, "" },
        { "no credits left", {}, {}, {}, 0.0f, 15.0f, "Low credits, device removal: 00:00" },
        { "a debt shows zero", {}, {}, {}, -1.0e30f, 15.0f, "Low credits, device removal: 00:00" },
        { "no number of credits: no warning", {}, {}, {}, std::numeric_limits<float>::quiet_NaN(), 15.0f, "" },
    };

    for (const auto& c : cases)
    {
        CountdownInputs inputs;
        inputs.rackDevices = c.devices;
        inputs.email = me;
        inputs.nowMs = now;

        // The table gives times relative to now, but the rules take absolute deadlines. Without a
        // value the input stays as constructed, with no timer.
        if (c.idleIn)
            inputs.idleDeadlineMs = now + *c.idleIn;

        if (c.freeIn)
            inputs.freeDeadlineMs = now + *c.freeIn;

        inputs.credits = c.credits;
        inputs.creditsPerHour = c.perHour;
        EXPECT_EQ (getRemovalCountdownText (inputs), c.expected) << c.what;
    }
}

// A STATUS_RSP may change a device's order while a cost is being worked out: the sort reads every
// order once, so the devices whose orders stay put always come out in their order.
TEST (AllowanceOrder, ASortStaysOrderedWhileAnOrderChanges)
{
    // Orders 10 to 480 in rising sequence, the reverse of what the sort must produce, so it has
    // real work to do.
    std::vector<EquipPtr> devices;

    for (int id = 1; id <= 48; ++id)
        devices.push_back (hourly (id, "Pro", (double) (id * 10), 1.0));

    const auto moving = hourly (99, "Pro", 0.0, 1.0);
    devices.insert (devices.begin() + 24, moving);

    std::atomic<bool> stop { false };
    // Both values lie outside the other devices' range, so the moving device belongs alternately
    // first and last. A comparison that read the order afresh each time could contradict itself
    // within one sort and misplace its neighbours.
    std::thread changer ([&]
    {
        for (bool high = false; ! stop; high = ! high)
            moving->allowanceOrder = high ? 1000.0 : -1000.0;
    });

    int outOfOrder = 0;

    // Many runs, because a change has to fall within a sort to matter; the loop ends at the first
    // run that goes wrong.
    for (int run = 0; run < 3000 && outOfOrder == 0; ++run)
    {
        // Copies the pointers only, so every run starts from the same unsorted list while sharing
        // the device that changes.
        auto sorted = devices;
        sortByAllowanceOrder (sorted);

        // Orders must fall from here on, so infinity lets the first device pass whatever its
        // order.
        double last = std::numeric_limits<double>::infinity();

        for (const auto& device : sorted)
        {
            // Its right place depends on the value the sort happened to read, so only the devices
            // around it can be judged.
            if (device == moving)
                continue;

            const auto order = device->allowanceOrder.load();
            outOfOrder += order > last ? 1 : 0;
            last = order;
        }
    }

    // The thread must be joined before the test returns: destroying a joinable std::thread ends
    // the program, and the lambda refers to locals of this test.
    stop = true;
    changer.join();
    EXPECT_EQ (outOfOrder, 0);
}
