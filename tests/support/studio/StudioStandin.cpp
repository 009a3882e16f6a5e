#include "tests/support/studio/StudioStandin.h"

#include "Common/Envelope.h"

#include <queue>
#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

//==============================================================================
// Accepts clients on the listening socket until asked to stop.
class StudioStandin::Acceptor : public juce::Thread
{
public:
    explicit Acceptor (StudioStandin& standin) : juce::Thread ("Standin accept"), owner (standin) {}

    ~Acceptor() override
    {
        // Waits without limit for run() to leave before the listener is closed, so the thread
        // never polls a closed listener. The wait lasts at least until a client being accepted has
        // been handed over.
        stopThread (-1);
        listener.close();
    }

    bool listen (int portNumber)
    {
        return listener.createListener (portNumber, "127.0.0.1");
    }

    // The port really bound, which differs from the requested one when that was 0.
    int getPort() const { return listener.getBoundPort(); }

    // [accept thread]
    void run() override
    {
        while (! threadShouldExit())
        {
            // Polled, so that stopping never has to interrupt a blocked accept.
            if (listener.waitUntilReady (true, 20) != 1)
                continue;

            std::unique_ptr<juce::StreamingSocket> socket (listener.waitForNextConnection());

            // Runs on this thread, so a slow connect handler holds back the next client.
            if (socket != nullptr)
                owner.accepted (std::move (socket));
        }
    }

private:
    StudioStandin& owner;
    juce::StreamingSocket listener;
};

//==============================================================================
// Runs actions at their time, one after the other, on a thread of its own.
class StudioStandin::Timer
{
public:
    Timer() : thread ([this] { run(); }) {}

    // Actions still in the queue are dropped; one that is already running is waited for.
    ~Timer()
    {
        {
            // Set under the lock, so the change cannot fall between the thread's test of quit and
            // its wait, where the wake-up would be lost.
            std::lock_guard<std::mutex> guard (lock);
            quit = true;
        }

        wake.notify_all();
        thread.join();
    }

    void add (Clock::time_point due, std::function<void()> action)
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            queue.push ({ due, nextSequence++, std::move (action) });
        }

        // The new entry may be due before the one the thread is waiting for, so it has to look
        // again.
        wake.notify_all();
    }

    // Does not stop an action that has already been taken from the queue. The thread needs no
    // wake-up: at the old time it finds the queue empty and waits again.
    void clear()
    {
        std::lock_guard<std::mutex> guard (lock);
        queue = {};
    }

private:
    struct Entry
    {
        Clock::time_point due;
        std::uint64_t sequence;
        std::function<void()> action;

        // Earliest first; equal times in the order added.
        bool operator< (const Entry& other) const
        {
            // A priority queue puts the greatest entry on top, so the comparison is reversed and a
            // later entry counts as smaller. Of two entries due at the same time, number 0 runs
            // before number 1.
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    // [stand-in timer thread]
    void run()
    {
        std::unique_lock<std::mutex> guard (lock);

        while (! quit)
        {
            if (queue.empty())
            {
                // Waking without a reason does no harm, since the loop tests everything again. The
                // same goes for the timed wait below.
                wake.wait (guard);
                continue;
            }

            if (Clock::now() < queue.top().due)
            {
                wake.wait_until (guard, queue.top().due);
                continue;
            }

            // Copied because top() gives only const access, and needed because pop() destroys the
            // entry.
            auto action = queue.top().action;
            queue.pop();
            // Unlocked while the action runs, so that it can schedule further actions without a
            // deadlock and other threads can add theirs.
            guard.unlock();
            action();
            guard.lock();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::priority_queue<Entry> queue;
    std::uint64_t nextSequence = 0;
    bool quit = false;
    // Declared last: the thread starts in the constructor and uses the members above at once, so
    // they must exist by then.
    std::thread thread;
};

//==============================================================================
StudioStandin::Connection::Connection (StudioStandin& standin, int connectionId)
    : owner (standin), id (connectionId)
{
}

StudioStandin::Connection::~Connection()
{
    // Done here because once the base class's destructor runs, virtual calls no longer reach this
    // class's callbacks.
    disconnect();
}

void StudioStandin::Connection::connectionMade()
{
    owner.made (*this);
}

void StudioStandin::Connection::connectionLost()
{
    owner.lost (*this);
}

void StudioStandin::Connection::messageReceived (std::shared_ptr<msg_base> message)
{
    owner.received (*this, std::move (message));
}

//==============================================================================
StudioStandin::StudioStandin() : timer (std::make_unique<Timer>()) {}

StudioStandin::~StudioStandin()
{
    // stop() still uses the timer, so the timer goes second. Its destructor joins the thread, so
    // no action runs after that.
    stop();
    timer.reset();
}

bool StudioStandin::start (int portNumber)
{
    // A second start drops the earlier listener and its clients first.
    stop();

    auto newAcceptor = std::make_unique<Acceptor> (*this);

    if (! newAcceptor->listen (portNumber))
        return false;

    port = newAcceptor->getPort();
    acceptor = std::move (newAcceptor);
    return acceptor->startThread();
}

void StudioStandin::stop()
{
    // The accept thread ends first, so no client can be added after the list is copied below.
    acceptor.reset();

    std::vector<std::shared_ptr<Connection>> closing;

    {
        std::lock_guard<std::mutex> guard (lock);
        closing = connections;
    }

    // Closed outside the lock, because lost() takes it and a close that reports the lost link
    // would deadlock.
    for (auto& connection : closing)
        connection->close();

    // Delayed sends and actions not yet begun are dropped. The script and the recorded frames are
    // kept for a later start().
    timer->clear();

    std::lock_guard<std::mutex> guard (lock);
    // The copy in closing still holds the connections, so none is destroyed here under the lock.
    // The guard is released before that copy goes.
    connections.clear();
    openConnections = 0;
    port = 0;
}

//==============================================================================
void StudioStandin::grantConnections (std::vector<equip_info> newDevices,
                                      std::vector<chain_info> newChains,
                                      std::string newServerName)
{
    std::lock_guard<std::mutex> guard (lock);
    grant = true;
    devices = std::move (newDevices);
    chains = std::move (newChains);
    serverName = std::move (newServerName);
}

void StudioStandin::refuseConnections (std::string reason)
{
    std::lock_guard<std::mutex> guard (lock);
    // The device and chain lists are kept but not sent while connections are refused.
    grant = false;
    refusal = std::move (reason);
}

void StudioStandin::setPingDelay (int milliseconds)
{
    std::lock_guard<std::mutex> guard (lock);
    pingDelayMs = milliseconds;
}

void StudioStandin::setHandler (msg_type type, Handler handler)
{
    std::lock_guard<std::mutex> guard (lock);

    // An empty handler is removed instead of stored, so that received() falls back to the default
    // answer. A handler already running is not affected, since it was copied before the call.
    if (handler)
        handlers[type] = std::move (handler);
    else
        handlers.erase (type);
}

void StudioStandin::setConnectHandler (ConnectHandler handler)
{
    std::lock_guard<std::mutex> guard (lock);
    connectHandler = std::move (handler);
}

void StudioStandin::setFrameObserver (std::function<void (const Frame&)> observer)
{
    std::lock_guard<std::mutex> guard (lock);
    frameObserver = std::move (observer);
}

//==============================================================================
std::shared_ptr<StudioStandin::Connection> StudioStandin::latest() const
{
    std::lock_guard<std::mutex> guard (lock);

    // Only the newest client counts. When it has left, the result is empty even if an older one is
    // still connected. The shared pointer keeps the connection alive if stop() empties the list
    // meanwhile.
    if (connections.empty() || ! connections.back()->isConnected())
        return {};

    return connections.back();
}

bool StudioStandin::send (const msg_base& message)
{
    auto connection = latest();
    return connection != nullptr && connection->send (message);
}

// The client is chosen now and not when the time comes, so one that connects in between does not
// get the message. True means scheduled, not sent.
bool StudioStandin::sendAfter (int milliseconds, std::shared_ptr<const msg_base> message)
{
    auto connection = latest();

    if (connection == nullptr)
        return false;

    // Held weakly, so a waiting action does not keep a dropped connection alive.
    std::weak_ptr<Connection> target = connection;
    runAfter (milliseconds, [target, message]
              {
                  if (auto c = target.lock())
                      c->send (*message);
              });
    return true;
}

bool StudioStandin::sendRaw (const void* data, std::size_t size)
{
    auto connection = latest();
    return connection != nullptr && connection->sendRaw (data, size);
}

void StudioStandin::closeClient()
{
    if (auto connection = latest())
        connection->close();
}

void StudioStandin::runAfter (int milliseconds, std::function<void()> action)
{
    // A delay of 0 or less is due at once, but the action still runs on the timer thread and not
    // inside this call.
    timer->add (Clock::now() + std::chrono::milliseconds (milliseconds), std::move (action));
}

//==============================================================================
bool StudioStandin::waitForClient (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (lock);
    // The condition is tested before waiting, so a client that is already connected returns true
    // at once.
    return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                             [this] { return ! connections.empty() && connections.back()->isConnected(); });
}

bool StudioStandin::waitForNoClient (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (lock);
    // Also true at once when no client has come yet, so wait for the client first if its leaving
    // is what matters.
    return changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return openConnections == 0; });
}

int StudioStandin::getConnectionCount() const
{
    std::lock_guard<std::mutex> guard (lock);
    // Clients that have left are included; stop() sets the count back to 0.
    return static_cast<int> (connections.size());
}

std::vector<StudioStandin::Frame> StudioStandin::getFrames() const
{
    std::lock_guard<std::mutex> guard (lock);
    // The list is a copy, but its frames share their messages with the recorded ones.
    return frames;
}

std::vector<StudioStandin::Frame> StudioStandin::getFrames (msg_type type) const
{
    std::lock_guard<std::mutex> guard (lock);
    std::vector<Frame> result;

    for (auto& f : frames)
        if (f.message->type() == type)
            result.push_back (f);

    return result;
}

void StudioStandin::clearFrames()
{
    std::lock_guard<std::mutex> guard (lock);
    frames.clear();
}

StudioStandin::Frame StudioStandin::waitForMessage (msg_type type, int timeoutMs, int count)
{
    std::unique_lock<std::mutex> guard (lock);
    Frame found;

    changed.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&]
                      {
                          int seen = 0;

                          // Searches from the oldest recorded frame, so messages that came before
                          // the call count too. For a ping, a connection request and a ping, a
                          // count of 2 returns the third frame.
                          for (auto& f : frames)
                              if (f.message->type() == type && ++seen == count)
                              {
                                  found = f;
                                  return true;
                              }

                          return false;
                      });

    // On time-out this is still the default frame, with a null message and connection 0.
    return found;
}

//==============================================================================
void StudioStandin::accepted (std::unique_ptr<juce::StreamingSocket> socket)
{
    std::shared_ptr<Connection> connection;

    {
        std::lock_guard<std::mutex> guard (lock);
        // Numbered and added under one lock, so ids follow the order of the list: with two clients
        // in it, the next gets 3.
        connection = std::make_shared<Connection> (*this, static_cast<int> (connections.size()) + 1);
        connections.push_back (connection);
    }

    // Started after the lock is released, since made() takes it, and after joining the list, where
    // answerDefault() looks the connection up.
    connection->start (std::move (socket));
}

void StudioStandin::made (Connection& connection)
{
    ConnectHandler onConnect;

    {
        std::lock_guard<std::mutex> guard (lock);
        ++openConnections;
        onConnect = connectHandler;
    }

    // Before the reader starts: the handler sees the link before any of its messages.
    if (onConnect)
        onConnect (connection);

    // Waiters are woken after the connect handler has returned, so what it set up is normally in
    // place for them.
    changed.notify_all();
}

void StudioStandin::received (Connection& connection, std::shared_ptr<msg_base> message)
{
    Handler handler;
    std::function<void (const Frame&)> observer;
    // The time is taken before the lock, so waiting for the lock does not make the message look
    // late. The message is shared, not copied.
    Frame frame { message, Clock::now(), connection.getId() };

    {
        std::lock_guard<std::mutex> guard (lock);
        frames.push_back (frame);
        // Observer and handler are copied here and called without the lock, so they can send, wait
        // or change the script themselves.
        observer = frameObserver;

        auto found = handlers.find (message->type());

        if (found != handlers.end())
            handler = found->second;
    }

    // Waiting tests are woken before the answer goes out, so seeing a message does not mean it has
    // been answered.
    changed.notify_all();

    if (observer)
        observer (frame);

    if (handler)
        handler (connection, *message);
    else
        answerDefault (connection, *message);
}

void StudioStandin::lost (Connection&)
{
    {
        std::lock_guard<std::mutex> guard (lock);
        --openConnections;
    }

    changed.notify_all();
}

// Answers connection requests and pings; other types are only recorded.
void StudioStandin::answerDefault (Connection& connection, const msg_base& message)
{
    std::unique_lock<std::mutex> guard (lock);

    if (message.type() == CONN_REQ)
    {
        // Built under the lock because it reads the script, then sent without it. A refusal
        // carries only the reason, not the lists or the server name.
        auto answer = makeMessage<CONN_RSP> ([this] (msg_conn_rsp& rsp)
                                             {
                                                 rsp.set_granted (grant);

                                                 if (! grant)
                                                 {
                                                     rsp.set_info (refusal);
                                                     return;
                                                 }

                                                 for (auto& device : devices)
                                                     *rsp.add_equip() = device;

                                                 for (auto& chain : chains)
                                                     *rsp.add_chains() = chain;

                                                 rsp.set_server_name (serverName);
                                             });
        guard.unlock();
        connection.send (*answer);
        return;
    }

    if (message.type() == PING_REQ)
    {
        const auto delay = pingDelayMs;
        guard.unlock();

        if (delay < 0)
            return;

        auto answer = makeMessage<PING_RSP>();

        // Without a delay the answer goes out on the calling thread, before the link's next
        // message is handled.
        if (delay == 0)
        {
            connection.send (*answer);
            return;
        }

        // Only a plain reference is at hand, so the list is searched for the shared pointer that
        // owns the connection. If stop() has emptied the list, the target stays empty and the
        // timer action does nothing.
        std::weak_ptr<Connection> target;

        {
            std::lock_guard<std::mutex> relock (lock);

            for (auto& c : connections)
                if (c.get() == &connection)
                    target = c;
        }

        runAfter (delay, [target, answer]
                  {
                      if (auto c = target.lock())
                          c->send (*answer);
                  });
    }
}
} // namespace tessivox::test
