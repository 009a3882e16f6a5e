// The ping sequence and the audio round-trip filter: its arithmetic on scripted clocks, and the
// whole sequence through a real Sender against the stand-in's scripted reply delays.

#include "core/Ping.h"
#include "tests/sender/SenderFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <numeric>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;

// What a session does with the sequence's result.
class SessionHooks : public Ping::Listener
{
public:
    explicit SessionHooks (int storedConnDelayMs) : connDelayTermMs (storedConnDelayMs) {}

    int getConnDelayTermMs() override { return connDelayTermMs; }
    void resetForConnDelay() override { ++resets; }
    void setConnDelayTermMs (int ms) override { connDelayTermMs = ms; ++results; }

    int connDelayTermMs;
    int resets = 0;
    int results = 0;
};

// A millisecond counter that the test moves by hand.
struct ScriptedClock
{
    std::uint32_t now = 0xfffff000u; // wraps during the sequence
    Ping::Clock get() { return [this] { return now; }; }
};

struct SequenceCase
{
    const char* name;
    int storedConnDelayMs;
    std::vector<int> roundTrips;
    bool reset;
    int connDelayMs;
};

[[maybe_unused]] void PrintTo (const SequenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class PingSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P (PingSequence, TenthReplySetsHalfTheMeanAndResetsOnALargeMove)
{
    const auto& c = GetParam();
    SessionHooks hooks (c.storedConnDelayMs);
    ScriptedClock clock;
    LogCapture log;

    Ping ping (nullptr, hooks, clock.get());

    for (const auto trip : c.roundTrips)
    {
        clock.now += (std::uint32_t) trip;
        ping.onReply();
    }

    EXPECT_EQ (ping.getRoundTrips(), std::vector<std::int32_t> (c.roundTrips.begin(), c.roundTrips.end()));
    EXPECT_EQ (hooks.results, 1);
    EXPECT_EQ (hooks.resets, c.reset ? 1 : 0);
    EXPECT_EQ (hooks.connDelayTermMs, c.connDelayMs);
    EXPECT_TRUE (log.contains (" connDelayMs: " + juce::String (c.connDelayMs)));
}

INSTANTIATE_TEST_SUITE_P (
    Arithmetic, PingSequence,
    ::testing::Values (
        SequenceCase { "StoredSixMean200", 6, std::vector<int> (10, 200), true, 100 },
        SequenceCase { "StoredSixMean110", 6, std::vector<int> (10, 110), false, 55 },
        SequenceCase { "MoveOfExactly50", 0, std::vector<int> (10, 100), false, 50 },
        SequenceCase { "MoveJustAbove50", 0, { 101, 101, 101, 101, 101, 101, 101, 101, 101, 101 }, true, 50 },
        SequenceCase { "FallBelowStored", 120, std::vector<int> (10, 20), true, 10 },
        SequenceCase { "FractionTruncated", 0, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, false, 2 },
        SequenceCase { "ZeroTrips", 30, std::vector<int> (10, 0), false, 0 }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (Ping, RepliesAfterTheTenthChangeNothing)
{
    SessionHooks hooks (0);
    ScriptedClock clock;
    Ping ping (nullptr, hooks, clock.get());

    for (int i = 0; i < 10; ++i)
    {
        clock.now += 40;
        ping.onReply();
    }

    const auto replyTime = ping.getReplyTimeMs();

    for (int i = 0; i < 25; ++i)
    {
        clock.now += 500;
        ping.sendPing(); // the periodic pings go on
        clock.now += 500;
        ping.onReply();
    }

    EXPECT_EQ (ping.getRoundTrips(), std::vector<std::int32_t> (10, 40));
    EXPECT_EQ (ping.getReplyTimeMs(), replyTime);
    EXPECT_EQ (hooks.results, 1);
    EXPECT_EQ (hooks.connDelayTermMs, 20);
}

TEST (Ping, AverageOfNoRoundTripsIsZero)
{
    SessionHooks hooks (0);
    LogCapture log;
    Ping ping (nullptr, hooks);

    EXPECT_EQ (ping.getAverage(), 0.0f);
    EXPECT_TRUE (log.contains (" ping, avg rsp time: 0"));
}

TEST (Ping, RoundTripFilterAveragesTheLastTenLessTheRackAllowance)
{
    SessionHooks hooks (0);
    Ping ping (nullptr, hooks);

    ping.seedRtdHistory (40);
    EXPECT_EQ (ping.getAverageRtdMs(), 40);

    ping.setConnDelayMs (12);
    EXPECT_EQ (ping.addRtd (100), (9 * 40 + 88) / 10);
    EXPECT_EQ (ping.getRtdHistoryEntry (0), 88);
    EXPECT_EQ (ping.addRtd (5), (8 * 40 + 88 + 0) / 10); // below the allowance counts as 0
    EXPECT_EQ (ping.getRtdHistoryIndex(), 2);

    for (int i = 0; i < 8; ++i)
        ping.addRtd (32);

    EXPECT_EQ (ping.getRtdHistoryIndex(), 0);
    EXPECT_EQ (ping.addRtd (112), (100 + 0 + 8 * 20) / 10); // the oldest entry goes first
    EXPECT_EQ (ping.getRtdHistoryEntry (10), 0);
    EXPECT_EQ (ping.getRtdHistoryEntry (-1), 0);
}

TEST (Ping, SequenceRunsRequestByRequestAgainstTheStandin)
{
    LogCapture log;
    StudioStandin standin;
    ASSERT_TRUE (standin.start());
    standin.setPingDelay (30);

    ClientLink link;
    ASSERT_TRUE (link.connectTo (standin));

    auto sender = std::make_shared<Sender> (link, link.getLinkNumber());
    ASSERT_TRUE (sender->start());

    SessionHooks hooks (6);
    Ping ping (sender, hooks);

    // Replies are handled on this thread, as the session handles them on its own.
    for (int replies = 0; replies < 12;)
    {
        const auto reply = link.take();
        ASSERT_NE (reply, nullptr) << "after " << replies << " replies";
        ASSERT_EQ (reply->type(), PING_RSP);
        ping.onReply();
        ++replies;

        if (replies >= 10)
            ping.sendPing(); // a periodic ping

        // Each reply before the tenth asks for the next, and the periodic pings go on after it:
        // one request more than replies so far, and never two outstanding.
        ASSERT_NE (standin.waitForMessage (PING_REQ, 2000, replies + 1).message, nullptr);
        EXPECT_EQ ((int) standin.getFrames (PING_REQ).size(), replies + 1);
    }

    const auto trips = ping.getRoundTrips();
    ASSERT_EQ (trips.size(), 10u);

    for (const auto trip : trips)
        EXPECT_GE (trip, 30);

    const auto mean = (float) std::accumulate (trips.begin(), trips.end(), 0) / 10.0f;
    EXPECT_EQ (hooks.connDelayTermMs, (int) (mean * 0.5f));
    EXPECT_EQ (hooks.resets, 0);
    EXPECT_EQ (hooks.results, 1);

    sender.reset();
    link.disconnect();
}
} // namespace
} // namespace tessivox::test
