#pragma once

#include "core/audio/WakeSignal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>

// One piece of work that the audio path hands to the "Session" thread: a plain record, so that
// handing it over copies a few bytes into storage made in advance and never allocates, locks or
// waits. What each kind means, and which fields it carries, is listed with the kind; the
// "Session" thread carries them out in the order they were pushed (Session::runAudioCommand).
struct AudioCommand
{
    enum class Kind : std::uint8_t
    {
        resume,                   // the first block after the watchdog's pause: "audio resume", AUDIO_CMD RESUME
        go,                       // server buffering is over: AUDIO_CMD GO
        pause,                    // AUDIO_CMD PAUSE: a capture of the host's playback starts, or the watchdog paused
        reflow,                   // a: samples to buffer. ARM, CLIENT_INFO, SET_CODEC; then the input may go out
        playbackStart,            // position: the host's backoff in samples; value: the same in ms
        playbackStop,             // PLAYBACK_STATUS false
        modifyQueues,             // a: send channels; value: MODIFY_QUEUE_SIZE ms for each; b: filtered round trip
        measuredRoundTrip,        // a: ms, logged
        sendQueueFull,            // a send ring had no room: the link closes
        skippedServerBuffering,   // the buffer target was never reached while sending
        channelMismatch,          // a: receive channels, b: block channels (fewer)
        hostRestart,              // the host rebuilt its audio at playback start: new send channels
        reportLatency,            // a: samples, told to the host (hosts that want it after a reset)
        fileStore                 // the file store's part of a block: a: its command kind, position,
                                  // value: sample rate, wallClockMs: when (filestore::HostCommand)
    };

    Kind kind {};
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int64_t position = 0;
    double value = 0.0;
    std::int64_t wallClockMs = 0;
};

static_assert (std::is_trivially_copyable_v<AudioCommand>);

// A fixed-capacity single-producer, single-consumer ring of AudioCommand records with a wake-up
// of the consumer.
//
// The producer is whoever holds the Session's audio lock: the audio thread during a block, or a
// "Session" thread job that took the lock (the watchdog's pause job). The lock orders them, so
// there is only ever one producer at a time. The consumer is the "Session" thread.
//
// To add a kind: add the enumerator above with its fields, push it from the audio path, and
// carry it out in Session::runAudioCommand.
class AudioCommandQueue
{
public:
    static constexpr std::uint32_t capacity = 1024;   // a power of two

    explicit AudioCommandQueue (WakeSignal& consumerWake) noexcept : wake (consumerWake) {}

    // [producer] Copies the record in and wakes the consumer. Never allocates, locks or waits.
    // False when the ring is full: the record is dropped and counted (takeNumDropped).
    bool push (const AudioCommand& command) noexcept
    {
        const auto tail = writeIndex.load (std::memory_order_relaxed);

        if (tail - readIndex.load (std::memory_order_acquire) >= capacity)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            return false;
        }

        records[tail & (capacity - 1)] = command;
        writeIndex.store (tail + 1, std::memory_order_release);
        wake.signal();
        return true;
    }

    // [consumer] Takes the oldest record; false when there is none.
    bool pop (AudioCommand& command) noexcept
    {
        const auto head = readIndex.load (std::memory_order_relaxed);

        if (head == writeIndex.load (std::memory_order_acquire))
            return false;

        command = records[head & (capacity - 1)];
        readIndex.store (head + 1, std::memory_order_release);
        return true;
    }

    // [any thread]
    bool isEmpty() const noexcept
    {
        return readIndex.load (std::memory_order_acquire) == writeIndex.load (std::memory_order_acquire);
    }

    // [consumer] Records dropped on a full ring since the last call.
    std::uint32_t takeNumDropped() noexcept { return dropped.exchange (0, std::memory_order_relaxed); }

private:
    WakeSignal& wake;
    std::array<AudioCommand, capacity> records {};
    alignas (64) std::atomic<std::uint32_t> writeIndex { 0 };
    alignas (64) std::atomic<std::uint32_t> readIndex { 0 };
    std::atomic<std::uint32_t> dropped { 0 };
};
