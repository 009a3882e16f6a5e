#pragma once

// A real JACK server with its dummy driver (no sound card), started with a name of its own so
// that it meets no other server; libjack in this process finds it through JACK_DEFAULT_SERVER,
// which the server object sets for its life. Stopped and reaped with the object.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace tessivox::test
{
class JackServer
{
public:
    JackServer (int sampleRate, int period)
        : name ("tessivox-" + juce::String (juce::Time::currentTimeMillis()) + "-" + juce::String (juce::Random().nextInt (1000000)))
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        setenv ("JACK_NO_AUDIO_RESERVATION", "1", 1);

        if (! juce::File ("/usr/bin/jackd").existsAsFile())
            return;

        running = server.start ({ "/usr/bin/jackd", "-n", name, "--no-realtime", "-d", "dummy",
                                  "-r", juce::String (sampleRate), "-p", juce::String (period) },
                                0);

        // Ready once a client can see its ports.
        for (int i = 0; running && i < 100; ++i)
        {
            juce::ChildProcess probe;

            if (probe.start ({ "/usr/bin/jack_lsp", "-s", name }) && probe.readAllProcessOutput().contains ("system:"))
                return;

            juce::Thread::sleep (100);
        }

        running = false;
    }

    ~JackServer()
    {
        if (server.isRunning())
            server.kill();

        unsetenv ("JACK_DEFAULT_SERVER");
    }

    bool isRunning() const noexcept { return running; }
    const juce::String& getName() const noexcept { return name; }

private:
    juce::String name;
    juce::ChildProcess server;
    bool running = false;
};
} // namespace tessivox::test
