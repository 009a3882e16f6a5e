#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Sender;

// The round trips of one granted link.
//
// The ping sequence: the record sends the first PING_REQ when it is made and one more after each
// counted reply, until ten replies have come back; at the tenth it takes half the mean round
// trip as the session's connection delay. Replies after the tenth change nothing.
//
// It also holds the filter of measured audio round trips (ten entries less the rack's delay
// allowance, and their mean), which the audio path feeds.
//
// The record reaches its session only through Listener, so it runs on its own in tests.
class Ping
{
public:
    // What the ping sequence needs of its session. Every call comes on the "Session" thread.
    class Listener
    {
    public:
        virtual ~Listener() = default;

        // The session's connection delay now (connDelayTermMs).
        virtual int getConnDelayTermMs() = 0;

        // The connection delay is about to move by more than 50 ms: reset the session, dropping
        // the queued audio (Session::reset with true).
        virtual void resetForConnDelay() = 0;

        // The sequence's result: the new connection delay, to be set and stored as the setting
        // "connDelayMs".
        virtual void setConnDelayTermMs (int milliseconds) = 0;
    };

    using Clock = std::function<std::uint32_t()>;

    static constexpr int sequenceLength = 10;
    static constexpr int resetThresholdMs = 50;
    static constexpr int rtdHistorySize = 10;

    // [Session thread] Sends the first PING_REQ through the sender (none: nothing is sent, the
    // time is still stamped). The clock is the toolkit's millisecond counter unless a test gives
    // its own.
    Ping (std::shared_ptr<Sender> sender, Listener& listener, Clock clock = {});

    // [Session thread] Sends one PING_REQ ahead of everything queued (Sender::pushAhead, which
    // never waits for the network) and stamps its time.
    void sendPing();

    // [Session thread] One PING_RSP (Session::onPingRsp once it holds a Ping).
    void onReply();

    // [Session thread] The mean of the recorded round trips in single precision, 0 when there are
    // none; logs " ping, avg rsp time: " and the mean.
    float getAverage() const;

    // [Session thread]
    int getReplyCount() const noexcept { return replyCount; }
    std::vector<std::int32_t> getRoundTrips() const { return roundTrips; }
    std::uint32_t getSendTimeMs() const noexcept { return sendTimeMs; }
    std::uint32_t getReplyTimeMs() const noexcept { return replyTimeMs; }

    //==============================================================================
    // The audio round-trip filter.

    // [Session thread, at the grant, before the audio path sees the record] Sets all ten entries
    // and the mean to the value, and the next entry to write to the first.
    void seedRtdHistory (int filteredRtdMs) noexcept;

    // [audio thread] Stores max(0, rtd - connDelayMs) as the next entry (the oldest is replaced),
    // sets the mean to the sum of the ten divided by ten (integer division) and returns it.
    int addRtd (int rtdMs) noexcept;

    // [any thread]
    int getAverageRtdMs() const noexcept { return averageRtdMs.load(); }
    int getRtdHistoryIndex() const noexcept { return rtdHistoryIndex.load(); }
    int getRtdHistoryEntry (int index) const noexcept;

    // [Session thread writes (Session::sendConfig), any thread reads] The rack's delay allowance.
    void setConnDelayMs (int milliseconds) noexcept { connDelayMs.store (milliseconds); }
    int getConnDelayMs() const noexcept { return connDelayMs.load(); }

private:
    Listener& listener;
    Clock clock;

    int replyCount = 0;
    std::uint32_t sendTimeMs = 0;
    std::uint32_t replyTimeMs = 0;
    std::vector<std::int32_t> roundTrips;
    std::shared_ptr<Sender> sender;

    std::array<std::atomic<std::int32_t>, rtdHistorySize> rtdHistory {};
    std::atomic<std::int32_t> rtdHistoryIndex { 0 };
    std::atomic<std::int32_t> averageRtdMs { 0 };
    std::atomic<std::int32_t> connDelayMs { 0 };

    JUCE_DECLARE_NON_COPYABLE (Ping)
};
