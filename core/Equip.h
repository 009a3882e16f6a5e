#pragma once

#include "Common/ClientAudioIntf.pb.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// One reservation of a studio device. Times are milliseconds since 1970-01-01 UTC.
struct Reservation
{
    std::int32_t reservationId = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
    juce::String email;

    bool operator== (const Reservation& other) const noexcept
    {
        return reservationId == other.reservationId && start == other.start && end == other.end
               && email == other.email;
    }
};

// The client's record of one studio device: what the server announced when it granted the link
// (equip_info), what it reports since (equip_status), and the meter and indicator values and
// display texts that the device's panel shows.
//
// Threads. The announced members are fixed at construction. The status members are written on
// the "Session" thread (updateStatus, and the chain records for chainFirst, chainLast, preview
// and freeSeconds) and read anywhere, so each is atomic. Meter values are written on the
// "Session" thread or, through the audio path's in-band markers, on the audio thread: they live
// in storage sized once at construction and never freed before the record, one atomic per value,
// so a writer never allocates, waits or reaches freed memory. The texts that change (level,
// display texts) and the reservation list are read and replaced under a lock of the record's own.
//
// Broadcasts "reservations updated" (delivered on the message thread) when the reservation
// list's fingerprint changes.
class Equip : public juce::ActionBroadcaster
{
public:
    // What the menu and the favourites list show for a device.
    struct MenuStatus
    {
        bool selectable = false;
        juce::Colour colour;
        juce::String text;
    };

    static constexpr int numDisplayTexts = 3;
    static constexpr int maxMeters = 4096;            // a larger announced count is cut to this
    static const juce::String defaultDisplayText;     // "Default Display Menu    "
    static const juce::Colour updateColour;           // 0xffe56728
    static constexpr const char* reservationsUpdated = "reservations updated";

    // [Session thread] Builds the record from the server's announcement. `needsUpdate` is true
    // when this client holds no parameters for the device's instance id.
    Equip (const ClientAudio::equip_info& info, bool needsUpdate);
    ~Equip() override;

    // [Session thread] Applies one status report; broadcasts "reservations updated" when the
    // reservation list's fingerprint changed.
    void updateStatus (const ClientAudio::equip_status& status);

    // The 64-bit wrapping sum over all reservations of the id (sign-extended), start, end and the
    // FNV-1a hash of the e-mail's UTF-8 bytes; 0 for no reservations.
    static std::uint64_t fingerprint (const ClientAudio::equip_status& status);
    static std::uint64_t fingerprint (const std::vector<Reservation>& reservations);
    static std::uint64_t fnv1a (const std::string& bytes) noexcept;

    // [any thread] The status cell of the device's row in the equipment page's device menu.
    MenuStatus getMenuStatus (bool rackEmpty, float credits) const;

    // [any thread] The status of the device's row in the favourites list; leaves text and colour
    // as they are when the device's usage is unknown.
    void getAvailabilityText (juce::String& text, juce::Colour& colour, bool rackEmpty, float credits) const;

    // [any thread] Credits per hour from minutesPerCredit: 60 / minutesPerCredit in single
    // precision, 0 when minutesPerCredit is 0.
    float getHourlyRate() const noexcept;

    // [any thread] The cost of a one-hour reservation: reserveFee + 4 × reserveRate.
    double getHourlyCost() const noexcept { return reserveFee + 4.0 * reserveRate; }

    juce::String getShortName() const { return instanceId; }
    juce::String getModel() const { return model; }

    //==============================================================================
    // Meter and indicator values, by index (0 .. getNumMeters() - 1).

    int getNumMeters() const noexcept { return numMeters; }

    // [any thread, audio thread included] False, with nothing changed, for an index outside the
    // list. Lock-free and allocation-free.
    bool setMeter (int index, double value) noexcept;

    // [any thread] 0 for an index outside the list.
    double getMeter (int index) const noexcept;

    // [any thread] A copy of every value.
    std::vector<double> getMeters() const;

    //==============================================================================
    // Display texts (INDICATOR with the reading 1.99), by index (0 .. numDisplayTexts - 1).

    // [Session thread] False, with nothing changed, for an index outside the list.
    bool setDisplayText (int index, const juce::String& text);

    // [any thread] Empty for an index outside the list.
    juce::String getDisplayText (int index) const;

    //==============================================================================
    // The names of the device's input channels (entry i names channel i + 1), set as a whole
    // by the source page and read by panels that label their channels; empty at first.

    void setChannelNames (const juce::StringArray& names);   // [message thread]
    juce::StringArray getChannelNames() const;               // [any thread]

    //==============================================================================
    // [any thread] Copies of the members that updateStatus replaces.

    std::vector<Reservation> getReservations() const;
    juce::String getLevel() const;
    std::uint64_t getReservationSum() const noexcept { return reservationSum.load(); }

    //==============================================================================
    // Announced: fixed for the record's life.

    const std::int32_t equipId;
    const std::int32_t scheduleId;
    const std::int32_t channels;
    const std::int32_t monoMode;
    const double reserveFee;
    const double reserveRate;
    const bool newUserFree;
    const bool needsUpdate;
    const bool enabled;
    const juce::String model;
    const juce::String manufacturer;
    const juce::String category;
    const juce::String converter;
    const juce::String format;
    const juce::String instanceId;
    const juce::String displayName;

    //==============================================================================
    // Reported: written on the "Session" thread, read anywhere.

    std::atomic<std::int32_t> preview { 0 };
    std::atomic<float> minutesPerCredit { 0.0f };
    std::atomic<double> allowanceOrder { 0.0 };
    std::atomic<bool> chainFirst { false };
    std::atomic<bool> chainLast { false };
    std::atomic<bool> noCreditNeeded { false };
    std::atomic<std::int32_t> freeSeconds { 0 };
    std::atomic<std::int32_t> availability { ClientAudio::NOT_RESERVED };
    std::atomic<std::int32_t> usage { ClientAudio::NOT_USED };

private:
    const int numMeters;
    const std::unique_ptr<std::atomic<double>[]> meters;

    std::atomic<std::uint64_t> reservationSum { 0 };

    mutable std::mutex textLock;                 // guards level, displayTexts, channelNames and reservations
    juce::String level;
    juce::StringArray channelNames;
    juce::String displayTexts[numDisplayTexts];
    std::vector<Reservation> reservations;

    JUCE_DECLARE_NON_COPYABLE (Equip)
};

using EquipPtr = std::shared_ptr<Equip>;
using EquipMap = std::map<std::int32_t, EquipPtr>;   // by device id
using EquipList = std::vector<EquipPtr>;             // sorted by display name

namespace equips
{
// The id that names no device (an empty slot side, a missing right device, a terminator).
constexpr std::int32_t noDevice = 200;

// Inserts the record before the first one whose display name compares greater than or equal to
// its own (case-sensitive), else at the end: the list stays sorted by display name, equal names
// in reverse arrival order.
void insertByDisplayName (EquipList& list, EquipPtr record);

// The record of a device id, or empty: below 0 and 200 give empty without a look-up; the map is
// never changed.
EquipPtr find (const EquipMap& map, std::int32_t equipId);
} // namespace equips
