#pragma once

// The schedule page on a session granted by the studio stand-in, at a time and in a zone the
// test chooses: a clock that stands still until the test moves it.

#include "Common/Envelope.h"
#include "editor/ScheduleComp.h"
#include "tests/pages/PagesFixture.h"

#include <memory>

namespace tessivox::test
{
// Milliseconds since 1970 of a UTC date and time.
inline juce::int64 utcMs (int year, int month, int day, int hour, int minute, int second = 0)
{
    return juce::Time (year, month - 1, day, hour, minute, second, 0, false).toMilliseconds();
}

constexpr int indiaOffset = 5 * 3600 + 1800;   // +05:30

// A clock the test moves by hand, in a zone of one offset, or of two around a change.
struct TestClock
{
    std::shared_ptr<juce::int64> now = std::make_shared<juce::int64> (0);

    // The instant of a local time in a zone of a fixed offset.
    static juce::int64 localToUtc (juce::int64 localAsUtc, int offsetSeconds) { return localAsUtc - offsetSeconds * 1000LL; }

    ScheduleClock fixedZone (int offsetSeconds, const juce::String& name) const
    {
        auto clock = ScheduleClock::fixed (0, offsetSeconds, name);
        clock.now = [n = now] { return *n; };
        return clock;
    }

    // A zone that moves from one offset and name to another at `change`.
    ScheduleClock changingZone (juce::int64 change, int before, const juce::String& beforeName, int after,
                                const juce::String& afterName) const
    {
        ScheduleClock clock;
        clock.now = [n = now] { return *n; };
        clock.utcOffsetSeconds = [=] (juce::int64 instant) { return instant < change ? before : after; };
        clock.zoneName = [=] (juce::int64 instant) { return instant < change ? beforeName : afterName; };
        return clock;
    }
};

class ScheduleTest : public PageTest
{
protected:
    enum Device
    {
        compressor = 21,     // API_2500P_1
        multiband = 22,      // RND_MBP_2
        partnerChain = 23,   // PELTO_CON_1
        equaliser = 24,      // NEVE_1057_1
        placeholder = 25,    // TBD: listed nowhere
        chainFirst = 26,     // first device of the studio's chain
        chainSecond = 27     // second device of that chain
    };

    void TearDown() override
    {
        dismissModals();
        page.reset();
        PageTest::TearDown();
    }

    static ClientAudio::equip_info studioDevice (int id, const std::string& instance, const std::string& model,
                                                 const std::string& name, const std::string& category = "compressor")
    {
        auto info = device (id, instance, model, name);
        info.set_category (category);
        info.set_schedule_id (100 + id);
        info.set_reserve_fee (1.5);
        info.set_reserve_rate (2.0);
        return info;
    }

    // Signs in and is granted a small studio with one chain.
    void connectStudio()
    {
        auto wired = chain (0, { { chainFirst, chainFirst }, { chainSecond, chainSecond } });
        wired.set_name ("Mastering Chain");

        ASSERT_TRUE (connect ({ studioDevice (compressor, "API_2500P_1", "API_2500P", "Bus Compressor"),
                                studioDevice (multiband, "RND_MBP_2", "RND_MBP", "Multiband"),
                                studioDevice (partnerChain, "PELTO_CON_1", "PELTO_CON", "Partner Console"),
                                studioDevice (equaliser, "NEVE_1057_1", "NEVE_1057", "Equaliser", "equalizer"),
                                studioDevice (placeholder, "TBD_1", "TBD", "TBD Coming Soon"),
                                studioDevice (chainFirst, "ALT_1567A_1", "ALT_1567A", "Chain Head", "chain"),
                                studioDevice (chainSecond, "ALT_RS124_1", "ALT_RS124", "Chain Tail", "chain") },
                              { wired }));
    }

    // The page on the screen at a fixed 10:07:30 (local) in India.
    void openPage (juce::int64 localNow = utcMs (2024, 3, 5, 10, 7, 30))
    {
        *clock.now = TestClock::localToUtc (localNow, indiaOffset);
        page = std::make_unique<ScheduleComp> (session(), clock.fixedZone (indiaOffset, "IST"));
        putOnScreen (*page, { 0, 0, 1330, 790 });
    }

    // One status report: credits, and reservations (and a status) for devices.
    struct Booked
    {
        int device;
        juce::int64 start, end;
        std::string email;
        int reservationId = 1;
    };

    // The studio sends it; returns once the session has taken it in.
    void report (float credits, const std::vector<Booked>& reservations, int outForRepair = 0, const std::string& level = {})
    {
        const int serial = ++reports;
        auto message = ClientAudio::makeMessage<ClientAudio::STATUS_RSP> ([&] (ClientAudio::msg_status_rsp& status)
        {
            status.set_credits (credits);

            for (int id : { (int) compressor, (int) multiband, (int) partnerChain, (int) equaliser, (int) chainFirst })
            {
                auto& device = *status.add_equip_status();
                device.set_equip_id (id);
                device.set_level (level);
                device.set_value_2 (serial);   // marks this report

                if (id == outForRepair)
                    device.set_availability (ClientAudio::OUT_FOR_REPAIR);

                for (const auto& r : reservations)
                {
                    if (r.device != id)
                        continue;

                    auto& res = *device.add_reservations();
                    res.set_start (r.start);
                    res.set_end (r.end);
                    res.set_email (r.email);
                    res.set_reservation_id (r.reservationId);
                }
            }
        });

        ASSERT_TRUE (studio.send (*message));
        ASSERT_TRUE (pumpUntil ([&] { return session().getEquip (compressor)->preview.load() == serial; }));
        pump (30);
    }

    // Chooses the columns with the equipment list's toggles (rows in the list's order).
    void chooseDevices (std::initializer_list<int> rows)
    {
        for (int row : rows)
            click (*page->getEquipFilter().getToggle (row));
    }

    // The local time today (5 March 2024, India) as an instant.
    static juce::int64 today (int hour, int minute) { return TestClock::localToUtc (utcMs (2024, 3, 5, hour, minute), indiaOffset); }

    TestClock clock;
    std::unique_ptr<ScheduleComp> page;
    int reports = 0;
};
} // namespace tessivox::test
