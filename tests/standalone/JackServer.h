#pragma once

// A real JACK server with its dummy driver (no sound card), started with a name of its own so
// that it meets no other server; libjack in this process finds it through JACK_DEFAULT_SERVER,
// which the server object sets for its life. Stopped with SIGTERM and reaped with the object, so
// that it leaves no entry in JACK's registry of servers (a killed server's entry stays, and JACK
// allows only a few).

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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

        const juce::StringArray args { "/usr/bin/jackd", "-n", name, "--no-realtime", "-d", "dummy",
                                       "-r", juce::String (sampleRate), "-p", juce::String (period) };
        std::vector<char*> argv;

        for (auto& a : args)
            argv.push_back (const_cast<char*> (a.toRawUTF8()));

        argv.push_back (nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        running = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);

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
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);

            for (int i = 0; i < 50 && waitpid (pid, nullptr, WNOHANG) == 0; ++i)
                juce::Thread::sleep (100);

            if (waitpid (pid, nullptr, WNOHANG) == 0)
            {
                ::kill (pid, SIGKILL);
                waitpid (pid, nullptr, 0);
            }
        }

        // The semaphores and segments JACK made for this server's name.
        for (const auto& file : juce::File ("/dev/shm").findChildFiles (juce::File::findFiles, false, "*" + name + "*"))
            file.deleteFile();

        unsetenv ("JACK_DEFAULT_SERVER");
    }

    bool isRunning() const noexcept { return running; }
    const juce::String& getName() const noexcept { return name; }

private:
    juce::String name;
    pid_t pid = -1;
    bool running = false;
};
} // namespace tessivox::test
