/*
 * Worker threads take jobs from one queue and run them with the lock released, so others can add
 * or count jobs meanwhile. The lock guards the queue, the running count and the ending flag.
 * Workers sleep on wake until there is a job or the end; removeAllJobs sleeps on idle until the
 * running count is zero.
 */
#include "core/JobPool.h"

JobPool::JobPool (const juce::String& threadName, int numThreads)
{
    const auto count = std::max (1, numThreads);
    threads.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
        threads.emplace_back ([this, threadName] { run (threadName); });
}

JobPool::~JobPool()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        ending = true;
        queue.clear();
    }

    wake.notify_all();

    // Joined with the lock released, since a worker needs it to count its job done and see the
    // flag.
    for (auto& thread : threads)
        thread.join();
}

void JobPool::addJob (std::function<void()> job)
{
    if (job == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (ending)
            return;

        queue.push_back (std::move (job));
    }

    wake.notify_one();
}

void JobPool::removeAllJobs()
{
    std::unique_lock<std::mutex> guard (lock);
    queue.clear();
    // Waiting releases the lock, so a job added meanwhile may start and prolong the wait.
    idle.wait (guard, [this] { return running == 0; });
}

int JobPool::getNumJobs() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return (int) queue.size() + running;
}

void JobPool::run (const juce::String& threadName)
{
    juce::Thread::setCurrentThreadName (threadName);
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        wake.wait (guard, [this] { return ending || ! queue.empty(); });

        if (ending)
            return;

        auto job = std::move (queue.front());
        queue.pop_front();
        // Counted under the same hold that dequeues it, so removeAllJobs cannot miss it: 1 queued
        // becomes 1 running.
        ++running;
        guard.unlock();

        // An exception leaving a std::thread's function would terminate the program.
        try
        {
            job();
        }
        catch (const std::exception& e)
        {
            juce::Logger::writeToLog (" " + threadName + ", job exception: " + juce::String (e.what()));
        }
        catch (...)
        {
            juce::Logger::writeToLog (" " + threadName + ", job exception");
        }

        // The job's captures go before the pool counts it done.
        job = nullptr;

        guard.lock();

        if (--running == 0)
            idle.notify_all();
    }
}
