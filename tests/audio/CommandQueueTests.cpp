// The audio path's command ring to the "Session" thread and the wake-up it rides on: records come
// out whole and in order, a full ring drops and counts instead of waiting, and no wake-up is lost
// between the consumer's last look at the ring and its sleep.

#include "core/audio/AudioCommandQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

TEST (AudioCommandQueue, KeepsOrderAndCountsWhatAFullRingDrops)
{
    WakeSignal wake;
    AudioCommandQueue queue (wake);
    EXPECT_TRUE (queue.isEmpty());

    for (std::uint32_t i = 0; i < AudioCommandQueue::capacity; ++i)
        ASSERT_TRUE (queue.push ({ AudioCommand::Kind::modifyQueues, (std::int32_t) i, -(std::int32_t) i,
                                   (std::int64_t) i << 33, i * 0.5 }));

    EXPECT_FALSE (queue.push ({ AudioCommand::Kind::sendQueueFull }));
    EXPECT_FALSE (queue.push ({ AudioCommand::Kind::sendQueueFull }));
    EXPECT_EQ (queue.takeNumDropped(), 2u);
    EXPECT_EQ (queue.takeNumDropped(), 0u);

    // One signal however many pushes: the first wait returns at once, the next one times out.
    EXPECT_TRUE (wake.wait (0));
    EXPECT_FALSE (wake.wait (20));

    AudioCommand command;
    for (std::uint32_t i = 0; i < AudioCommandQueue::capacity; ++i)
    {
        ASSERT_TRUE (queue.pop (command));
        EXPECT_EQ (command.kind, AudioCommand::Kind::modifyQueues);
        EXPECT_EQ (command.a, (std::int32_t) i);
        EXPECT_EQ (command.b, -(std::int32_t) i);
        EXPECT_EQ (command.position, (std::int64_t) i << 33);
        EXPECT_EQ (command.value, i * 0.5);
    }

    EXPECT_FALSE (queue.pop (command));
    EXPECT_TRUE (queue.isEmpty());

    // Room again after the consumer took the records; the indices wrap past the capacity.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (queue.push ({ AudioCommand::Kind::go, round }));
        ASSERT_TRUE (queue.pop (command));
        EXPECT_EQ (command.kind, AudioCommand::Kind::go);
        EXPECT_EQ (command.a, round);
    }
}

// A producer in bursts and a consumer that sleeps whenever the ring is empty, as the audio and
// "Session" threads run. Each burst waits until the one before has been taken, so that almost
// every one finds the consumer asleep or on its way to sleep. A lost wake-up shows as a wait that
// times out.
TEST (AudioCommandQueue, ConsumerSleepingBetweenBurstsSeesEveryRecordInOrder)
{
    constexpr std::int32_t total = 30000;
    WakeSignal wake;
    AudioCommandQueue queue (wake);
    std::atomic<std::int32_t> taken { 0 };
    std::atomic<bool> consumerGaveUp { false };

    std::thread producer ([&]
    {
        for (std::int32_t next = 0; next < total && ! consumerGaveUp;)
        {
            const auto burst = std::min (next + 1 + next % 5, total);

            for (; next < burst; ++next)
                while (! queue.push ({ AudioCommand::Kind::measuredRoundTrip, next }))
                    std::this_thread::yield();

            while (taken < next && ! consumerGaveUp)
                std::this_thread::yield();
        }
    });

    std::int32_t expected = 0, outOfOrder = 0;
    AudioCommand command;

    while (expected < total && ! consumerGaveUp)
    {
        while (queue.pop (command))
        {
            outOfOrder += command.a == expected ? 0 : 1;
            expected = command.a + 1;
            taken = expected;
        }

        if (expected < total && ! wake.wait (5000))
            consumerGaveUp = true;
    }

    producer.join();
    EXPECT_FALSE (consumerGaveUp) << "a wake-up was lost after record " << expected;
    EXPECT_EQ (expected, total);
    EXPECT_EQ (outOfOrder, 0);
}
