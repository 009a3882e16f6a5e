#pragma once

#include <atomic>

#if defined(__linux__)
 #include <semaphore.h>
#else
 #include <juce_core/juce_core.h>
#endif

// Wakes one worker thread from any other thread, the audio thread included: signal() never
// waits, never allocates and takes no lock, and it makes a system call only when the worker is
// asleep in wait(). Signals that come while the worker is busy fold into one: its next wait()
// returns at once, so no wake-up is ever lost between the worker's last look at its work and
// its wait.
//
// A producer publishes its work first (a ring write, an atomic store), then signals; the worker
// sees all of it after wait() returns.
class WakeSignal
{
public:
    WakeSignal() noexcept;
    ~WakeSignal();

    // [any thread]
    void signal() noexcept;

    // [the worker] Sleeps until signalled (at once when a signal is pending).
    void wait() noexcept;

    // [the worker] As wait(), at most timeoutMs; false when the time ran out.
    bool wait (int timeoutMs) noexcept;

private:
    bool takePending() noexcept { return pending.exchange (false, std::memory_order_acq_rel); }

    std::atomic<bool> pending { false };

#if defined(__linux__)
    sem_t semaphore;
#else
    // Elsewhere the toolkit's event stands in (it takes a short lock to signal).
    juce::WaitableEvent event;
#endif

    WakeSignal (const WakeSignal&) = delete;
    WakeSignal& operator= (const WakeSignal&) = delete;
};
