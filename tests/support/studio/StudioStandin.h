#pragma once

// A stand-in for the studio server: a real TCP server on the loopback interface that speaks the
// client-server protocol through the system's own StudioLink and framing. It accepts clients,
// records every message they send with the time it arrived, and answers from a script:
//
//   - CONN_REQ: grants the link with a device and chain list, or refuses it with a reason;
//   - PING_REQ: answers PING_RSP after a chosen delay (or not at all);
//   - any type: a handler of the test's own, which replaces the default answer;
//   - at any time: send any message (now or after a delay), send raw bytes, close the link.
//
// Handlers run on the link's reader thread of the connection that received the message; they
// may send, schedule and close, but should not block for long.

#include "Common/ClientAudioIntf.pb.h"
#include "core/link/StudioLink.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessivox::test
{
class StudioStandin
{
public:
    using Clock = std::chrono::steady_clock;

    class Connection;

    // One message received from a client.
    struct Frame
    {
        std::shared_ptr<const ClientAudio::msg_base> message;
        Clock::time_point received;
        int connection = 0; // 1 for the first client accepted, 2 for the next, ...
    };

    using Handler = std::function<void (Connection&, const ClientAudio::msg_base&)>;
    using ConnectHandler = std::function<void (Connection&)>;

    StudioStandin();
    ~StudioStandin();

    // [test thread] Listens on 127.0.0.1; port 0 picks a free port. False when it cannot listen.
    bool start (int port = 0);

    // [test thread] Stops listening and closes every connection. Called by the destructor.
    void stop();

    int getPort() const noexcept { return port; }

    //==============================================================================
    // The script. Each setting holds for every later message, on every connection.

    // CONN_REQ is granted with these devices, chains and server name (the default: granted,
    // no devices, no chains, server name "Standin").
    void grantConnections (std::vector<ClientAudio::equip_info> devices,
                           std::vector<ClientAudio::chain_info> chains = {},
                           std::string serverName = "Standin");

    // CONN_REQ is refused with this reason.
    void refuseConnections (std::string reason);

    // PING_REQ is answered with PING_RSP after this many milliseconds (0: at once, the default);
    // below 0 it is not answered.
    void setPingDelay (int milliseconds);

    // Replaces the stand-in's own answer to one message type; an empty handler restores it.
    void setHandler (ClientAudio::msg_type type, Handler handler);

    // Called on the accepting thread for every client accepted, before any of its messages.
    void setConnectHandler (ConnectHandler handler);

    // Called for every message received, after it is recorded and before it is answered.
    void setFrameObserver (std::function<void (const Frame&)> observer);

    //==============================================================================
    // Actions on the latest client; each returns false when no client is connected.

    bool send (const ClientAudio::msg_base& message);
    bool sendAfter (int milliseconds, std::shared_ptr<const ClientAudio::msg_base> message);
    bool sendRaw (const void* data, std::size_t size);
    bool sendRaw (const std::vector<std::uint8_t>& bytes) { return sendRaw (bytes.data(), bytes.size()); }

    // Closes the latest client's link. [test thread, or a handler]
    void closeClient();

    // Runs an action on the stand-in's timer thread after a delay.
    void runAfter (int milliseconds, std::function<void()> action);

    //==============================================================================
    // What happened.

    bool waitForClient (int timeoutMs);     // a client is connected
    bool waitForNoClient (int timeoutMs);   // no client is connected (it left or was closed)
    int getConnectionCount() const;         // clients accepted so far

    std::vector<Frame> getFrames() const;
    std::vector<Frame> getFrames (ClientAudio::msg_type type) const;
    void clearFrames();

    // Waits until `count` messages of the type have arrived since the last clearFrames();
    // returns the last of them (an empty frame on time-out).
    Frame waitForMessage (ClientAudio::msg_type type, int timeoutMs, int count = 1);

    //==============================================================================
    // [link reader thread] One accepted client.
    class Connection : public StudioLink
    {
    public:
        Connection (StudioStandin& owner, int id);
        ~Connection() override;

        int getId() const noexcept { return id; }
        bool send (const ClientAudio::msg_base& message) { return sendMessage (message); }
        bool sendRaw (const void* data, std::size_t size) { return writeBytes (data, size); }
        void close() { disconnect(); }

        bool start (std::unique_ptr<juce::StreamingSocket> acceptedSocket) { return adoptSocket (std::move (acceptedSocket)); }

    private:
        void connectionMade() override;
        void connectionLost() override;
        void messageReceived (std::shared_ptr<ClientAudio::msg_base> message) override;

        StudioStandin& owner;
        const int id;
    };

private:
    class Acceptor;
    class Timer;

    void accepted (std::unique_ptr<juce::StreamingSocket> socket);
    void made (Connection& connection);
    void received (Connection& connection, std::shared_ptr<ClientAudio::msg_base> message);
    void lost (Connection& connection);
    void answerDefault (Connection& connection, const ClientAudio::msg_base& message);
    std::shared_ptr<Connection> latest() const;

    mutable std::mutex lock;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Connection>> connections; // every client accepted, kept until stop()
    std::vector<Frame> frames;
    int openConnections = 0;

    // The script, under `lock`.
    bool grant = true;
    std::string refusal;
    std::vector<ClientAudio::equip_info> devices;
    std::vector<ClientAudio::chain_info> chains;
    std::string serverName = "Standin";
    int pingDelayMs = 0;
    std::map<int, Handler> handlers;
    ConnectHandler connectHandler;
    std::function<void (const Frame&)> frameObserver;

    int port = 0;
    std::unique_ptr<Acceptor> acceptor;
    std::unique_ptr<Timer> timer;
};
} // namespace tessivox::test
