// The main function of the session benchmarks, which build processors of their own.

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>

int main (int argc, char** argv)
{
    // No session bus: the password never reaches the user's own Secret Service.
    setenv ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessivox-no-session-bus", 1);

    // A destroyed processor leaves a stand-in writing to a closed socket, as hosts do.
    std::signal (SIGPIPE, SIG_IGN);
    juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
