/*
 * Puts one worker thread to sleep until another thread signals it, with a POSIX semaphore on Linux
 * and a JUCE event elsewhere. The pending flag lets one wake-up through at a time: signal() raises
 * it, and a wait that was woken lowers it again.
 */
#include "core/audio/WakeSignal.h"

#if defined(__linux__)
 #include <cerrno>
 #include <ctime>

WakeSignal::WakeSignal() noexcept
{
    sem_init (&semaphore, 0, 0);
}

WakeSignal::~WakeSignal()
{
    sem_destroy (&semaphore);
}

void WakeSignal::signal() noexcept
{
    // Only the first signal since the worker last woke posts; glibc's post makes a system call
    // only when a thread sleeps on the semaphore.
    if (! pending.exchange (true, std::memory_order_acq_rel))
        sem_post (&semaphore);
}

void WakeSignal::wait() noexcept
{
    while (sem_wait (&semaphore) != 0 && errno == EINTR)
    {
    }

    // Lowered after the semaphore is taken and before the worker looks at its work: a signal that
    // still finds the flag raised posts nothing, but its work is seen in the coming look.
    takePending();
}

bool WakeSignal::wait (int timeoutMs) noexcept
{
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;

    // Keeps the nanoseconds below one second, as the call requires: 1500 ms added to 10.7 s gives
    // 11 s and 1200000000 ns, carried to 12 s and 200000000 ns.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }

    for (;;)
    {
        if (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) == 0)
        {
            takePending();
            return true;
        }

        // An interrupted wait resumes with the same absolute deadline, so interruptions don't
        // lengthen it. On a timeout the flag is left alone, since a signal may just have raised it
        // and its post serves the next wait.
        if (errno != EINTR)
            return false;
    }
}

#else

WakeSignal::WakeSignal() noexcept = default;
WakeSignal::~WakeSignal() = default;

void WakeSignal::signal() noexcept
{
    if (! pending.exchange (true, std::memory_order_acq_rel))
        event.signal();
}

void WakeSignal::wait() noexcept
{
    event.wait (-1);
    takePending();
}

bool WakeSignal::wait (int timeoutMs) noexcept
{
    if (! event.wait (timeoutMs))
        return false;

    takePending();
    return true;
}

#endif
