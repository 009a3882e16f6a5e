// The account's rules as the pages show them: costs per hour of a chain and of the rack, the
// rows of a booking, the booking and cancel messages, and the countdown warning. The rules
// themselves are in AccountRules.cpp; this gathers their inputs from the session.

#include "core/Session.h"

#include "Common/Envelope.h"
#include "core/AccountRules.h"

#include <limits>
#include <set>

using namespace ClientAudio;

namespace
{
// Seconds to milliseconds without overflow.
juce::int64 toMilliseconds (juce::int64 seconds)
{
    // The division rounds down to 9223372036854775, the largest number of seconds whose product
    // with 1000 still fits; anything beyond it on either side is pinned to the end of the range.
    constexpr auto limit = std::numeric_limits<juce::int64>::max() / 1000;
    return seconds > limit ? std::numeric_limits<juce::int64>::max()
         : seconds < -limit ? std::numeric_limits<juce::int64>::min()
                            : seconds * 1000;
}

std::string toUtf8 (const juce::String& text)
{
    return text.toStdString();
}
} // namespace

// Walks the slots in order, left before right, so the list follows the rack. Ids for which
// getEquip gives nothing are left out, so the result can be shorter than the rack.
EquipList Session::getRackDevices (bool withTerminator, bool eachOnce) const
{
    const auto slots = rackMirror.getSlots();
    // The size is unsigned: without the empty check, 0 - 1 would wrap to a huge count and the loop
    // would read past the end.
    const auto count = withTerminator ? slots.size() : (slots.empty() ? 0 : slots.size() - 1);

    EquipList devices;
    std::set<int> seen;

    const auto add = [&] (int id)
    {
        // The set is filled only when eachOnce is set; otherwise the test stops at the flag and
        // repeats pass through.
        if (eachOnce && ! seen.insert (id).second)
            return;

        if (auto device = getEquip (id))
            devices.push_back (device);
    };

    for (size_t i = 0; i < count; ++i)
    {
        const auto& slot = slots[i];

        if (slot.left != equips::noDevice)
            add (slot.left);

        // The same id on both sides counts once for the slot, even without eachOnce: left 7, right
        // 7 adds 7 once, but another slot holding 7 adds it again.
        if (slot.right != equips::noDevice && slot.right != slot.left)
            add (slot.right);
    }

    return devices;
}

float Session::getChainCost (const EquipList& devices) const
{
    return accountrules::getChainCost (devices, getAccountData());
}

// Prices the given devices and the whole rack, last slot included, as one list. Nothing is merged
// here: a device in both is passed on twice.
float Session::getRackCost (const EquipList& devices) const
{
    auto all = devices;
    const auto rack = getRackDevices (true, false);
    all.insert (all.end(), rack.begin(), rack.end());
    return accountrules::getChainCost (std::move (all), getAccountData());
}

std::vector<ReservationCost> Session::getReservationCosts (const EquipList& devices, juce::int64 start, juce::int64 end) const
{
    const auto email = settings.getValue ("email");
    const auto spanStartMs = toMilliseconds (start), spanEndMs = toMilliseconds (end);

    // The devices the user already holds in the span, in id order.
    EquipList held;

    for (const auto& [id, device] : getEquipMap())
    {
        for (const auto& reservation : device->getReservations())
        {
            // Reservation times are compared in milliseconds, and both ends are inclusive: for a
            // span of 100 to 200 seconds, a reservation ending exactly at 100000 still counts.
            if (reservation.email == email && reservation.start <= spanEndMs && reservation.end >= spanStartMs)
            {
                held.push_back (device);
                // One matching reservation is enough; going on could list the same device several
                // times.
                break;
            }
        }
    }

    // The rules get the span in seconds as it came in; the millisecond values serve only the
    // overlap test above.
    return accountrules::getReservationCosts (devices, std::move (held), getAccountData(), start, end);
}

void Session::sendCalendarInfo (const juce::String& email, const juce::String& timeZone,
                                const std::vector<ReservationCost>& rows)
{
    // All rows travel in one message, each repeating the time zone and email. With no rows, the
    // message still goes out, without reservations.
    send (makeMessage<CALENDAR_INFO> ([&] (msg_calendar_info& calendar)
    {
        for (const auto& row : rows)
        {
            auto& reservation = *calendar.add_reservations();
            reservation.set_schedule_id (row.scheduleId);
            reservation.set_start (row.start);
            reservation.set_end (row.end);
            reservation.set_cost ((double) row.cost);
            reservation.set_free_seconds (row.freeSeconds);
            reservation.set_tz (toUtf8 (timeZone));
            reservation.set_email (toUtf8 (email));
        }
    }));
}

void Session::sendReservationCancel (int reservationId, int scheduleId, juce::int64 start, juce::int64 end,
                                     const juce::String& email)
{
    send (makeMessage<RESERVATION_CANCEL> ([&] (msg_reservation_cancel& cancel)
    {
        cancel.set_reservation_id (reservationId);
        cancel.set_schedule_id (scheduleId);
        cancel.set_start (start);
        cancel.set_end (end);
        cancel.set_email (toUtf8 (email));
    }));
}

juce::String Session::getRemovalCountdownText() const
{
    accountrules::CountdownInputs inputs;
    inputs.email = settings.getValue ("email");
    inputs.nowMs = getWallClockMs();
    inputs.rackDevices = getRackDevices (false, true);

    // A deadline is passed on only while its timer runs, so one left over from a stopped timer
    // cannot produce a countdown; the field then keeps its initial value.
    if (isTimerRunning (userIdleTimer))
        inputs.idleDeadlineMs = idleDeadlineMs.load();

    if (isTimerRunning (freeDeviceTimer))
        inputs.freeDeadlineMs = freeDeviceDeadlineMs.load();

    inputs.credits = credits.load();
    inputs.creditsPerHour = creditsPerHour.load();
    return accountrules::getRemovalCountdownText (inputs);
}
