/*
 * Keeps the live state of one device and turns it into the texts, colours and selectability that
 * menus show. The constructor copies the descriptive fields from the announcement, and
 * updateStatus then refreshes the changing values from each status message. Single numbers are
 * read through atomics, while texts and lists are guarded by textLock and handed out as copies. A
 * fingerprint of the reservations decides whether listeners are told of a change. The helpers at
 * the end keep device lists ordered by name and look devices up by id.
 */
#include "core/Equip.h"

#include "core/LogLine.h"

#include <algorithm>

const juce::String Equip::defaultDisplayText ("Default Display Menu    ");
const juce::Colour Equip::updateColour (0xffe56728);

namespace
{
using tessivox::fromUtf8;

// The result sizes the meter array and bounds every later index, so a count from the network must
// not pass through unchecked. An announced -3 is logged and becomes 0; anything above maxMeters is
// logged and becomes maxMeters.
int checkedMeterCount (const ClientAudio::equip_info& info)
{
    const auto announced = info.num_meters();

    if (announced >= 0 && announced <= Equip::maxMeters)
        return announced;

    juce::Logger::writeToLog (" equip, meter count out of range: " + juce::String (announced) + ", device: "
                              + juce::String (info.equip_id()));
    return juce::jlimit (0, Equip::maxMeters, announced);
}

const juce::Colour inRackColour = juce::Colours::lightgreen.withAlpha ((juce::uint8) 0x99);

// Credits below this (compared in double precision; NaN is not below) make a paid device
// unselectable.
bool creditsTooLow (float credits) noexcept
{
    // The float is widened before comparing, which settles the boundary: 0.1f becomes about
    // 0.1000000015 and so counts as enough, while 0.09f is too low.
    return static_cast<double> (credits) < 0.1;
}
} // namespace

// The meter array is sized from numMeters, so numMeters has to stay declared before meters in the
// class: members are initialised in declaration order, whatever order this list has.
Equip::Equip (const ClientAudio::equip_info& info, bool deviceNeedsUpdate)
    : equipId (info.equip_id()),
      scheduleId (info.schedule_id()),
      channels (info.channels()),
      monoMode (info.mono_mode()),
      reserveFee (info.reserve_fee()),
      reserveRate (info.reserve_rate()),
      newUserFree (info.new_user_free()),
      needsUpdate (deviceNeedsUpdate),
      enabled (info.enabled()),
      model (fromUtf8 (info.model())),
      manufacturer (fromUtf8 (info.manufacturer())),
      category (fromUtf8 (info.category())),
      converter (fromUtf8 (info.converter())),
      format (fromUtf8 (info.format())),
      instanceId (fromUtf8 (info.short_name())),
      displayName (fromUtf8 (info.long_name())),
      numMeters (checkedMeterCount (info)),
      meters (std::make_unique<std::atomic<double>[]> (static_cast<std::size_t> (numMeters)))
{
    for (int i = 0; i < numMeters; ++i)
        meters[(std::size_t) i].store (0.0, std::memory_order_relaxed);

    for (auto& text : displayTexts)
        text = defaultDisplayText;
}

Equip::~Equip() = default;

//==============================================================================
std::uint64_t Equip::fnv1a (const std::string& bytes) noexcept
{
    std::uint64_t hash = 0xcbf29ce484222325ull;

    for (const auto c : bytes)
    {
        // The cast keeps bytes of 0x80 and above from being sign-extended where char is signed.
        // Without it 0xE9 would also flip the upper 56 bits, and the hash would differ between
        // platforms.
        hash ^= static_cast<std::uint8_t> (c);
        hash *= 0x100000001b3ull;
    }

    return hash;
}

// Adds up the id, start, end and e-mail hash of each reservation, wrapping modulo 2^64. Addition
// makes the result independent of the order in which they arrive, and no reservations give 0. A
// reservation with id 5, start 100 and end 200 contributes 305 plus its e-mail's hash.
std::uint64_t Equip::fingerprint (const ClientAudio::equip_status& status)
{
    std::uint64_t sum = 0;

    for (const auto& r : status.reservations())
        sum += static_cast<std::uint64_t> (static_cast<std::int64_t> (r.reservation_id()))
               + static_cast<std::uint64_t> (r.start()) + static_cast<std::uint64_t> (r.end()) + fnv1a (r.email());

    return sum;
}

// Must use the same formula as the overload for status messages, including the widening of the id
// through a signed 64-bit value, or equal reservations would give different sums.
std::uint64_t Equip::fingerprint (const std::vector<Reservation>& list)
{
    std::uint64_t sum = 0;

    for (const auto& r : list)
        sum += static_cast<std::uint64_t> (static_cast<std::int64_t> (r.reservationId))
               + static_cast<std::uint64_t> (r.start) + static_cast<std::uint64_t> (r.end)
               + fnv1a (r.email.toStdString());

    return sum;
}

void Equip::updateStatus (const ClientAudio::equip_status& status)
{
    // A device this client cannot serve keeps its start values, so its menus keep saying why.
    if (! needsUpdate && (status.availability() != availability.load() || status.usage() != usage.load()))
    {
        availability = status.availability();
        usage = status.usage();
    }

    preview = status.value_2();
    minutesPerCredit = static_cast<float> (status.minutes_per_credit());
    allowanceOrder = status.value_9();
    freeSeconds = status.free_seconds();
    noCreditNeeded = status.no_credit_needed();

    // The new list and level are built before textLock is taken, so readers wait only for a move
    // and a swap. The old reservations end up in this local vector and are freed after the lock is
    // released.
    std::vector<Reservation> received;
    received.reserve ((std::size_t) status.reservations_size());

    for (const auto& r : status.reservations())
        received.push_back ({ r.reservation_id(), r.start(), r.end(), fromUtf8 (r.email()) });

    auto newLevel = fromUtf8 (status.level());

    {
        const std::lock_guard<std::mutex> lock (textLock);
        level = std::move (newLevel);
        reservations.swap (received);
    }

    const auto sum = fingerprint (status);

    // The message goes out only when the sum changed, and after the new list is in place, so a
    // listener that calls getReservations finds the new entries.
    if (sum != reservationSum.load())
    {
        reservationSum = sum;
        sendActionMessage (reservationsUpdated);
    }
}

//==============================================================================
float Equip::getHourlyRate() const noexcept
{
    const float perCredit = minutesPerCredit.load();
    // Four minutes per credit give 60 / 4 = 15 credits per hour. Zero minutes per credit gives a
    // rate of 0 instead of a division by zero.
    return perCredit == 0.0f ? 0.0f : 60.0f / perCredit;
}

Equip::MenuStatus Equip::getMenuStatus (bool rackEmpty, float credits) const
{
    // Usage and availability are each read once, so all the tests below judge the same values even
    // if updateStatus runs meanwhile. The first matching test wins: a reserved device that another
    // account is using shows "Unavailable", not "Reserved".
    const auto currentUsage = usage.load();
    const auto currentAvailability = availability.load();

    if (! rackEmpty && model == "RND_SUM")
        return { false, juce::Colours::white, "First Device Only" };

    if (needsUpdate)
        return { false, updateColour, "Update Plugin" };

    if (! enabled)
        return { false, juce::Colours::white, "Unavailable" };

    if (currentAvailability == ClientAudio::OUT_FOR_REPAIR)
        return { false, juce::Colours::white, "Out For Repair" };

    if (currentUsage == ClientAudio::USED_BY_ME)
        return { false, inRackColour, "In Rack" };

    if (currentUsage == ClientAudio::USED_BY_OTHER)
        return { false, juce::Colours::white, "Unavailable" };

    if (currentUsage != ClientAudio::NOT_USED)
        return { false, juce::Colours::white, "Unknown" };

    if (currentAvailability == ClientAudio::RESERVED)
        return { true, juce::Colours::lightgreen, "Reserved" };

    if (currentAvailability == ClientAudio::NO_COST)
        return { true, juce::Colours::lightgreen, "Free" };

    // Low credit blocks selection but the price stays visible: with 0.05 credits and a rate of 15
    // the entry reads "15.00 cr/hr" and cannot be chosen, unless the device needs no credit.
    const bool selectable = ! (creditsTooLow (credits) && ! noCreditNeeded.load());
    return { selectable, juce::Colours::white, juce::String (getHourlyRate(), 2) + " cr/hr" };
}

// Shows "Available" or "Unavailable" where getMenuStatus shows a price. For a usage value it does
// not know, it leaves the caller's text and colour untouched, so both should hold something
// sensible beforehand.
void Equip::getAvailabilityText (juce::String& text, juce::Colour& colour, bool rackEmpty, float credits) const
{
    const auto currentUsage = usage.load();
    const auto currentAvailability = availability.load();

    auto set = [&] (const char* newText, juce::Colour newColour)
    {
        text = newText;
        colour = newColour;
    };

    if (! rackEmpty && model == "RND_SUM")
        set ("First Device Only", juce::Colours::white);
    else if (needsUpdate)
        set ("Update Plugin", updateColour);
    else if (currentAvailability == ClientAudio::OUT_FOR_REPAIR)
        set ("Out For Repair", juce::Colours::lightgrey);
    else if (currentUsage == ClientAudio::USED_BY_ME)
        set ("In Rack", inRackColour);
    else if (currentUsage == ClientAudio::USED_BY_OTHER)
        set ("Unavailable", juce::Colours::lightgrey);
    else if (currentUsage != ClientAudio::NOT_USED)
        return;
    else if (currentAvailability == ClientAudio::RESERVED)
        set ("Reserved", juce::Colours::lightgreen);
    else if (currentAvailability == ClientAudio::NO_COST)
        set ("Free", juce::Colours::lightgreen);
    else if (creditsTooLow (credits) && ! noCreditNeeded.load())
        set ("Unavailable", juce::Colours::lightgrey);
    else
        set ("Available", juce::Colours::white);
}

//==============================================================================
bool Equip::setMeter (int index, double value) noexcept
{
    if (index < 0 || index >= numMeters)
        return false;

    // Relaxed order is enough because each meter stands alone: no other data is published through
    // it.
    meters[(std::size_t) index].store (value, std::memory_order_relaxed);
    return true;
}

double Equip::getMeter (int index) const noexcept
{
    if (index < 0 || index >= numMeters)
        return 0.0;

    return meters[(std::size_t) index].load (std::memory_order_relaxed);
}

// Each value is read whole, but the set is not a snapshot of one moment, since setMeter may run
// between two reads.
std::vector<double> Equip::getMeters() const
{
    std::vector<double> values ((std::size_t) numMeters);

    for (int i = 0; i < numMeters; ++i)
        values[(std::size_t) i] = meters[(std::size_t) i].load (std::memory_order_relaxed);

    return values;
}

bool Equip::setDisplayText (int index, const juce::String& text)
{
    if (index < 0 || index >= numDisplayTexts)
        return false;

    const std::lock_guard<std::mutex> lock (textLock);
    displayTexts[index] = text;
    return true;
}

void Equip::setChannelNames (const juce::StringArray& names)
{
    const std::lock_guard<std::mutex> guard (textLock);
    channelNames = names;
}

juce::StringArray Equip::getChannelNames() const
{
    const std::lock_guard<std::mutex> guard (textLock);
    return channelNames;
}

juce::String Equip::getDisplayText (int index) const
{
    if (index < 0 || index >= numDisplayTexts)
        return {};

    const std::lock_guard<std::mutex> lock (textLock);
    return displayTexts[index];
}

std::vector<Reservation> Equip::getReservations() const
{
    const std::lock_guard<std::mutex> lock (textLock);
    return reservations;
}

juce::String Equip::getLevel() const
{
    const std::lock_guard<std::mutex> lock (textLock);
    return level;
}

//==============================================================================
namespace equips
{
// Expects a list already in order and keeps it so. The comparison is case-sensitive, and a record
// goes in front of others with an equal name: B added to A, C lands between them, and a second C
// lands before the first.
void insertByDisplayName (EquipList& list, EquipPtr record)
{
    if (record == nullptr)
        return;

    const auto position = std::find_if (list.begin(), list.end(), [&] (const EquipPtr& other)
                                        { return other->displayName.compare (record->displayName) >= 0; });
    list.insert (position, std::move (record));
}

// Negative ids and noDevice give an empty pointer without a search, as does an id the map lacks,
// so callers must test the result before using it.
EquipPtr find (const EquipMap& map, std::int32_t equipId)
{
    if (equipId < 0 || equipId == noDevice)
        return {};

    const auto found = map.find (equipId);
    return found != map.end() ? found->second : EquipPtr {};
}
} // namespace equips
