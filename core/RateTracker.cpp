#include "core/RateTracker.h"

void RateTracker::reset() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    times.fill (0);
    counts.fill (0);
    index = 0;
}

void RateTracker::add (int samples) noexcept
{
    addAt (samples, juce::Time::currentTimeMillis());
}

void RateTracker::addAt (int samples, juce::int64 timeMs) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    index = (index + 1) % numEntries;
    times[(size_t) index] = timeMs;
    counts[(size_t) index] = samples;
}

bool RateTracker::checkFasterThanRealTime (double sampleRate)
{
    std::int32_t sum = 0;
    double span = 0.0;

    {
        const juce::SpinLock::ScopedLockType sl (lock);

        for (auto count : counts)
            sum = (std::int32_t) ((std::uint32_t) sum + (std::uint32_t) count);

        // Newest minus oldest, on the low 32 bits of the stamps.
        const auto newest = (std::uint32_t) times[(size_t) index];
        const auto oldest = (std::uint32_t) times[(size_t) ((index + 1) % numEntries)];
        span = (double) (std::int32_t) (newest - oldest) / 1000.0;

        if (! (span > 0.0 && span < 10.0 && (double) sum > sampleRate * 0.25))
            return false;

        ratePercent = (double) sum / span / sampleRate * 100.0;
    }

    const double samplesPerSecond = (double) sum / span;

    if (samplesPerSecond <= 2.0 * sampleRate)
        return false;

    juce::Logger::writeToLog (" FTRT - Accum: " + juce::String (sum) + " Time: " + juce::String (span));
    juce::Logger::writeToLog (" FTRT- Samp/Sec: " + juce::String (samplesPerSecond) + " SR: " + juce::String (sampleRate));
    juce::Logger::writeToLog (" FTRT! SampleRate % " + juce::String (getRatePercent()));
    return true;
}

double RateTracker::getRatePercent() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return ratePercent;
}
