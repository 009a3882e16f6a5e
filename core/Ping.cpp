/*
 * Measures a link's delay in two independent ways. The ping sequence drives itself: the
 * constructor sends the first ping, and each counted reply records a round trip and sends the
 * next, until the last one turns the mean into a connection delay for the Listener. The audio
 * filter is a ring of atomics with a running mean, so other threads can read it without a lock.
 */
#include "core/Ping.h"

#include "Common/Envelope.h"
#include "core/Sender.h"

#include <cmath>

Ping::Ping (std::shared_ptr<Sender> senderToUse, Listener& listenerToUse, Clock clockToUse)
    : listener (listenerToUse),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounter(); })),
      sender (std::move (senderToUse))
{
    roundTrips.reserve (sequenceLength);
    sendPing();
}

void Ping::sendPing()
{
    // Ahead of the queue, without waiting: a write stalled at a server that stopped reading must
    // never hold the "Session" thread.
    if (sender != nullptr)
        sender->pushAhead (ClientAudio::makeTypeOnly<ClientAudio::PING_REQ>());

    // There is a single stamp, so a reply is measured against the ping sent last.
    sendTimeMs = clock();
}

void Ping::onReply()
{
    // Replies after the tenth (answers to the periodic pings) change nothing.
    if (replyCount >= sequenceLength)
    {
        // The count rests at 11 however many late replies come, so it cannot overflow.
        replyCount = sequenceLength + 1;
        return;
    }

    ++replyCount;
    // The difference below is unsigned, so it survives a wrap of the millisecond counter: sent at
    // 4294967291 and answered at 5 gives 10.
    replyTimeMs = clock();

    // Every counted reply records its round trip, so the list holds the sequence's ten.
    roundTrips.push_back (static_cast<std::int32_t> (replyTimeMs - sendTimeMs));

    if (replyCount < sequenceLength)
    {
        sendPing();
        return;
    }

    const float halfMean = getAverage() * 0.5f;

    // The reset comes before the new delay is set. With a mean of 160 and a current delay of 20,
    // the half, 80, is 60 away and resets; a distance of exactly 50 does not.
    if (std::abs (halfMean - static_cast<float> (listener.getConnDelayTermMs())) > static_cast<float> (resetThresholdMs))
        listener.resetForConnDelay();

    const auto connDelay = static_cast<int> (halfMean);
    listener.setConnDelayTermMs (connDelay);
    juce::Logger::writeToLog (" connDelayMs: " + juce::String (connDelay));
}

float Ping::getAverage() const
{
    float mean = 0.0f;

    if (! roundTrips.empty())
    {
        std::int64_t sum = 0;

        for (const auto trip : roundTrips)
            sum += trip;

        mean = static_cast<float> (sum) / static_cast<float> (roundTrips.size());
    }

    juce::Logger::writeToLog (" ping, avg rsp time: " + juce::String (mean));
    return mean;
}

//==============================================================================
void Ping::seedRtdHistory (int filteredRtdMs) noexcept
{
    for (auto& entry : rtdHistory)
        entry.store (filteredRtdMs);

    rtdHistoryIndex.store (0);
    averageRtdMs.store (filteredRtdMs);
}

int Ping::addRtd (int rtdMs) noexcept
{
    const auto index = juce::jlimit (0, rtdHistorySize - 1, (int) rtdHistoryIndex.load());
    // A round trip below the allowance counts as 0: 30 with an allowance of 40 stores 0, not -10.
    rtdHistory[(std::size_t) index].store (juce::jmax (0, rtdMs - connDelayMs.load()));
    rtdHistoryIndex.store ((index + 1) % rtdHistorySize);

    std::int64_t sum = 0;

    for (const auto& entry : rtdHistory)
        sum += entry.load();

    // With ten entries of 20, replacing one by 50 gives 230 / 10 = 23.
    const auto average = static_cast<std::int32_t> (sum / rtdHistorySize);
    averageRtdMs.store (average);
    return average;
}

int Ping::getRtdHistoryEntry (int index) const noexcept
{
    if (index < 0 || index >= rtdHistorySize)
        return 0;

    return rtdHistory[(std::size_t) index].load();
}
