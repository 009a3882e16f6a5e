// Device records: construction, status updates with the reservation fingerprint, the menu and
// favourites texts, meter and display ranges, and the sorted device list.

#include "core/Equip.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;

// Exercises one device record from construction through status updates to the texts and colours a
// user sees. Small builders fill protobuf messages, the record is built from an announcement, and
// updateStatus feeds it later state, which the tests read back through its getters and atomics.
// Change notices travel through the JUCE message loop, so a test must pump that loop before
// counting them. A parameterised table drives the menu and the favourites row from the same
// record, which shows where the two disagree. The last tests cover ordered insertion into the
// device list and lookup by id.
const juce::Colour white (0xffffffff), lightGrey (0xffd3d3d3), lightGreen (0xff90ee90), inRack (0x9990ee90),
    orange (0xffe56728);

// Every record made here has equip id 12 and is enabled, so a test that needs distinct ids or a
// disabled device must overwrite those fields before constructing the Equip. The short name is
// derived from the model: "AD_HAM2" gives "AD_HAM2_1".
equip_info infoOf (const std::string& model, const std::string& longName = "Device", int numMeters = 4)
{
    equip_info info;
    info.set_model (model);
    info.set_short_name (model + "_1");
    info.set_long_name (longName);
    info.set_equip_id (12);
    info.set_num_meters (numMeters);
    info.set_enabled (true);
    return info;
}

// Values go in unchecked, which lets tests use negative ids and times at the 64-bit limit.
equip_res reservationOf (int id, std::int64_t start, std::int64_t end, const std::string& email)
{
    equip_res r;
    r.set_reservation_id (id);
    r.set_start (start);
    r.set_end (end);
    r.set_email (email);
    return r;
}

class BroadcastCounter : public juce::ActionListener
{
public:
    // Registration lasts as long as this object and the record is held by reference, so declare
    // the counter after the Equip: it is then destroyed first and can still unregister.
    explicit BroadcastCounter (Equip& e) : equip (e) { equip.addActionListener (this); }
    ~BroadcastCounter() override { equip.removeActionListener (this); }

    // Delivers what is pending and returns how many arrived since the last call.
    int take()
    {
        // Action messages are posted to the message loop rather than delivered inside
        // updateStatus, so without pumping the count would still be 0. The exchange resets it, so
        // each call reports only the arrivals since the one before.
        pumpMessages (30);
        return std::exchange (count, 0);
    }

private:
    void actionListenerCallback (const juce::String& message) override
    {
        EXPECT_EQ (message, "reservations updated");
        ++count;
    }

    Equip& equip;
    int count = 0;
};

TEST (Equip, BuildsFromTheAnnouncementWithItsStartValues)
{
    auto info = infoOf ("AD_HAM2", "Hammer", 5);
    info.set_schedule_id (77);
    info.set_channels (2);
    info.set_mono_mode (1);
    info.set_reserve_fee (1.5);
    info.set_reserve_rate (2.25);
    info.set_category ("chain");
    info.set_manufacturer (u8"Bärwald");

    const Equip e (info, false);

    EXPECT_EQ (e.equipId, 12);
    EXPECT_EQ (e.scheduleId, 77);
    EXPECT_EQ (e.monoMode, 1);
    EXPECT_EQ (e.getShortName(), "AD_HAM2_1");
    EXPECT_EQ (e.getModel(), "AD_HAM2");
    EXPECT_EQ (e.displayName, "Hammer");
    // The expected text is built through CharPointer_UTF8 because a plain char pointer would not
    // be decoded as UTF-8, and the two-byte "ä" would compare wrongly.
    EXPECT_EQ (e.manufacturer, juce::String (juce::CharPointer_UTF8 (u8"Bärwald")));
    EXPECT_EQ (e.availability.load(), NOT_RESERVED);
    EXPECT_EQ (e.usage.load(), NOT_USED);
    // 10.5 equals the fee plus four times the rate: 1.5 + 4 * 2.25.
    EXPECT_EQ (e.getHourlyCost(), 10.5);
    EXPECT_EQ (e.getMeters(), std::vector<double> (5, 0.0));
    EXPECT_EQ (e.getReservationSum(), 0u);

    for (int i = 0; i < Equip::numDisplayTexts; ++i)
    {
        EXPECT_EQ (e.getDisplayText (i), "Default Display Menu    ");
        // The 20 visible characters are padded with four spaces to 24; the length check makes a
        // lost trailing space obvious.
        EXPECT_EQ (e.getDisplayText (i).length(), 24);
    }

    // A new record costs nothing per hour and is selectable while the credits last.
    EXPECT_EQ (e.getMenuStatus (true, 0.1f).text, "0.00 cr/hr");
    EXPECT_TRUE (e.getMenuStatus (true, 0.1f).selectable);
    EXPECT_FALSE (e.getMenuStatus (true, 0.05f).selectable);
}

TEST (Equip, MeterAndDisplayIndicesOutsideTheirListsAreIgnored)
{
    Equip e (infoOf ("M", "M", 3), false);

    EXPECT_TRUE (e.setMeter (0, 0.5));
    EXPECT_TRUE (e.setMeter (2, -3.0));

    // With three meters the valid indices are 0 to 2, so 3 is the first one past the end. It is
    // also the first invalid display index, since index 2 is accepted further down.
    for (const int bad : { -1, 3, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
    {
        EXPECT_FALSE (e.setMeter (bad, 9.0)) << bad;
        EXPECT_EQ (e.getMeter (bad), 0.0) << bad;
        EXPECT_FALSE (e.setDisplayText (bad, "x")) << bad;
        EXPECT_EQ (e.getDisplayText (bad), "") << bad;
    }

    // Only the two accepted writes show: none of the refused ones, each carrying 9.0, reached a
    // neighbouring meter.
    EXPECT_EQ (e.getMeters(), (std::vector<double> { 0.5, 0.0, -3.0 }));
    EXPECT_TRUE (e.setDisplayText (2, "PROGRAM 12"));
    EXPECT_EQ (e.getDisplayText (2), "PROGRAM 12");

    // The announced count is taken from the server only within its range.
    EXPECT_EQ (Equip (infoOf ("M", "M", -4), false).getNumMeters(), 0);
    EXPECT_EQ (Equip (infoOf ("M", "M", 0), false).getNumMeters(), 0);
    EXPECT_EQ (Equip (infoOf ("M", "M", Equip::maxMeters), false).getNumMeters(), Equip::maxMeters);
    // Counts are clamped rather than rejected: -4 becomes 0 and the largest int becomes maxMeters,
    // so an announced number cannot size the meter list beyond that.
    EXPECT_EQ (Equip (infoOf ("M", "M", std::numeric_limits<int>::max()), false).getNumMeters(), Equip::maxMeters);
}

TEST (Equip, StatusUpdatesTheRecordAndBroadcastsOnlyWhenReservationsChange)
{
    Equip e (infoOf ("M"), false);
    BroadcastCounter broadcasts (e);

    equip_status status;
    status.set_availability (RESERVED);
    status.set_usage (USED_BY_ME);
    status.set_value_2 (1);
    status.set_minutes_per_credit (4.0);
    status.set_value_9 (3.5);
    status.set_free_seconds (600);
    status.set_no_credit_needed (true);
    status.set_level ("Pro");

    e.updateStatus (status);
    EXPECT_EQ (broadcasts.take(), 0); // no reservations: the fingerprint stays 0
    EXPECT_EQ (e.availability.load(), RESERVED);
    EXPECT_EQ (e.usage.load(), USED_BY_ME);
    // The message's value_2 arrives in preview, and value_9 in allowanceOrder below.
    EXPECT_EQ (e.preview.load(), 1);
    EXPECT_EQ (e.minutesPerCredit.load(), 4.0f);
    EXPECT_EQ (e.allowanceOrder.load(), 3.5);
    EXPECT_EQ (e.freeSeconds.load(), 600);
    EXPECT_TRUE (e.noCreditNeeded.load());
    EXPECT_EQ (e.getLevel(), "Pro");

    *status.add_reservations() = reservationOf (1, 1000, 2000, "a@b.c");
    *status.add_reservations() = reservationOf (-2, 5000, 9000, "d@e.f");
    e.updateStatus (status);
    // Two reservations arrive in one update and cause one broadcast: notices go out per changed
    // update, not per reservation.
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_EQ (e.getReservations(),
               (std::vector<Reservation> { { 1, 1000, 2000, "a@b.c" }, { -2, 5000, 9000, "d@e.f" } }));

    // The same reservations in another order.
    status.mutable_reservations()->SwapElements (0, 1);
    e.updateStatus (status);
    EXPECT_EQ (broadcasts.take(), 0);
    // The stored list is replaced even when nothing is broadcast. The fingerprint is a sum, so
    // swapping the entries leaves it equal, yet the new order is kept.
    EXPECT_EQ (e.getReservations().front().reservationId, -2);

    // Only an e-mail address changes.
    status.mutable_reservations (0)->set_email ("d@e.g");
    e.updateStatus (status);
    // Ids and times are as before; the different mail hash alone moves the sum.
    EXPECT_EQ (broadcasts.take(), 1);

    status.clear_reservations();
    e.updateStatus (status);
    // Emptying the list takes the sum from a non-zero value back to 0, which counts as a change
    // like any other.
    EXPECT_EQ (broadcasts.take(), 1);
    EXPECT_EQ (e.getReservationSum(), 0u);
}

TEST (Equip, FingerprintIsTheWrappingSumOfIdsTimesAndMailHashes)
{
    EXPECT_EQ (Equip::fnv1a (""), 0xcbf29ce484222325ull);
    EXPECT_EQ (Equip::fnv1a ("a"), 0xaf63dc4c8601ec8cull);

    equip_status status;
    *status.add_reservations() = reservationOf (-1, std::numeric_limits<std::int64_t>::max(), 7, "");
    *status.add_reservations() = reservationOf (3, 1, 2, "a");

    // Unsigned arithmetic wraps by definition, where the same sum in signed 64-bit would overflow.
    // The id -1 converts to 2^64 - 1, so adding it subtracts 1: the ids give -1 + 3 = 2, the times
    // give 2^63 + 9, and the two mail hashes are added on top.
    const auto expected = std::uint64_t (-1) + std::uint64_t (std::numeric_limits<std::int64_t>::max()) + 7u
                          + 0xcbf29ce484222325ull + 3u + 1u + 2u + 0xaf63dc4c8601ec8cull;
    EXPECT_EQ (Equip::fingerprint (status), expected);
    // The overload for stored reservations must agree with the one for the message, otherwise the
    // same bookings would yield two different fingerprints.
    EXPECT_EQ (Equip::fingerprint (std::vector<Reservation> { { -1, std::numeric_limits<std::int64_t>::max(), 7, "" },
                                                              { 3, 1, 2, "a" } }),
               expected);
}

TEST (Equip, ClientWithoutTheDeviceKeepsItsStartAvailability)
{
    Equip e (infoOf ("NEW_MODEL"), true);

    equip_status status;
    status.set_availability (OUT_FOR_REPAIR);
    status.set_usage (USED_BY_OTHER);
    status.set_minutes_per_credit (2.0);
    e.updateStatus (status);

    // The flag passed at construction makes updateStatus leave availability and usage alone, while
    // other values such as minutesPerCredit are still taken over.
    EXPECT_EQ (e.availability.load(), NOT_RESERVED);
    EXPECT_EQ (e.usage.load(), NOT_USED);
    EXPECT_EQ (e.minutesPerCredit.load(), 2.0f);

    // With 100 credits and an empty rack, neither can be why the entry is not selectable.
    const auto menu = e.getMenuStatus (true, 100.0f);
    EXPECT_FALSE (menu.selectable);
    EXPECT_EQ (menu.colour, orange);
    EXPECT_EQ (menu.text, "Update Plugin");
}

// One row of the two status tables: a record set up so, and what each list shows for it.
struct StatusCase
{
    const char* name;
    std::string model;
    bool needsUpdate;
    bool enabled;
    // Plain ints, like usage, so that a row can hold a number such as the 3 in UsageUnknown; the
    // test casts them to the enums when it fills the message.
    int availability;
    int usage;
    double minutesPerCredit;
    bool noCreditNeeded;
    bool rackEmpty;
    float credits;

    bool selectable;
    // Comparison includes alpha: inRack has the same RGB as lightGreen but alpha 0x99 (153 of 255,
    // or 60%), so "In Rack" and "Reserved" differ in transparency as well as text.
    juce::Colour menuColour;
    const char* menuText;
    juce::Colour listColour;   // the favourites row: unchanged means the caller's
    const char* listText;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure instead
// of its raw bytes.
[[maybe_unused]] void PrintTo (const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

// This colour and the text below are not results any rule produces, so finding them afterwards
// proves that getAvailabilityText wrote nothing.
const juce::Colour callerColour (0xff123456);
const char* const unchanged = "<caller's text>";

class EquipStatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P (EquipStatusTable, MenuAndFavouritesShowTheFirstRuleThatApplies)
{
    const auto& c = GetParam();

    auto info = infoOf (c.model);
    info.set_enabled (c.enabled);
    Equip e (info, c.needsUpdate);

    equip_status status;
    status.set_availability ((equip_availability) c.availability);
    status.set_usage ((usage_state) c.usage);
    status.set_minutes_per_credit (c.minutesPerCredit);
    status.set_no_credit_needed (c.noCreditNeeded);
    e.updateStatus (status);

    const auto menu = e.getMenuStatus (c.rackEmpty, c.credits);
    EXPECT_EQ (menu.selectable, c.selectable);
    EXPECT_EQ (menu.colour, c.menuColour);
    EXPECT_EQ (menu.text, c.menuText);

    juce::String text (unchanged);
    auto colour = callerColour;
    // Unlike getMenuStatus, which returns its result, this writes through its reference arguments
    // and may leave both as they were, so they must be initialised first.
    e.getAvailabilityText (text, colour, c.rackEmpty, c.credits);
    EXPECT_EQ (text, c.listText);
    EXPECT_EQ (colour, c.listColour);
}

// Every ordered comparison with NaN is false. The row using it expects a selectable entry, so the
// credit check has to refuse on "too few" being true; rewriting it to accept on "enough" would
// fail that row.
const float nan = std::numeric_limits<float>::quiet_NaN();

// Rows combine conditions to pin precedence: SumInRack is also outdated, disabled and in use, yet
// "First Device Only" wins, and Repair beats USED_BY_ME. The price is 60 / minutesPerCredit: 60 /
// 4 = 15.00, 60 / 0.5 = 120.00, 60 / 4.8 = 12.50. In the Disabled row the menu says "Unavailable"
// while favourites still say "Reserved". Reserved and Free stay selectable with 0 credits. Row
// names become test names, so they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Rules, EquipStatusTable,
    ::testing::Values (
        //          name              model      upd    en     avail           usage          mpc  noCr   empty  cr
        StatusCase { "SumInRack",     "RND_SUM", true,  false, OUT_FOR_REPAIR, USED_BY_ME,    0,   false, false, 5,
                     false, white, "First Device Only", white, "First Device Only" },
        StatusCase { "SumFirst",      "RND_SUM", false, true,  AVAILABLE,      NOT_USED,      4,   false, true,  5,
                     true, white, "15.00 cr/hr", white, "Available" },
        StatusCase { "NeedsUpdate",   "X",       true,  true,  NOT_RESERVED,   NOT_USED,      0,   false, true,  5,
                     false, orange, "Update Plugin", orange, "Update Plugin" },
        StatusCase { "Disabled",      "X",       false, false, RESERVED,       NOT_USED,      0,   false, true,  5,
                     false, white, "Unavailable", lightGreen, "Reserved" },
        StatusCase { "Repair",        "X",       false, true,  OUT_FOR_REPAIR, USED_BY_ME,    0,   false, true,  5,
                     false, white, "Out For Repair", lightGrey, "Out For Repair" },
        StatusCase { "Mine",          "X",       false, true,  RESERVED,       USED_BY_ME,    0,   false, true,  5,
                     false, inRack, "In Rack", inRack, "In Rack" },
        StatusCase { "Other",         "X",       false, true,  NO_COST,        USED_BY_OTHER, 0,   false, true,  5,
                     false, white, "Unavailable", lightGrey, "Unavailable" },
        StatusCase { "UsageUnknown",  "X",       false, true,  RESERVED,       3,             0,   false, true,  5,
                     false, white, "Unknown", callerColour, unchanged },
        StatusCase { "Reserved",      "X",       false, true,  RESERVED,       NOT_USED,      0,   false, true,  0,
                     true, lightGreen, "Reserved", lightGreen, "Reserved" },
        StatusCase { "Free",          "X",       false, true,  NO_COST,        NOT_USED,      0,   false, true,  0,
                     true, lightGreen, "Free", lightGreen, "Free" },
        StatusCase { "HalfMinute",    "X",       false, true,  AVAILABLE,      NOT_USED,      0.5, false, true,  1,
                     true, white, "120.00 cr/hr", white, "Available" },
        StatusCase { "EightMinutes",  "X",       false, true,  AVAILABLE,      NOT_USED,      4.8, false, true,  1,
                     true, white, "12.50 cr/hr", white, "Available" },
        StatusCase { "NoCredits",     "X",       false, true,  AVAILABLE,      NOT_USED,      4,   false, true,  0.05f,
                     false, white, "15.00 cr/hr", lightGrey, "Unavailable" },
        StatusCase { "NoCreditNeed",  "X",       false, true,  AVAILABLE,      NOT_USED,      4,   true,  true,  0,
                     true, white, "15.00 cr/hr", white, "Available" },
        StatusCase { "NaNCredits",    "X",       false, true,  AVAILABLE,      NOT_USED,      4,   false, true,  nan,
                     true, white, "15.00 cr/hr", white, "Available" }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (EquipList, SortsByDisplayNameCaseSensitivelyEqualNamesNewestFirst)
{
    EquipList list;
    int id = 1;

    for (const auto* name : { "b", "A", "a", "b" })
    {
        auto info = infoOf ("M", name);
        info.set_equip_id (id++);
        // Each call keeps the list sorted and puts a new record ahead of equal names: b1, then A2
        // b1, then A2 a3 b1, then A2 a3 b4 b1. "A" precedes "a" because its character code is
        // lower.
        equips::insertByDisplayName (list, std::make_shared<Equip> (info, false));
    }

    // Ids are compared along with names, since the two "b" entries could not be told apart
    // otherwise.
    std::vector<std::pair<juce::String, int>> order;

    for (const auto& e : list)
        order.emplace_back (e->displayName, e->equipId);

    EXPECT_EQ (order, (std::vector<std::pair<juce::String, int>> { { "A", 2 }, { "a", 3 }, { "b", 4 }, { "b", 1 } }));
}

TEST (EquipList, LookUpNeverAddsAndRefusesIdsThatNameNoDevice)
{
    EquipMap map;
    map[200] = std::make_shared<Equip> (infoOf ("M"), false); // as a hostile server could announce
    map[5] = std::make_shared<Equip> (infoOf ("M"), false);

    // Both records carry equip id 12, so a match on 5 shows that lookup goes by map key. Using
    // operator[] here adds nothing, as the key already exists.
    EXPECT_EQ (equips::find (map, 5), map[5]);
    // The entry is in the map, but its id is refused, so presence alone is not enough for a lookup
    // to succeed.
    EXPECT_EQ (equips::find (map, 200), nullptr);
    EXPECT_EQ (equips::find (map, -1), nullptr);
    EXPECT_EQ (equips::find (map, 6), nullptr);
    // Still two entries: the failed lookups for -1 and 6 did not insert null records, as
    // operator[] would have done.
    EXPECT_EQ (map.size(), 2u);
}
} // namespace
} // namespace tessivox::test
