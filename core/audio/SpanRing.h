#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// A single-producer, single-consumer ring of a fixed capacity that hands out its storage as at
// most two contiguous spans, so that a writer converts straight into it and a reader converts
// straight out of it, with no copy in between. The producer only writes and the consumer only
// reads; neither waits for the other. Storage is made once, at construction.
template <typename T>
class SpanRing
{
public:
    explicit SpanRing (std::size_t capacityToUse)
        : capacity (std::max<std::size_t> (1, capacityToUse)), storage (capacity, T {})
    {
    }

    std::size_t getCapacity() const noexcept { return capacity; }

    // [either side] Entries waiting, and free room.
    std::size_t getNumReady() const noexcept
    {
        return (std::size_t) (writeCount.load (std::memory_order_acquire) - readCount.load (std::memory_order_acquire));
    }

    std::size_t getFreeSpace() const noexcept { return capacity - getNumReady(); }

    //==============================================================================
    // The producer.

    // Writes min(n, free room) entries: fill (T* destination, count, offset) is called for one
    // or two spans that together take entries offset .. offset + count - 1. Returns how many.
    template <typename Fill>
    std::size_t write (std::size_t n, Fill&& fill) noexcept
    {
        const auto w = writeCount.load (std::memory_order_relaxed);
        const auto used = (std::size_t) (w - readCount.load (std::memory_order_acquire));
        n = std::min (n, capacity - used);

        if (n == 0)
            return 0;

        const auto start = (std::size_t) (w % capacity);
        const auto first = std::min (n, capacity - start);
        fill (storage.data() + start, first, std::size_t { 0 });

        if (first < n)
            fill (storage.data(), n - first, first);

        writeCount.store (w + n, std::memory_order_release);
        return n;
    }

    // Copies as many of the entries as fit; returns how many.
    std::size_t write (const T* source, std::size_t n) noexcept
    {
        return write (n, [source] (T* dst, std::size_t count, std::size_t offset)
                      { std::copy (source + offset, source + offset + count, dst); });
    }

    // All n entries or none (a marker is never written in part).
    bool writeWhole (const T* source, std::size_t n) noexcept
    {
        if (getFreeSpace() < n)
            return false;

        return write (source, n) == n;
    }

    //==============================================================================
    // The consumer.

    // The waiting entries from the front: [first, first + firstSize) then [second, second + secondSize).
    struct ReadSpans
    {
        const T* first = nullptr;
        std::size_t firstSize = 0;
        const T* second = nullptr;
        std::size_t secondSize = 0;

        std::size_t size() const noexcept { return firstSize + secondSize; }
        const T& operator[] (std::size_t i) const noexcept { return i < firstSize ? first[i] : second[i - firstSize]; }
    };

    // Up to n of the waiting entries, left in the ring until consume().
    ReadSpans peek (std::size_t n) const noexcept
    {
        const auto r = readCount.load (std::memory_order_relaxed);
        n = std::min (n, (std::size_t) (writeCount.load (std::memory_order_acquire) - r));

        ReadSpans spans;
        const auto start = (std::size_t) (r % capacity);
        spans.first = storage.data() + start;
        spans.firstSize = std::min (n, capacity - start);
        spans.second = storage.data();
        spans.secondSize = n - spans.firstSize;
        return spans;
    }

    // Removes n entries from the front (at most what waits).
    void consume (std::size_t n) noexcept
    {
        const auto r = readCount.load (std::memory_order_relaxed);
        n = std::min (n, (std::size_t) (writeCount.load (std::memory_order_acquire) - r));
        readCount.store (r + n, std::memory_order_release);
    }

    // Copies up to n entries out and removes them; returns how many.
    std::size_t read (T* destination, std::size_t n) noexcept
    {
        const auto spans = peek (n);
        std::copy (spans.first, spans.first + spans.firstSize, destination);
        std::copy (spans.second, spans.second + spans.secondSize, destination + spans.firstSize);
        consume (spans.size());
        return spans.size();
    }

    // Removes everything waiting.
    void clear() noexcept { consume (getNumReady()); }

private:
    const std::size_t capacity;
    std::vector<T> storage;
    alignas (64) std::atomic<std::uint64_t> writeCount { 0 };
    alignas (64) std::atomic<std::uint64_t> readCount { 0 };
};
