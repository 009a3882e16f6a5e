// The session's own thread machinery: the job pool and the watchdog timer that can always be
// stopped.

#include "core/JobPool.h"
#include "core/WatchdogTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <pthread.h>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST (JobPool, RunsEveryJobOnItsNamedThreads)
{
    std::atomic<int> done { 0 }, misnamed { 0 };

    {
        JobPool pool ("Pool", 4);
        EXPECT_EQ (pool.getNumThreads(), 4);

        for (int i = 0; i < 100; ++i)
            pool.addJob ([&]
            {
                char name[32] {};
                pthread_getname_np (pthread_self(), name, sizeof (name));

                if (std::string (name) != "Pool")
                    ++misnamed;

                ++done;
            });

        // A job counts as running until it has returned, a moment after its last statement.
        const auto until = Clock::now() + milliseconds (5000);
        while ((done < 100 || pool.getNumJobs() > 0) && Clock::now() < until)
            std::this_thread::sleep_for (milliseconds (1));

        EXPECT_EQ (pool.getNumJobs(), 0);
    }

    EXPECT_EQ (done.load(), 100);
    EXPECT_EQ (misnamed.load(), 0);
}

TEST (JobPool, RemovingAllJobsDropsTheQueueAndWaitsForTheRunningOne)
{
    JobPool pool ("Pool", 1);
    std::promise<void> started;
    std::atomic<bool> release { false }, finished { false }, queuedRan { false };

    pool.addJob ([&]
    {
        started.set_value();
        while (! release)
            std::this_thread::sleep_for (milliseconds (1));
        finished = true;
    });
    pool.addJob ([&] { queuedRan = true; });

    started.get_future().wait();
    EXPECT_EQ (pool.getNumJobs(), 2);

    std::thread releaser ([&] { std::this_thread::sleep_for (milliseconds (50)); release = true; });
    pool.removeAllJobs();
    releaser.join();

    EXPECT_TRUE (finished.load());
    EXPECT_FALSE (queuedRan.load());
    EXPECT_EQ (pool.getNumJobs(), 0);

    // The threads stay for later jobs.
    std::promise<void> later;
    pool.addJob ([&] { later.set_value(); });
    EXPECT_EQ (later.get_future().wait_for (std::chrono::seconds (5)), std::future_status::ready);
}

TEST (JobPool, AJobThatThrowsLeavesItsThreadRunning)
{
    JobPool pool ("Pool", 1);
    pool.addJob ([] { throw std::runtime_error ("broken job"); });

    std::promise<void> next;
    pool.addJob ([&] { next.set_value(); });
    EXPECT_EQ (next.get_future().wait_for (std::chrono::seconds (5)), std::future_status::ready);
}

// A watchdog whose callback takes a while and then starts the timer again, as the session's does.
class RestartingWatchdog : public WatchdogTimer
{
public:
    ~RestartingWatchdog() override { stopForGood(); }

    void hiResTimerCallback() override
    {
        ++callbacks;
        std::this_thread::sleep_for (milliseconds (20));

        if (restart)
            startUnlessStopped (1);
    }

    std::atomic<int> callbacks { 0 };
    std::atomic<bool> restart { true };
};

// Stopping while the callback runs and restarts the timer ends the timer for good. (With the
// toolkit's own stop, the restart keeps the timer's thread alive and the stop never returns.)
TEST (WatchdogTimer, StopsForGoodWhileItsCallbackRestartsIt)
{
    RestartingWatchdog watchdog;
    watchdog.startUnlessStopped (1);

    const auto until = Clock::now() + milliseconds (2000);
    while (watchdog.callbacks < 2 && Clock::now() < until)
        std::this_thread::sleep_for (milliseconds (1));
    ASSERT_GE (watchdog.callbacks.load(), 2);

    auto stopped = std::async (std::launch::async, [&] { watchdog.stopForGood(); });

    if (stopped.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
    {
        // Lets the stuck stop end, so the test can report it.
        watchdog.restart = false;
        watchdog.juce::HighResolutionTimer::stopTimer();
        stopped.wait();
        FAIL() << "the stop did not return while the callback restarted the timer";
    }

    const auto after = watchdog.callbacks.load();
    std::this_thread::sleep_for (milliseconds (100));
    EXPECT_EQ (watchdog.callbacks.load(), after);
    EXPECT_FALSE (watchdog.isTimerRunning());

    watchdog.startUnlessStopped (1);
    EXPECT_FALSE (watchdog.isTimerRunning());
}
} // namespace
