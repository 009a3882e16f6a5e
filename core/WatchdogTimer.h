#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// A high-resolution timer that can be stopped for good, even while its callback restarts it.
//
// The toolkit's stopTimer() waits for its thread to end, and the thread ends only once the period
// is zero; a callback that starts the timer again during that wait keeps the thread going, and the
// wait never returns. Here every start goes through startUnlessStopped(), which does nothing once
// stopForGood() has begun, so the stop always ends.
class WatchdogTimer : public juce::HighResolutionTimer
{
public:
    // Starts or restarts the timer with this period; does nothing after stopForGood().
    // [any thread, the timer's callback included]
    void startUnlessStopped (int periodMs)
    {
        const std::lock_guard<std::mutex> guard (startLock);

        if (! stopped)
            juce::HighResolutionTimer::startTimer (periodMs);
    }

    // Stops the timer and waits for a callback in progress to return; the timer never starts
    // again. [any thread but the timer's own]
    void stopForGood()
    {
        {
            const std::lock_guard<std::mutex> guard (startLock);
            stopped = true;
        }

        juce::HighResolutionTimer::stopTimer();
    }

private:
    std::mutex startLock;
    bool stopped = false;   // under startLock
};
