/*
 * Keeps a ring of sample counts with time stamps and judges from it whether audio runs at more
 * than twice real time. A sequence counter replaces a lock: writers bracket their stores with
 * beginWrite and endWrite, and read repeats its copy until no write overlapped it. The counter is
 * not raised atomically, so only one thread may write at a time, reset included.
 */
#include "core/RateTracker.h"

void RateTracker::beginWrite() noexcept
{
    // From an even 4 the counter goes to 5, and read takes an odd number as a write in progress.
    // The fence after it keeps the entry stores from showing before the odd number does.
    sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
}

void RateTracker::endWrite() noexcept
{
    // The release order makes the entries visible to any reader that sees the new even number.
    sequence.store (sequence.load (std::memory_order_relaxed) + 1, std::memory_order_release);
}

RateTracker::Snapshot RateTracker::read() const noexcept
{
    Snapshot s;

    for (int attempt = 0;; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);

        if ((before & 1u) == 0)
        {
            for (size_t i = 0; i < (size_t) numEntries; ++i)
            {
                s.times[i] = times[i].load (std::memory_order_relaxed);
                s.counts[i] = counts[i].load (std::memory_order_relaxed);
            }

            s.index = index.load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);

            // The fence above keeps the copying loads ahead of this one. If the counter went from
            // 6 to 8 meanwhile, the copy may mix two states and is taken again.
            if (sequence.load (std::memory_order_relaxed) == before)
                return s;
        }

        // The writer is in the middle of one entry: a few instructions, unless it was preempted.
        if (attempt > 100)
            juce::Thread::yield();
    }
}

void RateTracker::reset() noexcept
{
    beginWrite();

    for (size_t i = 0; i < (size_t) numEntries; ++i)
    {
        times[i].store (0, std::memory_order_relaxed);
        counts[i].store (0, std::memory_order_relaxed);
    }

    index.store (0, std::memory_order_relaxed);
    endWrite();
}

void RateTracker::add (int samples) noexcept
{
    addAt (samples, juce::Time::currentTimeMillis());
}

void RateTracker::addAt (int samples, juce::int64 timeMs) noexcept
{
    beginWrite();
    // index names the newest entry, so the one after it is the oldest and is overwritten next.
    const auto next = (index.load (std::memory_order_relaxed) + 1) % numEntries;
    index.store (next, std::memory_order_relaxed);
    times[(size_t) next].store (timeMs, std::memory_order_relaxed);
    counts[(size_t) next].store (samples, std::memory_order_relaxed);
    endWrite();
}

bool RateTracker::checkFasterThanRealTime (double sampleRate)
{
    const auto s = read();

    // Summed as unsigned below, because a signed overflow would be undefined.
    std::int32_t sum = 0;

    for (auto count : s.counts)
        sum = (std::int32_t) ((std::uint32_t) sum + (std::uint32_t) count);

    // Newest minus oldest, on the low 32 bits of the stamps.
    const auto newest = (std::uint32_t) s.times[(size_t) s.index];
    // An entry not yet written since a reset has stamp 0, which ordinarily puts the span far
    // outside the range accepted below.
    const auto oldest = (std::uint32_t) s.times[(size_t) ((s.index + 1) % numEntries)];
    const double span = (double) (std::int32_t) (newest - oldest) / 1000.0;

    // At 48000 Hz more than 12000 samples are needed. A clock set back can make the span negative,
    // which is refused too; ratePercent then keeps its earlier value.
    if (! (span > 0.0 && span < 10.0 && (double) sum > sampleRate * 0.25))
        return false;

    // 24000 samples in 0.2 s at 48000 Hz are 120000 per second, or 250 percent, and pass the limit
    // of 96000. The percentage is stored even when the limit is not passed.
    const double percent = (double) sum / span / sampleRate * 100.0;
    ratePercent.store (percent, std::memory_order_relaxed);

    const double samplesPerSecond = (double) sum / span;

    if (samplesPerSecond <= 2.0 * sampleRate)
        return false;

    juce::Logger::writeToLog (" FTRT - Accum: " + juce::String (sum) + " Time: " + juce::String (span));
    juce::Logger::writeToLog (" FTRT- Samp/Sec: " + juce::String (samplesPerSecond) + " SR: " + juce::String (sampleRate));
    juce::Logger::writeToLog (" FTRT! SampleRate % " + juce::String (percent));
    return true;
}
