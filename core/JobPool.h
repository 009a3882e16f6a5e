#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that run queued jobs, first in first out, one job per thread at a time.
//
// The threads share one queue and one wake-up, so ending the pool costs one wake-up however many
// threads it has: removeAllJobs() and the destructor drop what is still queued, wake every thread
// at once and wait for the jobs that are running to return. A job that may wait for long must
// watch a cancellation of its own (the web requests and the link's connect do), so that it
// returns soon once its owner cancels it.
class JobPool
{
public:
    // Starts `numThreads` threads (at least one), each named `threadName`. [any thread]
    JobPool (const juce::String& threadName, int numThreads);

    // Drops the queued jobs and waits, without a time limit, for the running ones to return
    // and every thread to end. [any thread but the pool's own]
    ~JobPool();

    // Queues a job. Dropped once the pool is ending. [any thread]
    void addJob (std::function<void()> job);

    // Drops the queued jobs and waits, without a time limit, for the running ones to return.
    // The threads stay for later jobs. [any thread but the pool's own]
    void removeAllJobs();

    // Jobs queued or running. [any thread]
    int getNumJobs() const;

    int getNumThreads() const noexcept { return (int) threads.size(); }

private:
    void run (const juce::String& threadName);

    mutable std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> queue;   // under lock
    int running = 0;                           // under lock
    bool ending = false;                       // under lock
    std::vector<std::thread> threads;

    JUCE_DECLARE_NON_COPYABLE (JobPool)
};
