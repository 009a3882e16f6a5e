/*
 * Gathers pushed messages in a vector that tests count or take away. Messages may be pushed on one
 * thread while the test reads on another, so the vector is used under the mutex, while the refusal
 * flag is atomic.
 */
#pragma once

#include "Common/Envelope.h"
#include "core/audio/AudioPacketSink.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace audiotest
{
// Stands in for the Sender: keeps every AUDIO envelope, or refuses like a full queue.
struct CapturingSink : AudioPacketSink
{
    void push (std::shared_ptr<const ClientAudio::msg_base> message) override
    {
        if (full.load())
            throw std::runtime_error ("send, queue full");
        std::lock_guard<std::mutex> guard (lock);
        messages.push_back (std::move (message));
    }

    std::vector<std::shared_ptr<const ClientAudio::msg_base>> take()
    {
        std::lock_guard<std::mutex> guard (lock);
        // Moving the vector out leaves the member empty, so count() starts again at 0.
        return std::move (messages);
    }

    size_t count()
    {
        std::lock_guard<std::mutex> guard (lock);
        return messages.size();
    }

    std::atomic<bool> full { false };
    std::mutex lock;
    std::vector<std::shared_ptr<const ClientAudio::msg_base>> messages;
};
} // namespace audiotest
