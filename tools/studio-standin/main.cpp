// studio-standin [--port N] [--refuse REASON] [--ping-delay MS] [--devices N]
//
// Listens on 127.0.0.1 (port 52000 unless given; 0 picks one), grants or refuses every
// connection request, answers pings, and prints each message it receives with its arrival time.
// Runs until interrupted (Ctrl-C) or until its standard input ends.

#include "Common/Envelope.h"
#include "tests/support/studio/StudioStandin.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace
{
// Shared end-of-run flag: the signal handler and the standard input thread set it, and the loop in
// main polls it. Nothing clears it, so the first of them to act ends the run.
std::atomic<bool> quit { false };

// Only sets the flag; the shutdown work stays in main, because very little may be done inside a
// signal handler.
void onSignal (int) { quit = true; }

// Builds the device list by cycling through four models, with ids counting from 1 and schedule ids
// from 100. For i = 5 the model is AD_HAM2 (5 % 4 = 1), the short name AD_HAM2_2 (5 / 4 + 1 = 2),
// the equip id 6 and the schedule id 105. A count of zero or less gives an empty list.
std::vector<ClientAudio::equip_info> demoDevices (int count)
{
    static const char* const models[] = { "NEVE_33609N", "AD_HAM2", "RND_MBP", "SSL_BUSPLUS" };
    std::vector<ClientAudio::equip_info> devices;

    for (int i = 0; i < count; ++i)
    {
        const std::string model = models[i % 4];
        ClientAudio::equip_info device;
        device.set_model (model);
        device.set_short_name (model + "_" + std::to_string (i / 4 + 1));
        device.set_long_name (model + " " + std::to_string (i / 4 + 1));
        device.set_category ("utility");
        device.set_equip_id (i + 1);
        device.set_channels (2);
        device.set_mono_mode (0);
        device.set_num_meters (4);
        device.set_enabled (true);
        device.set_schedule_id (100 + i);
        devices.push_back (device);
    }

    return devices;
}

int usage()
{
    std::cerr << "usage: studio-standin [--port N] [--refuse REASON] [--ping-delay MS] [--devices N]\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    int port = 52000, pingDelay = 0, deviceCount = 4;
    std::string refusal;
    // Kept apart from the text so that --refuse with an empty reason still refuses.
    bool refuse = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];

        // Every option takes a value, so a last argument without one prints the usage, whatever
        // its name.
        if (i + 1 >= argc)
            return usage();

        const std::string value = argv[++i];

        if (option == "--port")
            port = std::atoi (value.c_str());
        else if (option == "--ping-delay")
            pingDelay = std::atoi (value.c_str());
        else if (option == "--devices")
            deviceCount = std::atoi (value.c_str());
        else if (option == "--refuse")
            refuse = true, refusal = value;
        else
            return usage();
    }

    tessivox::test::StudioStandin standin;

    // Refusal takes precedence: --devices has no effect when --refuse is also given.
    if (refuse)
        standin.refuseConnections (refusal);
    else
        standin.grantConnections (demoDevices (deviceCount), {}, "Standin");

    standin.setPingDelay (pingDelay);

    // Copied into the observer, so printed times count from here, before listening starts, and not
    // from a client's connection.
    const auto started = tessivox::test::StudioStandin::Clock::now();
    standin.setFrameObserver ([started] (const tessivox::test::StudioStandin::Frame& f)
                              {
                                  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds> (f.received - started).count();
                                  std::cout << "[" << ms << " ms] client " << f.connection << ": "
                                            << ClientAudio::msgTypeName (f.message->type()) << " ("
                                            << f.message->ByteSizeLong() << " bytes)" << std::endl;
                              });

    if (! standin.start (port))
    {
        std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }

    std::cout << "studio stand-in listening on 127.0.0.1:" << standin.getPort() << std::endl;

    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    // Standard input is watched on a thread of its own, so that a signal ends the wait below.
    std::thread ([] {
        std::string line;
        // Input is discarded; only its end matters. With standard input already at its end, the
        // program quits almost at once. The thread is detached because this read can block
        // indefinitely, and joining it would hold up an exit by signal.
        while (std::getline (std::cin, line)) {}
        quit = true;
    }).detach();

    // The flag is checked every 100 ms, so shutdown may lag a signal by about that long.
    while (! quit)
        std::this_thread::sleep_for (std::chrono::milliseconds (100));

    standin.stop();
    return 0;
}
