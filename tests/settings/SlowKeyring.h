#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessivox::test
{
// The private Secret Service of with-secret-service.sh made to answer late: its keyring daemon
// is stopped (SIGSTOP) and, from a thread of its own, continued (SIGCONT) a set time later, so
// every call made meanwhile is answered only then. Only the daemon of that private bus is ever
// stopped: outside the script isAvailable() is false and nothing is touched.
class SlowKeyring
{
public:
    // Finds the daemon that owns the Secret Service's name on the session bus.
    SlowKeyring();

    // Continues the daemon at once.
    ~SlowKeyring();

    bool isAvailable() const noexcept { return daemon > 0; }
    const juce::String& whyUnavailable() const noexcept { return reason; }

    // Stops the daemon now and continues it `delayMs` later (a stall still running ends first).
    void stallFor (int delayMs);

    // Waits until a stall has ended and the daemon runs again.
    void waitUntilAnswering();

    // Ends a stall now rather than at its time: the daemon runs again when this returns.
    void answerNow();

    bool isStalled();

private:
    void endStall (bool atOnce);

    int daemon = 0;
    juce::String reason;
    std::mutex lock;
    std::condition_variable wake;
    bool stalled = false;   // under lock
    bool hurry = false;     // under lock: continue now
    std::thread continuer;

    JUCE_DECLARE_NON_COPYABLE (SlowKeyring)
};
} // namespace tessivox::test
