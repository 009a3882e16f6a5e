/*
 * Works out from subscriptions and device records what a chain or booking costs, and which removal
 * warning is due. Both cost functions follow one path: drop null devices, turn the subscriptions
 * into counts per level, sort the devices by allowance order, then let each draw on the counts
 * until they run out. The sort therefore decides which devices are covered and which are paid for.
 * The countdown text is separate and compares reservations, timers and credits with fixed limits.
 */
#include "core/AccountRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace accountrules
{
namespace
{
const juce::String elite ("Elite"), pro ("Pro"), essential ("Essential");

// Lies above every warning limit, so a value left at it never triggers a warning.
constexpr std::int64_t noneSeconds = 86400;      // one day stands for "none"
constexpr std::int64_t reservationWarningSeconds = 600;
constexpr std::int64_t idleWarningSeconds = 180;
constexpr float creditsWarningSeconds = 300.0f;

bool isNewUserFree (const Equip& device, const AccountData& account) noexcept
{
    return device.newUserFree && account.recentlyRegistered;
}

bool takeFrom (Allowances& allowances, const juce::String& level)
{
    // Looked up with find, as operator[] would insert a missing level. Zero and negative counts
    // both refuse.
    auto entry = allowances.find (level);

    if (entry == allowances.end() || entry->second <= 0)
        return false;

    --entry->second;
    return true;
}

void dropEmpty (std::vector<EquipPtr>& devices)
{
    devices.erase (std::remove (devices.begin(), devices.end(), nullptr), devices.end());
}
} // namespace

Allowances buildAllowances (const std::vector<SubscriptionInfo>& subscriptions)
{
    Allowances allowances { { elite, 0 }, { pro, 0 }, { essential, 0 } };

    // Subscriptions of one level add up: Pro with 2 and Pro with 3 devices allow 5. Another level
    // text gets its own entry, which takeAllowance never draws on.
    for (const auto& subscription : subscriptions)
        if (subscription.level.isNotEmpty())
            allowances[subscription.level] += subscription.devices;

    return allowances;
}

bool takeAllowance (Allowances& allowances, const juce::String& level)
{
    if (level == elite)
        return takeFrom (allowances, elite);

    if (level == pro)
        return takeFrom (allowances, pro) || takeFrom (allowances, elite);

    // The short-circuit stops at the first level that has a count, so one device uses up one count
    // at most. With only Elite 1 left, an Essential device takes that one.
    if (level == essential)
        return takeFrom (allowances, essential) || takeFrom (allowances, pro) || takeFrom (allowances, elite);

    return false;
}

// Entries must not be null, as each is dereferenced; the callers run dropEmpty first.
void sortByAllowanceOrder (std::vector<EquipPtr>& devices)
{
    // The order comes from the server and may change (a STATUS_RSP) while the sort runs: each key
    // is read once, before sorting, so every comparison sees the same values. A NaN must not
    // break the sort's ordering either.
    std::vector<std::pair<double, EquipPtr>> keyed;
    keyed.reserve (devices.size());

    for (auto& device : devices)
    {
        const auto order = device->allowanceOrder.load();
        keyed.emplace_back (std::isnan (order) ? -std::numeric_limits<double>::infinity() : order, std::move (device));
    }

    // Stable, so devices with equal orders keep the caller's order and the same ones stay covered.
    std::stable_sort (keyed.begin(), keyed.end(),
                      [] (const auto& a, const auto& b) { return a.first > b.first; });

    for (size_t i = 0; i < keyed.size(); ++i)
        devices[i] = std::move (keyed[i].second);
}

bool isFree (const Equip& device) noexcept
{
    // Loaded once, so both tests see the same value. An infinite value is free through the second
    // test, as 60 / infinity is 0.
    const float perCredit = device.minutesPerCredit.load();
    return perCredit == 0.0f || 60.0f / perCredit == 0.0f;
}

float getChainCost (std::vector<EquipPtr> devices, const AccountData& account)
{
    dropEmpty (devices);
    auto allowances = buildAllowances (account.subscriptions);
    sortByAllowanceOrder (devices);

    float sum = 0.0f;

    for (const auto& device : devices)
    {
        // Tested before the allowances, so a device that is free anyway leaves its count to a
        // later one. With Pro 1 and two Pro devices costing 5 and 3, the first in order is covered
        // and the sum is 3.
        if (isNewUserFree (*device, account) || device->freeSeconds.load() >= 1)
            continue;

        if (takeAllowance (allowances, device->getLevel()))
            continue;

        sum += (float) device->getHourlyCost();
    }

    return sum;
}

std::vector<ReservationCost> getReservationCosts (std::vector<EquipPtr> requested, std::vector<EquipPtr> held,
                                                  const AccountData& account, std::int64_t start, std::int64_t end)
{
    dropEmpty (requested);
    dropEmpty (held);
    auto allowances = buildAllowances (account.subscriptions);

    sortByAllowanceOrder (held);

    // The result is ignored: a held device only lowers what is left for the requested ones, so
    // this loop must come before theirs.
    for (const auto& device : held)
        if (! isNewUserFree (*device, account))
            takeAllowance (allowances, device->getLevel());

    sortByAllowanceOrder (requested);

    const auto length = end - start;
    // Whole quarter hours only, by integer division: 5400 s give 6, and so do 6000 s.
    const auto quarters = length / 900;
    std::vector<ReservationCost> rows;

    for (const auto& device : requested)
    {
        // Such a device gets no row, so the result can be shorter than the request; rows are told
        // apart by scheduleId.
        if (isNewUserFree (*device, account))
            continue;

        ReservationCost row;
        row.scheduleId = device->scheduleId;
        row.start = start;
        row.end = end;

        // Unlike in getChainCost, the allowance comes before the free seconds. Those cover a
        // booking only when they exceed its length; an equal number still pays.
        if (takeAllowance (allowances, device->getLevel()))
        {
            row.cost = 0.0f;
            row.freeSeconds = 0;
        }
        else if (device->freeSeconds.load() > length)
        {
            // freeSeconds is 32-bit, so a length below it fits.
            row.cost = 0.0f;
            row.freeSeconds = (std::int32_t) length;
        }
        else
        {
            // At a rate of 2 and a fee of 1, 90 minutes cost 6 * 2 + 1 = 13.
            row.cost = (float) ((double) quarters * device->reserveRate + device->reserveFee);
            row.freeSeconds = 0;
        }

        rows.push_back (row);
    }

    return rows;
}

juce::String formatMinutesSeconds (std::int64_t seconds)
{
    // Minutes are not carried into hours: 125 s give 02:05 and 6000 s give 100:00.
    return juce::String::formatted ("%02d:%02d", (int) (seconds / 60), (int) (seconds % 60));
}

// The first device in rack order with a warning decides the text, even if a later one leaves
// sooner. Credits are looked at only when no device has one.
juce::String getRemovalCountdownText (const CountdownInputs& in)
{
    for (const auto& device : in.rackDevices)
    {
        if (device == nullptr)
            continue;

        std::int64_t upcoming = noneSeconds, ending = noneSeconds, idle = noneSeconds;

        for (const auto& reservation : device->getReservations())
        {
            // Another account's booking takes the device away when it starts.
            if (reservation.start > in.nowMs && reservation.email != in.email)
                upcoming = std::min (upcoming, (reservation.start - in.nowMs) / 1000);

            if (reservation.end > in.nowMs)
                ending = std::min (ending, (reservation.end - in.nowMs) / 1000);
        }

        // A paid device leaves with the user's idle time-out, a free one with the free-device timer.
        const auto& deadline = isFree (*device) ? in.freeDeadlineMs : in.idleDeadlineMs;

        // Without a deadline, idle stays at one day and gives no warning.
        if (deadline.has_value())
            idle = std::max<std::int64_t> (0, (*deadline - in.nowMs) / 1000);   // a timer about to fire shows 00:00

        // Milliseconds were cut to whole seconds: a start 599,500 ms away counts as 599 and shows
        // 09:59, while 600 shows nothing.
        if (upcoming < reservationWarningSeconds)
            return device->displayName + ": upcoming reservation, device removal: " + formatMinutesSeconds (upcoming);

        if (ending < reservationWarningSeconds)
            return device->displayName + ": reservation ending, remaining: " + formatMinutesSeconds (ending);

        if (idle < idleWarningSeconds)
            return device->displayName + ": idle, device removal: " + formatMinutesSeconds (idle);
    }

    // Also keeps the division below from a zero rate. 2 credits at 60 per hour last 120 s, shown
    // as 02:00.
    if (in.creditsPerHour > 0.0f)
    {
        const float seconds = in.credits / in.creditsPerHour * 3600.0f;

        // Compared before it becomes an integer: a huge or NaN value gives no warning.
        if (seconds < creditsWarningSeconds)
            return "Low credits, device removal: " + formatMinutesSeconds ((int) std::max (0.0f, seconds));
    }

    return {};
}
} // namespace accountrules
