// The pages on a processor linked to the studio stand-in, with the stand-in art and the look and
// feel. The studio has 10 devices with 50 reservations each in the next eight hours. All times are
// the message thread's:
//
//   BM_ConnectionStatus     the connection page's 250 ms update while connected;
//   BM_ConnectionGraphs     its 150 ms tick (both graphs fed, the round trip shown) and the repaint
//                           of both graphs;
//   BM_ScheduleRefresh      rebuilding the blocks of 10 columns from 50 reservations each;
//   BM_SchedulePaint        painting the schedule page with those columns and blocks;
//   BM_SettingsWrite        a preferences toggle clicked: the setting stored and user.xml marked to be
//                           written (the "Settings" thread writes it a moment later).

#include "Common/Envelope.h"
#include "bench/support/BenchRigs.h"
#include "editor/ConnectionTab.h"
#include "editor/ScheduleComp.h"
#include "editor/Settings.h"
#include "panels/framework/MyLookAndFeel.h"

using namespace ClientAudio;
using tessivox::test::pumpMessages;
using tessivox::test::pumpUntil;

namespace
{
constexpr int numDevices = 10;
constexpr int reservationsPerDevice = 50;

// 10:07 on 5 March 2024, UTC.
const juce::int64 benchNow = juce::Time (2024, 2, 5, 10, 7, 0, 0, false).toMilliseconds();

std::vector<equip_info> studioDevices()
{
    std::vector<equip_info> devices;

    for (int i = 0; i < numDevices; ++i)
    {
        equip_info info;
        info.set_equip_id (i + 1);
        info.set_model ("API_2500P");
        info.set_short_name ("API_2500P_" + std::to_string (i + 1));
        info.set_long_name ("Device " + std::to_string (i + 1));
        info.set_category ("compressor");
        info.set_num_meters (4);
        info.set_channels (2);
        info.set_enabled (true);
        info.set_schedule_id (100 + i);
        devices.push_back (info);
    }

    return devices;
}

// Every device booked 50 times over the window, on quarter hours, 15 to 60 minutes each.
msg_base statusWithReservations()
{
    const auto hourStart = benchNow - benchNow % 3600000;
    auto message = makeMessage<STATUS_RSP> ([&] (msg_status_rsp& status)
    {
        status.set_credits (100.0f);

        for (int d = 0; d < numDevices; ++d)
        {
            auto& device = *status.add_equip_status();
            device.set_equip_id (d + 1);

            for (int r = 0; r < reservationsPerDevice; ++r)
            {
                auto& res = *device.add_reservations();
                const auto start = hourStart + (juce::int64) ((r * 7 + d) % 30) * 900000;
                res.set_start (start);
                res.set_end (start + (juce::int64) (1 + r % 4) * 900000);
                res.set_email (r % 3 == 0 ? "bench@example.com" : "other@example.com");
                res.set_reservation_id (d * 1000 + r);
            }
        }
    });

    return *message;
}

struct Rig : tessivox::bench::LinkedRig
{
    Rig() : LinkedRig (studioDevices())
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto& s = session();
        s.getSettings().setValue ("email", "bench@example.com");
        linked = link();

        const auto status = statusWithReservations();
        linked = linked && studio.send (status)
                 && pumpUntil ([&] { return s.getEquip (numDevices) != nullptr
                                            && s.getEquip (numDevices)->getReservations().size() == reservationsPerDevice; });
        pumpMessages (200);
    }

    ~Rig() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    MyLookAndFeel lookAndFeel;
};

std::unique_ptr<Rig> theRig;

void BM_ConnectionStatus (benchmark::State& state)
{
    ConnectionTab page (theRig->processor.getSession());
    page.setBounds (0, 0, 1280, 816);

    for (auto _ : state)
        page.updateStatus();
}
BENCHMARK (BM_ConnectionStatus)->Unit (benchmark::kMicrosecond);

void BM_ConnectionGraphs (benchmark::State& state)
{
    ConnectionTab page (theRig->processor.getSession());
    page.setBounds (0, 0, 1280, 816);
    juce::Image canvas (juce::Image::ARGB, 130, 90, true);

    for (auto _ : state)
    {
        page.timerCallback();

        for (auto* graph : { &page.getUplinkGraph(), &page.getDownlinkGraph() })
        {
            juce::Graphics g (canvas);
            graph->paintEntireComponent (g, false);
        }
    }

    state.counters["points"] = page.getDownlinkGraph().getNumValues();
}
BENCHMARK (BM_ConnectionGraphs)->Unit (benchmark::kMicrosecond);

std::unique_ptr<ScheduleComp> makeSchedule()
{
    auto& session = theRig->processor.getSession();
    auto page = std::make_unique<ScheduleComp> (session, ScheduleClock::fixed (benchNow, 0, "UTC"));
    page->setBounds (0, 0, 1280, 816);
    page->setSubscriber (true);

    EquipList devices;

    for (int id = 1; id <= numDevices; ++id)
        devices.push_back (session.getEquip (id));

    page->setColumns (devices);
    return page;
}

int countBlocks (const ScheduleComp& page)
{
    int blocks = 0;

    for (const auto& column : page.getColumns())
        blocks += (int) column.blocks.size();

    return blocks;
}

void BM_ScheduleRefresh (benchmark::State& state)
{
    auto page = makeSchedule();

    for (auto _ : state)
        page->refresh();

    state.counters["columns"] = (double) page->getColumns().size();
    state.counters["blocks"] = countBlocks (*page);
}
BENCHMARK (BM_ScheduleRefresh)->Unit (benchmark::kMicrosecond);

void BM_SchedulePaint (benchmark::State& state)
{
    auto page = makeSchedule();
    juce::Image canvas (juce::Image::ARGB, page->getWidth(), page->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        page->paintEntireComponent (g, false);
    }

    state.counters["blocks"] = countBlocks (*page);
}
BENCHMARK (BM_SchedulePaint)->Unit (benchmark::kMillisecond);

void BM_SettingsWrite (benchmark::State& state)
{
    Settings page (theRig->processor.getSession());
    auto& toggle = page.getBounceAlertToggle();

    for (auto _ : state)
        toggle.setToggleState (! toggle.getToggleState(), juce::sendNotificationSync);

    pumpMessages (20);
}
BENCHMARK (BM_SettingsWrite)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    const tessivox::bench::BenchEnvironment environment;
    return tessivox::bench::runLinked (argc, argv, theRig);
}
