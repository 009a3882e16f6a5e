// The Sender against the studio stand-in over loopback TCP: queue order, immediate writes,
// the queue limit, dropping audio, the write watchdog and the ends of its thread.

#include "tests/sender/SenderFixtures.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;
using namespace std::chrono_literals;

// More than the loopback socket buffers take while the peer does not read, so a write of it
// hangs until the peer reads again or the socket is shut down.
constexpr std::size_t stallBytes = 24u * 1024u * 1024u;

std::vector<int> typesOf (const std::vector<StudioStandin::Frame>& frames)
{
    std::vector<int> types;

    for (const auto& f : frames)
        types.push_back (f.message->type());

    return types;
}

// The lines of the log that begin with the sender's prefix, in order.
std::vector<std::string> senderLines (const LogCapture& log)
{
    std::vector<std::string> lines;

    for (const auto& line : log.getLines())
        if (line.startsWith (":0 "))
            lines.push_back (line.toStdString());

    return lines;
}

class SenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (standin.start());

        // CRASH_INFO stalls the stand-in's reading until the gate opens.
        standin.setHandler (CRASH_INFO, [this] (StudioStandin::Connection&, const msg_base&) { gate.wait(); });

        ASSERT_TRUE (link.connectTo (standin));
        ASSERT_TRUE (standin.waitForClient (2000));
    }

    void TearDown() override
    {
        gate.open();
        sender.reset();
        link.disconnect();
        standin.stop();
    }

    Sender& makeSender (int timeoutMs = Sender::defaultWriteTimeoutMs)
    {
        sender = std::make_shared<Sender> (link, link.getLinkNumber(), timeoutMs);
        EXPECT_TRUE (sender->start());
        return *sender;
    }

    // Leaves the sender's thread hanging in a write: the stand-in stops reading, and the next
    // message is larger than what the socket buffers hold.
    void stallSender()
    {
        sender->push (makeMessage<CRASH_INFO>());
        sender->push (audioOf (stallBytes));
        ASSERT_TRUE (eventually ([this] { return sender->getNumQueued() == 0; }));
        std::this_thread::sleep_for (100ms);
    }

    LogCapture log;
    Gate gate;
    StudioStandin standin;
    ClientLink link;
    std::shared_ptr<Sender> sender;
};

TEST_F (SenderTest, WritesTheQueueInOrderAndShutsTheLinkWhenDestroyed)
{
    auto& s = makeSender();

    for (int i = 0; i < 50; ++i)
        s.push (textOf ("q" + std::to_string (i)));

    ASSERT_NE (standin.waitForMessage (ERROR_MESSAGE, 3000, 50).message, nullptr);

    const auto frames = standin.getFrames (ERROR_MESSAGE);
    ASSERT_EQ (frames.size(), 50u);

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (frames[(std::size_t) i].message->error_message().error_message(), "q" + std::to_string (i));

    // A thread asleep on an empty queue ends at once, and its socket is shut down behind it.
    sender.reset();
    EXPECT_TRUE (link.waitForLost());
    EXPECT_EQ (senderLines (log), (std::vector<std::string> { ":0 send thread, start", ":0 send thread, stop" }));
}

TEST_F (SenderTest, HungWriteTripsTheWatchdogAndEndsTheThread)
{
    auto& s = makeSender (300);
    stallSender();

    ASSERT_TRUE (link.waitForLost (5000));
    ASSERT_TRUE (eventually ([&] { return ! s.isRunning(); }));

    EXPECT_EQ (senderLines (log), (std::vector<std::string> { ":0 send thread, start", ":0 send, timeout",
                                                              ":0 send, Exception: send, message send failed",
                                                              ":0 send thread, stop" }));

    // After the thread has ended it never starts again, and pushes are dropped without a word.
    EXPECT_FALSE (s.start());
    EXPECT_NO_THROW (s.push (textOf ("late")));
    EXPECT_EQ (s.getNumQueued(), 0u);
}

TEST_F (SenderTest, WatchdogStaysQuietWhileWritesKeepFinishing)
{
    // Writes keep going for several time-outs in a row; none of them hangs.
    auto& s = makeSender (50);

    for (int i = 0; i < 400; ++i)
    {
        s.push (audioOf (2000));

        if (i % 4 == 0)
            s.sendNow (makeTypeOnly<PING_REQ>());

        std::this_thread::sleep_for (1ms);
    }

    ASSERT_NE (standin.waitForMessage (AUDIO, 3000, 400).message, nullptr);

    // Nor does it fire once the writes have stopped.
    std::this_thread::sleep_for (250ms);
    EXPECT_EQ (link.getLost(), 0);
    EXPECT_TRUE (s.isRunning());
    EXPECT_FALSE (log.contains (":0 send, timeout"));
}

TEST_F (SenderTest, PushIsDroppedBeforeTheThreadStarts)
{
    Sender s (link, link.getLinkNumber());
    EXPECT_NO_THROW (s.push (textOf ("early")));
    EXPECT_EQ (s.getNumQueued(), 0u);
}

TEST_F (SenderTest, QueueTakesOneMoreAtItsLimitThenRefuses)
{
    auto& s = makeSender();
    stallSender();

    const auto small = textOf ("x");

    for (std::size_t i = 0; i < Sender::maxQueued; ++i)
        s.push (small);

    ASSERT_EQ (s.getNumQueued(), 300000u);
    EXPECT_NO_THROW (s.push (small));
    EXPECT_EQ (s.getNumQueued(), 300001u);

    try
    {
        s.push (small);
        FAIL() << "a push onto 300001 envelopes must be refused";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "send, queue full");
    }

    EXPECT_EQ (s.getNumQueued(), 300001u);

    // Its thread hangs in the write, so destruction shuts the socket down to end it.
    sender.reset();
    EXPECT_TRUE (link.waitForLost());
    EXPECT_TRUE (log.contains (":0 thread Sender did not exit - try disconnect"));
    EXPECT_TRUE (log.contains (":0 send, Exception: send, message send failed"));
    EXPECT_EQ (senderLines (log).back(), ":0 send thread, stop");
}

TEST_F (SenderTest, ClearAudioKeepsTheOtherEnvelopesInOrder)
{
    auto& s = makeSender();
    stallSender();

    s.push (makeMessage<SET_CODEC>());
    s.push (audioOf (10));
    s.push (makeMessage<AUDIO_CMD>());
    s.push (makeMessage<INDICATOR>());
    s.push (makeMessage<OFFLINE_AUDIO>());
    s.push (makeMessage<AUDIO_LINK_IND>());
    s.push (makeMessage<CONTROLS>());
    s.push (audioOf (10));

    s.clearAudio();
    EXPECT_TRUE (log.contains (":0 sender, clear audio - items in queue: 8"));
    EXPECT_EQ (s.getNumQueued(), 3u);

    gate.open();
    ASSERT_NE (standin.waitForMessage (CONTROLS, 5000).message, nullptr);
    EXPECT_EQ (typesOf (standin.getFrames()), (std::vector<int> { CRASH_INFO, AUDIO, SET_CODEC, AUDIO_CMD, CONTROLS }));
}

TEST_F (SenderTest, ImmediateWriteWaitsForTheWriteInProgressAndGoesAheadOfTheQueue)
{
    auto& s = makeSender();
    stallSender();

    s.push (textOf ("queued 1"));
    s.push (textOf ("queued 2"));

    // Queued at the head: the caller does not wait for the hung write.
    s.pushAhead (makeMessage<AUDIO_CMD>());
    EXPECT_EQ (s.getNumQueued(), 3u);

    std::atomic<bool> sent { false };
    std::thread immediate ([&] { s.sendNow (makeTypeOnly<PING_REQ>()); sent = true; });

    std::this_thread::sleep_for (100ms);
    EXPECT_FALSE (sent.load()); // still behind the hung write

    gate.open();
    immediate.join();

    ASSERT_NE (standin.waitForMessage (ERROR_MESSAGE, 5000, 2).message, nullptr);
    EXPECT_EQ (typesOf (standin.getFrames()),
               (std::vector<int> { CRASH_INFO, AUDIO, PING_REQ, AUDIO_CMD, ERROR_MESSAGE, ERROR_MESSAGE }));
}

TEST_F (SenderTest, ConcurrentWritersNeverInterleaveFrames)
{
    auto& s = makeSender();

    constexpr int writers = 4;
    constexpr int perWriter = 150;
    constexpr int queued = 600;

    // Frames of 1 byte to 96 KB, so writes are often split by the socket.
    auto bodyOf = [] (const std::string& tag, int i) { return tag + std::string ((std::size_t) (i * 7919) % 98304, '.'); };

    std::vector<std::thread> threads;

    for (int w = 0; w < writers; ++w)
        threads.emplace_back ([&, w]
                              {
                                  for (int i = 0; i < perWriter; ++i)
                                      s.sendNow (textOf (bodyOf ("w" + std::to_string (w) + ":" + std::to_string (i) + "|", i)));
                              });

    for (int i = 0; i < queued; ++i)
        s.push (textOf (bodyOf ("q:" + std::to_string (i) + "|", i)));

    for (auto& t : threads)
        t.join();

    ASSERT_NE (standin.waitForMessage (ERROR_MESSAGE, 10000, writers * perWriter + queued).message, nullptr);
    EXPECT_EQ (link.getLost(), 0);

    // Every frame arrived whole, and each writer's frames in its own order.
    std::map<std::string, int> next;

    for (const auto& f : standin.getFrames (ERROR_MESSAGE))
    {
        const auto& text = f.message->error_message().error_message();
        const auto colon = text.find (':');
        const auto bar = text.find ('|');
        ASSERT_NE (bar, std::string::npos);

        const auto writer = text.substr (0, colon);
        const auto index = std::stoi (text.substr (colon + 1, bar - colon - 1));
        EXPECT_EQ (index, next[writer]++) << writer;
        EXPECT_EQ (text, bodyOf (text.substr (0, bar + 1), index));
    }

    EXPECT_EQ (next["q"], queued);
}

TEST_F (SenderTest, SenderOfAnEarlierLinkNeverTouchesTheNextOne)
{
    auto& old = makeSender();
    old.push (textOf ("first link"));
    ASSERT_NE (standin.waitForMessage (ERROR_MESSAGE, 3000).message, nullptr);

    link.disconnect();
    ASSERT_TRUE (link.connectTo (standin));
    ASSERT_TRUE (standin.waitForClient (2000));

    // The old sender's writes fail instead of reaching the new link, and its end leaves the new
    // link open.
    old.sendNow (textOf ("stale, immediate"));
    old.push (textOf ("stale, queued"));
    ASSERT_TRUE (eventually ([&] { return ! old.isRunning(); }));
    sender.reset();

    EXPECT_TRUE (log.contains (":0 send, Exception: send, message send failed"));
    EXPECT_TRUE (link.isConnected());

    auto& fresh = makeSender();
    fresh.push (textOf ("second link"));
    const auto arrived = standin.waitForMessage (ERROR_MESSAGE, 3000, 2);
    ASSERT_NE (arrived.message, nullptr);
    EXPECT_EQ (arrived.message->error_message().error_message(), "second link");
    EXPECT_EQ (arrived.connection, 2);
    EXPECT_EQ (standin.getFrames (ERROR_MESSAGE).size(), 2u);
}
} // namespace
} // namespace tessivox::test
