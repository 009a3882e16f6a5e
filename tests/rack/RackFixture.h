#pragma once

// A session connected to the studio stand-in with a few devices, and helpers that build the
// processor's rack as the equipment page does (on the message thread, which the test runs on).

#include "tests/session/RoadFixture.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

namespace tessivox::test
{
// Device ids of the granted studio, with known instance ids so that status reports apply.
enum RackDevice
{
    stereoDevice = 5,     // two channels
    monoDevice = 9,       // one channel
    chainDevice = 12,     // category "chain"
    otherStereo = 14,     // two channels
    spareDevice = 16
};

inline std::string hexOf (const ClientAudio::msg_base& message)
{
    std::ostringstream text;
    text << std::uppercase << std::hex << std::setfill ('0');

    for (const char byte : message.SerializeAsString())
        text << (text.tellp() > 0 ? " " : "") << std::setw (2) << (int) (std::uint8_t) byte;

    return text.str();
}

class RackTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();

        auto chain = device (chainDevice, "ALT_1567A_1", "ALT_1567A", "Chain Twelve");
        chain.set_category ("chain");

        studio.grantConnections ({ device (stereoDevice, "AD_HAM2_1", "AD_HAM2", "Stereo Five"),
                                   device (monoDevice, "API_5500_1", "API_5500", "Mono Nine", 4, 1),
                                   chain,
                                   device (otherStereo, "ALT_RS124_1", "ALT_RS124", "Stereo Fourteen"),
                                   device (spareDevice, "API_2500P_1", "API_2500P", "Spare Sixteen") });
        makeProcessor();
        ASSERT_TRUE (connect());
        studio.clearFrames();
    }

    // The next message of the type the stand-in receives (count since the last clearFrames).
    std::shared_ptr<const ClientAudio::msg_base> next (ClientAudio::msg_type type, int count = 1)
    {
        return studio.waitForMessage (type, 5000, count).message;
    }

    // A status report for one device, as the server sends it.
    void report (int id, float minutesPerCredit, ClientAudio::equip_availability availability = ClientAudio::NOT_RESERVED,
                 std::vector<ClientAudio::equip_res> reservations = {}, float credits = 100.0f, float perHour = 0.0f)
    {
        ASSERT_TRUE (dispatch (session(), ClientAudio::makeMessage<ClientAudio::STATUS_RSP> ([&] (ClientAudio::msg_status_rsp& status)
        {
            status.set_credits (credits);
            status.set_credits_per_hour (perHour);
            auto& device = *status.add_equip_status();
            device.set_equip_id (id);
            device.set_minutes_per_credit (minutesPerCredit);
            device.set_availability (availability);

            for (auto& r : reservations)
                *device.add_reservations() = r;
        })));
    }
};
} // namespace tessivox::test
