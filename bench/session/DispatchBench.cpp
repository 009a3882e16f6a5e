// What the "Session" thread spends on received messages: a second's worth of traffic at 1,000
// messages a second (meters, slot levels, audio, queue reports, status, ping replies), handed
// over already parsed, and the same traffic arriving over a loopback link to the studio stand-in
// (framing, parsing and posting included). The counter "share_of_1s" is the fraction of one
// second the thread is busy with one second of such traffic.

#include "Common/Envelope.h"
#include "core/Folders.h"
#include "core/MainProcessor.h"
#include "core/link/FrameReader.h"
#include "tests/support/studio/StudioStandin.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

using namespace ClientAudio;

namespace
{
// A multiple of 100, because the traffic repeats a pattern of 100 messages: one pass holds 600
// INDICATOR, 200 AUDIO_LINK_IND, 150 AUDIO, 30 QUEUE_SIZE, 10 STATUS_RSP and 10 PING_RSP.
constexpr int messagesPerSecond = 1000;
// The granted device list, the meter readings and the status reports all use ids 1 to numDevices,
// so no message names a device the session was not given.
constexpr int numDevices = 20;

std::vector<equip_info> studioDevices()
{
    std::vector<equip_info> devices;

    for (int id = 1; id <= numDevices; ++id)
    {
        equip_info info;
        info.set_equip_id (id);
        info.set_short_name ("AD_HAM2_1");
        info.set_model ("AD_HAM2");
        info.set_long_name ("Device " + std::to_string (id));
        // Covers the meter indexes 0 to 15 that the INDICATOR messages use.
        info.set_num_meters (16);
        info.set_channels (2);
        devices.push_back (info);
    }

    return devices;
}

// One second of received traffic, in a fixed interleaved order.
std::vector<std::shared_ptr<msg_base>> oneSecondOfTraffic()
{
    std::vector<std::shared_ptr<msg_base>> traffic;
    const std::string packet (600, '\x11');

    for (int i = 0; i < messagesPerSecond; ++i)
    {
        // The kinds come in runs within each hundred: i = 265 gives 65, so an AUDIO_LINK_IND, for
        // link 5.
        const int kind = i % 100;

        if (kind < 60)
            traffic.push_back (makeMessage<INDICATOR> ([i] (msg_indicator& m)
            {
                // i = 37 moves meter 5 of device 18. As 20 and 16 share the factor 4, one pass
                // reaches 80 different pairs of device and meter, not all 320.
                m.set_equip_id (1 + i % numDevices);
                m.set_index (i % 16);
                m.set_reading (0.001 * i);
            }));
        else if (kind < 80)
            traffic.push_back (makeMessage<AUDIO_LINK_IND> ([i] (msg_audio_link_ind& m)
            {
                m.set_link (i % 10);
                m.set_left_level (0.5f);
                m.set_right_level (0.25f);
            }));
        else if (kind < 95)
            traffic.push_back (makeMessage<AUDIO> ([&] (msg_audio& m) { m.set_chan (i % 2); m.set_data (packet); }));
        else if (kind < 98)
            traffic.push_back (makeMessage<QUEUE_SIZE> ([] (msg_queue_size& m) { m.add_queue_sizes (120.0); m.add_queue_sizes (121.0); }));
        else if (kind < 99)
            traffic.push_back (makeMessage<STATUS_RSP> ([] (msg_status_rsp& m)
            {
                m.set_credits (10.0f);

                for (int id = 1; id <= numDevices; ++id)
                {
                    auto& status = *m.add_equip_status();
                    status.set_equip_id (id);
                    status.set_availability (AVAILABLE);
                    status.set_minutes_per_credit (4.0);
                }
            }));
        else
            traffic.push_back (makeMessage<PING_RSP>());
    }

    return traffic;
}

// Waits until the "Session" thread has run everything posted before.
void waitForSessionThread (Session& session)
{
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;

    session.post ([&]
    {
        // Notifying with the lock held keeps the waiter from returning, and so destroying these
        // locals, while notify_all still uses them.
        std::lock_guard<std::mutex> guard (lock);
        finished = true;
        done.notify_all();
    });

    std::unique_lock<std::mutex> guard (lock);
    // The posted function may have run before this wait begins; the predicate then ends it at once
    // instead of waiting for a notification already gone.
    done.wait (guard, [&] { return finished; });
}

void BM_DispatchOneSecondOfTraffic (benchmark::State& state)
{
    MainProcessor processor;
    auto& session = processor.getSession();

    // Grants the connection without a socket, on the session's own thread, so that the devices are
    // there before the traffic that names them.
    session.post ([&session]
    {
        session.handleMessage (makeMessage<CONN_RSP> ([] (msg_conn_rsp& rsp)
        {
            rsp.set_granted (true);
            for (const auto& device : studioDevices())
                *rsp.add_equip() = device;
        }));
    });
    // Keeps the grant's cost out of the first iteration.
    waitForSessionThread (session);

    // Built once, outside the timing. Each post copies only the shared pointer, so every iteration
    // handles the same message objects.
    const auto traffic = oneSecondOfTraffic();

    for (auto _ : state)
    {
        for (const auto& message : traffic)
            session.post ([&session, message] { session.handleMessage (message); });

        waitForSessionThread (session);
    }

    state.SetItemsProcessed (state.iterations() * messagesPerSecond);
    // Rate and invert together give seconds per iteration, and an iteration is one second of
    // traffic: 500 iterations in 2 s give 0.004, or 0.4 % of the second.
    state.counters["share_of_1s"] = benchmark::Counter ((double) state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Real time, because the work is done on another thread, which this thread's CPU time would miss.
BENCHMARK (BM_DispatchOneSecondOfTraffic)->Unit (benchmark::kMicrosecond)->UseRealTime();

void BM_ReceiveOneSecondOfTrafficOverTheLink (benchmark::State& state)
{
    // Declared before the processor, so it is destroyed after it and outlives the link.
    tessivox::test::StudioStandin studio;
    studio.grantConnections (studioDevices());
    studio.start();

    MainProcessor processor;
    auto& session = processor.getSession();

    if (! session.connectToSocket ("127.0.0.1", studio.getPort(), 2000))
    {
        state.SkipWithError ("no link to the studio stand-in");
        return;
    }

    // A connected socket is not yet a granted session; the grant arrives as a message, so it is
    // polled for in 2 ms steps.
    for (int waited = 0; session.getLinkState() != Session::granted && waited < 5000; waited += 2)
        juce::Thread::sleep (2);

    // Every frame of the second back to back, sent with one write; a SERVER_RESET marks the end.
    std::vector<std::uint8_t> frames;

    for (const auto& message : oneSecondOfTraffic())
    {
        const auto payload = message->SerializeAsString();
        std::uint8_t header[frame::headerSize];
        frame::writeHeader (header, (std::uint32_t) payload.size());
        frames.insert (frames.end(), header, header + frame::headerSize);
        frames.insert (frames.end(), payload.begin(), payload.end());
    }

    juce::int64 mark = 0;

    for (auto _ : state)
    {
        // A new value for each iteration; with a repeated one the loop below would end on the
        // previous iteration's reset. The marker follows the frames on the same link, so seeing it
        // means they have been received.
        ++mark;
        studio.sendRaw (frames);
        studio.send (*makeMessage<SERVER_RESET> ([mark] (msg_server_reset& r) { r.set_reset_time (mark); }));

        // Yields rather than sleeps, so that the measured end is not rounded up to a sleep's
        // length.
        while (session.getServerResetTime() != mark)
            std::this_thread::yield();
    }

    state.SetItemsProcessed (state.iterations() * messagesPerSecond);
    state.counters["share_of_1s"] = benchmark::Counter ((double) state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    session.disconnect();
}
BENCHMARK (BM_ReceiveOneSecondOfTrafficOverTheLink)->Unit (benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // The processor's settings, presets and log go to a folder of the benchmark's own.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("tessivox-bench-XXXXXX").getFullPathName().toStdString();

    // mkdtemp replaces the X's in place, so the root folder can be taken from the pattern only
    // after this call.
    if (::mkdtemp (pattern.data()) == nullptr)
        return 1;

    const juce::File root (pattern);

    for (auto* name : { "user", "common", "desktop", "home" })
        root.getChildFile (name).createDirectory();

    // Has to come before the benchmarks run, as they construct the processors that use these
    // folders.
    Folders::setBasesForTests ({ root.getChildFile ("user"), root.getChildFile ("common"),
                                 root.getChildFile ("desktop"), root.getChildFile ("home") });

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Folders::clearBasesForTests();
    root.deleteRecursively();
    return 0;
}
