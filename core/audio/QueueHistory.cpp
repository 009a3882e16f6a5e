/*
 * Keeps recent values in a ring of relaxed atomics, so average() can run while add() overwrites
 * the oldest entry.
 */
#include "core/audio/QueueHistory.h"

#include <cstddef>
#include <cstdint>

QueueHistory::QueueHistory() noexcept
{
    for (auto& v : values)
        v.store (0.0, std::memory_order_relaxed);
}

void QueueHistory::add (double valueMs) noexcept
{
    values[(size_t) writeIndex].store (valueMs, std::memory_order_relaxed);
    writeIndex = (writeIndex + 1) % size;
    lastValue.store (valueMs, std::memory_order_relaxed);
}

double QueueHistory::average() const noexcept
{
    int32_t sum = 0;
    for (const auto& v : values)
        sum = (int32_t) ((double) sum + v.load (std::memory_order_relaxed));

    // Unfilled entries count as zeros: ten values of 20 average 5.
    return (double) (sum / size);
}
