#pragma once

#include <array>
#include <atomic>

// The last 40 values of a queue length in milliseconds. One thread appends; any thread may read
// (a value being replaced at that moment is read either old or new).
class QueueHistory
{
public:
    static constexpr int size = 40;

    QueueHistory() noexcept;

    void add (double valueMs) noexcept;

    // The most recent value (0 before the first).
    double getLast() const noexcept { return lastValue.load (std::memory_order_relaxed); }

    // The entries summed in a 32-bit integer, each addition truncated toward zero, divided by 40
    // in integer arithmetic: 40 entries of 10.9 give 10.0.
    double average() const noexcept;

private:
    std::array<std::atomic<double>, size> values;
    int writeIndex = 0;
    std::atomic<double> lastValue { 0.0 };
};
