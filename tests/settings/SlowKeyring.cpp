/*
 * Stops the private keyring daemon with SIGSTOP and lets a thread continue it after a delay. The
 * constructor accepts a daemon only on the marked private bus and under the expected process name;
 * otherwise the process id stays 0 and a stall does nothing. Starting, waiting for and cutting
 * short a stall all go through endStall, which joins the thread, so there is one stall at most.
 */
#include "tests/settings/SlowKeyring.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>

namespace tessivox::test
{
namespace
{
// The process that owns the Secret Service's name on the session bus, asked of the bus itself.
int secretServiceOwner (juce::String& reason)
{
    juce::ChildProcess query;

    if (! query.start (juce::StringArray { "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                           "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                                           "string:org.freedesktop.secrets" }))
    {
        reason = "dbus-send did not start";
        return 0;
    }

    const auto reply = query.readAllProcessOutput();
    query.waitForProcessToFinish (10000);
    // A reply ending in "uint32 1234" gives 1234; without that word the text is empty and gives 0,
    // which counts as no owner.
    const auto pid = reply.fromFirstOccurrenceOf ("uint32", false, false).trim().getIntValue();

    if (pid <= 0)
        reason = "no process owns the Secret Service's name";

    return pid;
}
} // namespace

SlowKeyring::SlowKeyring()
{
    // with-secret-service.sh marks the private bus it starts; the user's own keyring is never stopped.
    if (juce::SystemStats::getEnvironmentVariable ("TESSIVOX_PRIVATE_SECRET_SERVICE", {}) != "1")
    {
        reason = "not on the private Secret Service of tests/settings/with-secret-service.sh";
        return;
    }

    const auto pid = secretServiceOwner (reason);

    if (pid <= 0)
        return;

    // The kernel keeps the first 15 characters of the name.
    const auto name = juce::File ("/proc/" + juce::String (pid) + "/comm").loadFileAsString().trim();

    // The kernel's name is cut to "gnome-keyring-d", hence the prefix test. An unreadable file
    // gives an empty name, which is a prefix of everything and must be refused separately.
    if (! juce::String ("gnome-keyring-daemon").startsWith (name) || name.isEmpty())
    {
        reason = "the Secret Service is not the private gnome-keyring-daemon (" + name + ")";
        return;
    }

    daemon = pid;
}

SlowKeyring::~SlowKeyring()
{
    endStall (true);
}

void SlowKeyring::stallFor (int delayMs)
{
    if (! isAvailable())
        return;

    // Assigning to a thread that is still joinable would terminate the process.
    endStall (false);

    {
        const std::lock_guard<std::mutex> hold (lock);
        stalled = true;
        hurry = false;
    }

    kill ((pid_t) daemon, SIGSTOP);

    continuer = std::thread ([this, delayMs]
    {
        std::unique_lock<std::mutex> hold (lock);
        // The predicate keeps other wake-ups from ending the stall early, and sees a hurry that
        // was set before the wait began.
        wake.wait_for (hold, std::chrono::milliseconds (delayMs), [this] { return hurry; });
        kill ((pid_t) daemon, SIGCONT);
        stalled = false;
        wake.notify_all();
    });
}

void SlowKeyring::waitUntilAnswering()
{
    endStall (false);
}

void SlowKeyring::answerNow()
{
    endStall (true);
}

bool SlowKeyring::isStalled()
{
    const std::lock_guard<std::mutex> hold (lock);
    return stalled;
}

void SlowKeyring::endStall (bool atOnce)
{
    if (! continuer.joinable())
        return;

    if (atOnce)
    {
        const std::lock_guard<std::mutex> hold (lock);
        hurry = true;
    }

    // Without atOnce the thread wakes, finds hurry false and waits out its time. The join returns
    // after SIGCONT was sent.
    wake.notify_all();
    continuer.join();
}
} // namespace tessivox::test
