#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// Counts the samples of a stream over its last 20 calls, stamped with the wall clock, to tell a
// host that renders faster than real time (an offline bounce) from one that plays.
//
// One thread writes (the audio thread); any thread reads. The writer never waits: it marks the
// entry it changes with a sequence number, and a reader that finds its copy changed under it
// copies again.
class RateTracker
{
public:
    static constexpr int numEntries = 20;

    // [audio thread] Forgets every entry.
    void reset() noexcept;

    // [audio thread] One call's sample count, stamped now.
    void add (int samples) noexcept;

    // [audio thread, in tests] One call's sample count with a given stamp.
    void addAt (int samples, juce::int64 timeMs) noexcept;

    // [any thread] True when the last 20 calls carried more than twice the rate's samples per
    // second (logged as "FTRT..." lines). With a quarter second of samples or less, or stamps
    // spanning 0 s or less or 10 s or more, false and the last percentage stays.
    bool checkFasterThanRealTime (double sampleRate);

    // [any thread] The last measured rate in percent of real time.
    double getRatePercent() const noexcept { return ratePercent.load (std::memory_order_relaxed); }

private:
    struct Snapshot
    {
        std::array<juce::int64, numEntries> times {};
        std::array<std::int32_t, numEntries> counts {};
        int index = 0;
    };

    Snapshot read() const noexcept;
    void beginWrite() noexcept;
    void endWrite() noexcept;

    std::atomic<std::uint32_t> sequence { 0 };   // odd while the writer changes the entries
    std::array<std::atomic<juce::int64>, numEntries> times {};
    std::array<std::atomic<std::int32_t>, numEntries> counts {};
    std::atomic<int> index { 0 };
    std::atomic<double> ratePercent { 0.0 };
};
