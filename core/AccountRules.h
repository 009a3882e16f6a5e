#pragma once

#include "core/AccountData.h"
#include "core/Equip.h"
#include "core/ReservationCost.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The account's rules as the client shows them before anything is committed: which devices the
// subscriptions cover, what a chain costs per hour, what a booking costs, and the warning shown
// before a device leaves the rack. The studio server is the authority; these only mirror its
// rules. Every function is pure: the Session gathers the inputs (Session::getChainCost and its
// neighbours).
namespace accountrules
{
// Remaining device counts by subscription level: "Elite", "Pro" and "Essential" always present.
using Allowances = std::map<juce::String, std::int64_t>;

Allowances buildAllowances (const std::vector<SubscriptionInfo>& subscriptions);

// Takes one count for a device of this level, the level's own first, then a higher one; true
// when a count covered it. Level texts compare exactly.
bool takeAllowance (Allowances& allowances, const juce::String& level);

// Largest allowanceOrder first; a NaN order sorts last.
void sortByAllowanceOrder (std::vector<EquipPtr>& devices);

// True when the device costs nothing per hour of use: minutesPerCredit 0, or so large that
// 60 / minutesPerCredit is 0. A NaN is not free.
bool isFree (const Equip& device) noexcept;

// Credits per hour of the devices after the allowances (null entries are skipped).
float getChainCost (std::vector<EquipPtr> devices, const AccountData& account);

// The rows of a booking of `requested` from start to end (seconds since 1970). `held` are the
// devices the user already holds in that span: they use up allowances first.
std::vector<ReservationCost> getReservationCosts (std::vector<EquipPtr> requested, std::vector<EquipPtr> held,
                                                  const AccountData& account, std::int64_t start, std::int64_t end);

// What the countdown warning reads.
struct CountdownInputs
{
    std::vector<EquipPtr> rackDevices;            // each once, in the order to examine
    juce::String email;                           // the user's own, for reservations
    std::int64_t nowMs = 0;                       // wall clock, ms since 1970
    std::optional<std::int64_t> idleDeadlineMs;   // when the user's idle time-out runs
    std::optional<std::int64_t> freeDeadlineMs;   // when the free-device timer runs
    float credits = 0.0f;
    float creditsPerHour = 0.0f;
};

// The warning before a device leaves the rack or the credits run out; empty when there is none.
juce::String getRemovalCountdownText (const CountdownInputs& inputs);

// "mm:ss" as the countdown shows it: at least two digits each, from whole seconds.
juce::String formatMinutesSeconds (std::int64_t seconds);
} // namespace accountrules
