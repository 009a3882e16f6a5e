#pragma once

// What the sender, ping and device-record tests share: the client's side of a link to the studio
// stand-in, a gate that stalls the stand-in's reading on demand, and envelope makers.

#include "Common/Envelope.h"
#include "core/Sender.h"
#include "core/link/StudioLink.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/studio/StudioStandin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tessivox::test
{
// The client's side of a link: counts losses and keeps what arrives.
class ClientLink : public StudioLink
{
public:
    ~ClientLink() override { disconnect(); }

    bool connectTo (const StudioStandin& standin) { return connectToSocket ("127.0.0.1", standin.getPort(), 2000); }

    // [link reader thread] Called for every message before it is kept.
    std::function<void (const ClientAudio::msg_base&)> onMessage;

    bool waitForLost (int timeoutMs = 3000)
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return lost > 0; });
    }

    int getLost()
    {
        std::lock_guard<std::mutex> guard (lock);
        return lost;
    }

    // Waits for, and removes, the oldest message received; empty on time-out.
    std::shared_ptr<ClientAudio::msg_base> take (int timeoutMs = 3000)
    {
        std::unique_lock<std::mutex> guard (lock);

        if (! changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return ! received.empty(); }))
            return {};

        auto oldest = received.front();
        received.pop_front();
        return oldest;
    }

private:
    void connectionLost() override
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            ++lost;
        }

        changed.notify_all();
    }

    void messageReceived (std::shared_ptr<ClientAudio::msg_base> message) override
    {
        if (onMessage)
            onMessage (*message);

        {
            std::lock_guard<std::mutex> guard (lock);
            received.push_back (std::move (message));
        }

        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<ClientAudio::msg_base>> received;
    int lost = 0;
};

inline std::shared_ptr<ClientAudio::msg_base> audioOf (std::size_t bytes, int channel = 0)
{
    return ClientAudio::makeMessage<ClientAudio::AUDIO> ([&] (ClientAudio::msg_audio& audio)
                                                         {
                                                             audio.set_chan (channel);
                                                             audio.set_data (std::string (bytes, '\x5a'));
                                                         });
}

inline std::shared_ptr<ClientAudio::msg_base> textOf (const std::string& text)
{
    return ClientAudio::makeMessage<ClientAudio::ERROR_MESSAGE> ([&] (ClientAudio::msg_error_message& m)
                                                                 { m.set_error_message (text); });
}

// Polls a condition until it holds or the time runs out; returns the condition.
inline bool eventually (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    return true;
}
} // namespace tessivox::test
