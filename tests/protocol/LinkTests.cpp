// The studio link against the studio stand-in over loopback TCP: what arrives however it is
// written, and how the link ends when the peer sends what it must not.

#include "Common/Envelope.h"
#include "core/link/StudioLink.h"
#include "tests/protocol/AllocationProbe.h"
#include "tests/protocol/Bytes.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/studio/StudioStandin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The client's side: records what its callbacks report, and whether the reader's callbacks
// ever ran on the message thread.
class ClientLink : public StudioLink
{
public:
    // Disconnects here because the reader thread calls this class's overrides and uses its mutex
    // and vector. By the time the base destructor runs, those members are gone and the overrides
    // can no longer be reached.
    ~ClientLink() override { disconnect(); }

    // Runs on the reader thread and is read there without the lock, so set it before the peer
    // sends anything.
    std::function<void (const msg_base&)> onMessage;

    // The count is the total since construction, because received is never cleared. A second wait
    // in the same test must therefore add the earlier messages. A time-out of 0 only checks what
    // has already arrived.
    bool waitForMessages (std::size_t count, int timeoutMs = 2000)
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, milliseconds (timeoutMs), [&] { return received.size() >= count; });
    }

    // Like the message count, losses add up over every link this object has had, so the loss of a
    // second link is awaited with a count of 2.
    bool waitForLost (int timeoutMs = 2000, int count = 1)
    {
        std::unique_lock<std::mutex> guard (lock);
        return changed.wait_for (guard, milliseconds (timeoutMs), [&] { return lost >= count; });
    }

    // Returns a copy taken under the lock, so a test can index it while the reader goes on
    // appending. The messages themselves are shared, not copied.
    std::vector<std::shared_ptr<msg_base>> getMessages()
    {
        std::lock_guard<std::mutex> guard (lock);
        return received;
    }

    int getMade() { std::lock_guard<std::mutex> guard (lock); return made; }
    int getLost() { std::lock_guard<std::mutex> guard (lock); return lost; }
    // Means something only once a loss has been reported; wait for that first.
    Clock::time_point getLostAt() { std::lock_guard<std::mutex> guard (lock); return lostAt; }
    bool calledOnMessageThread() const { return onMessageThread; }

private:
    // [connecting thread]
    void connectionMade() override
    {
        // No notify is needed: this runs on the connecting thread, so a test reads the count once
        // connectToSocket has returned.
        std::lock_guard<std::mutex> guard (lock);
        ++made;
    }

    // [link reader thread]
    void connectionLost() override
    {
        noteThread();

        {
            // The count and its time change under one lock, so a waiter that sees the loss also
            // reads the time that belongs to it. The inner scope releases the mutex before waiters
            // are woken.
            std::lock_guard<std::mutex> guard (lock);
            ++lost;
            lostAt = Clock::now();
        }

        changed.notify_all();
    }

    // [link reader thread]
    void messageReceived (std::shared_ptr<msg_base> message) override
    {
        noteThread();

        // Called without the lock held, so the callback may use the getters or disconnect the link
        // without blocking on this mutex. It also runs before the message is stored, so a test
        // woken by waitForMessages knows the callback for that message has returned.
        if (onMessage)
            onMessage (*message);

        {
            std::lock_guard<std::mutex> guard (lock);
            received.push_back (std::move (message));
        }

        changed.notify_all();
    }

    // The flag is only ever set, so one callback on the wrong thread is still visible when a test
    // checks it at its end.
    void noteThread()
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            onMessageThread = true;
    }

    // Guards received, made, lost and lostAt. onMessageThread is atomic instead because noteThread
    // writes it without taking the lock.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::shared_ptr<msg_base>> received;
    int made = 0, lost = 0;
    Clock::time_point lostAt;
    std::atomic<bool> onMessageThread { false };
};

// Builds a header alone, for any length, so a test can announce a size that the bytes after it do
// not match. header (5) gives the four magic bytes followed by 05 00 00 00.
Bytes header (std::uint32_t length)
{
    Bytes bytes (frame::headerSize);
    frame::writeHeader (bytes.data(), length);
    return bytes;
}

Bytes frameOf (const msg_base& message)
{
    const auto payload = message.SerializeAsString();
    return header (static_cast<std::uint32_t> (payload.size())) + Bytes (payload.begin(), payload.end());
}

std::shared_ptr<msg_base> indicator (int index)
{
    return makeMessage<INDICATOR> ([index] (msg_indicator& p)
                                   {
                                       p.set_equip_id (12);
                                       p.set_index (index);
                                       p.set_reading (0.25 * index);
                                       p.set_display ("line " + std::to_string (index));
                                   });
}

class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (standin.start());
        ASSERT_TRUE (client.connectToSocket ("127.0.0.1", standin.getPort(), 2000));
        ASSERT_TRUE (standin.waitForClient (2000));
    }

    StudioStandin standin;
    ClientLink client;
};

TEST_F (LinkTest, HandshakeAndPingWithTheStandIn)
{
    equip_info device;
    device.set_model ("NEVE_33609N");
    device.set_short_name ("NEVE_33609N_1");
    device.set_equip_id (3);
    standin.grantConnections ({ device }, {}, "Rack A");
    standin.setPingDelay (150);

    // Needs no wait: connectionMade runs on the connecting thread, within the connect that SetUp
    // made.
    EXPECT_EQ (client.getMade(), 1);
    ASSERT_TRUE (client.sendMessage (*makeMessage<CONN_REQ> ([] (msg_conn_req& p) { p.set_email ("a@b.c"); })));
    ASSERT_TRUE (client.waitForMessages (1));

    const auto answer = client.getMessages()[0];
    EXPECT_EQ (answer->type(), CONN_RSP);
    EXPECT_TRUE (answer->conn_rsp().granted());
    ASSERT_EQ (answer->conn_rsp().equip_size(), 1);
    EXPECT_EQ (answer->conn_rsp().equip (0).short_name(), "NEVE_33609N_1");
    EXPECT_EQ (answer->conn_rsp().server_name(), "Rack A");
    EXPECT_EQ (standin.waitForMessage (CONN_REQ, 1000).message->conn_req().email(), "a@b.c");

    // The answer to a ping comes after the chosen delay.
    ASSERT_TRUE (client.sendMessage (*makeTypeOnly<PING_REQ>()));
    ASSERT_TRUE (client.waitForMessages (2));
    const auto pinged = standin.waitForMessage (PING_REQ, 1000).received;
    EXPECT_EQ (client.getMessages()[1]->type(), PING_RSP);
    EXPECT_GE (Clock::now() - pinged, milliseconds (140));

    // A refusal carries its reason.
    standin.refuseConnections ("banned");
    ASSERT_TRUE (client.sendMessage (*makeMessage<CONN_REQ>()));
    ASSERT_TRUE (client.waitForMessages (3));
    EXPECT_FALSE (client.getMessages()[2]->conn_rsp().granted());
    EXPECT_EQ (client.getMessages()[2]->conn_rsp().info(), "banned");

    // Checked last, so it covers the callbacks for all three answers.
    EXPECT_FALSE (client.calledOnMessageThread());
}

TEST_F (LinkTest, FramesFromTheClientArriveWholeAndInOrder)
{
    // sendMessage and writeFrame from several threads at once: no frame is torn or mixed.
    constexpr int perThread = 200;
    std::vector<std::thread> writers;

    // Each thread marks its frames with its own channel, and frame i carries 1000 + i bytes of
    // value i. The receiver can thus tell from the contents alone whether a frame is whole and in
    // its place.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back ([this, t]
                              {
                                  std::string payload;

                                  for (int i = 0; i < perThread; ++i)
                                  {
                                      auto message = makeMessage<AUDIO> ([&] (msg_audio& p)
                                                                         {
                                                                             p.set_chan (t);
                                                                             p.set_data (std::string (1000 + static_cast<std::size_t> (i), static_cast<char> (i)));
                                                                         });

                                      // Alternating makes the two ways of sending compete for the
                                      // socket, so they have to exclude each other and not only
                                      // themselves.
                                      if (i % 2 == 0)
                                      {
                                          // The result is not checked here; a frame that was not
                                          // sent shows up as a missing one in the wait for all
                                          // 800.
                                          client.sendMessage (*message);
                                      }
                                      else
                                      {
                                          payload = message->SerializeAsString();
                                          client.writeFrame (payload.data(), payload.size());
                                      }
                                  }
                              });

    for (auto& w : writers)
        w.join();

    ASSERT_TRUE (standin.waitForMessage (AUDIO, 5000, 4 * perThread).message != nullptr);
    // Holds, per channel, the index of the frame due next. Threads may interleave freely, but each
    // thread's own frames must keep their order: with next[2] at 5, the next frame of channel 2
    // must hold 1005 bytes of value 5.
    std::vector<int> next (4, 0);

    for (auto& f : standin.getFrames (AUDIO))
    {
        const auto& audio = f.message->audio();
        auto& expected = next[static_cast<std::size_t> (audio.chan())];
        EXPECT_EQ (audio.data(), std::string (1000 + static_cast<std::size_t> (expected), static_cast<char> (expected)));
        ++expected;
    }

    EXPECT_EQ (next, std::vector<int> (4, perThread));
}

TEST_F (LinkTest, FramesSplitOverManyWritesOrPackedIntoOneArriveWhole)
{
    // Three frames, one byte per write.
    Bytes stream;

    for (int i = 0; i < 3; ++i)
        stream = stream + frameOf (*indicator (i));

    // The pause lets bytes reach the reader separately, so it has to assemble both header and
    // payload from pieces.
    for (auto byte : stream)
    {
        ASSERT_TRUE (standin.sendRaw (&byte, 1));
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    ASSERT_TRUE (client.waitForMessages (3));

    // Five hundred frames in one write, an empty frame among them.
    stream.clear();

    // The empty frame follows message 100. It must neither end the link nor count as a message: if
    // it were delivered it would sit at index 101, and the comparison below would fail from there
    // on.
    for (int i = 3; i < 503; ++i)
        stream = stream + frameOf (*indicator (i)) + (i == 100 ? header (0) : Bytes());

    ASSERT_TRUE (standin.sendRaw (stream));
    // 503 is the running total: the 3 frames sent byte by byte plus these 500.
    ASSERT_TRUE (client.waitForMessages (503));

    const auto messages = client.getMessages();
    ASSERT_EQ (messages.size(), 503u);

    for (int i = 0; i < 503; ++i)
        EXPECT_EQ (messages[static_cast<std::size_t> (i)]->SerializeAsString(), indicator (i)->SerializeAsString()) << i;

    EXPECT_TRUE (client.isConnected());
    EXPECT_EQ (client.getLost(), 0);
}

TEST (Link, ABadStreamEndsTheLinkWithinASecond)
{
    StudioStandin standin;
    ASSERT_TRUE (standin.start());

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool peerCloses; // the stand-in closes right after sending
        const char* logLine;
    };

    const auto good = frameOf (*indicator (1));
    // Index 3 is the last of the four magic bytes, F2 in a good frame. The first three still
    // match, so a check that stopped short of the fourth would let this frame through.
    Bytes wrongMagic = good;
    wrongMagic[3] = 0xF3;

    // Every case starts with a good frame, so the fault is met in mid-stream. The limit is
    // 67108864 bytes, and the first case exceeds it by one. In "1A 05 08" field 3 announces five
    // bytes and one follows. In the UTF-8 case the framing and lengths are right, and only the
    // string's single byte, FF, is invalid.
    const Case cases[] = {
        { "a length above the limit", good + header (frame::maxPayloadBytes + 1), false, " link, frame length above limit: 67108865, closing" },
        { "a length of 2^31 - 1", good + header (0x7FFFFFFFu) + Bytes (100, 0), false, " link, frame length above limit: 2147483647, closing" },
        { "a wrong magic number", good + wrongMagic, false, " link, wrong magic number, closing" },
        { "a frame cut mid-payload", good + header (100) + Bytes (10, 0x08), true, " link, frame cut short, closing" },
        { "the longest length, cut short", good + header (frame::maxPayloadBytes) + Bytes (5000, 0x08), true, " link, frame cut short, closing" },
        { "a header cut short", good + fromHex ("2C 9E B4 F2 05"), true, " link, frame cut short, closing" },
        { "a payload that does not parse", good + header (3) + fromHex ("1A 05 08"), false, " link, protocol error: message of 3 bytes does not parse, closing" },
        { "a string that is not UTF-8", good + header (7) + fromHex ("08 01 1A 03 12 01 FF"), false, " link, protocol error: message of 7 bytes does not parse, closing" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        LogCapture log;
        ClientLink link;
        standin.clearFrames();
        ASSERT_TRUE (link.connectToSocket ("127.0.0.1", standin.getPort(), 2000));
        ASSERT_TRUE (standin.waitForClient (2000));

        // Reset after connecting, so that only allocations made while the bad bytes are handled
        // count towards the largest one checked below.
        allocationProbe::reset();
        const auto sent = Clock::now();
        ASSERT_TRUE (standin.sendRaw (c.bytes));

        // A cut frame looks like one still on its way until the stream ends, so those cases need
        // the close. In the others the link must end by itself while the peer stays connected.
        if (c.peerCloses)
            standin.closeClient();

        ASSERT_TRUE (link.waitForLost (1000));
        // lostAt is taken inside the callback, so a delay in waking the test thread does not
        // count.
        EXPECT_LT (link.getLostAt() - sent, milliseconds (1000));
        // The case with the longest length announces 64 MiB but sends 5000 bytes. Staying below 2
        // MiB means that memory must follow the bytes that arrive, not the length in the header.
        EXPECT_LT (allocationProbe::largest(), 2u * 1024u * 1024u);

        // The good frame ahead of the fault was delivered; nothing after it.
        ASSERT_TRUE (link.waitForMessages (1, 0));
        EXPECT_EQ (link.getMessages().size(), 1u);
        EXPECT_FALSE (link.isConnected());
        EXPECT_FALSE (link.sendMessage (*indicator (2)));
        EXPECT_TRUE (log.contains (c.logLine)) << log.getLines().joinIntoString ("\n");

        // The stand-in sees its client go.
        EXPECT_TRUE (standin.waitForNoClient (1000));

        // The loss has already been reported, so this disconnect must not report it again.
        link.disconnect();
        EXPECT_EQ (link.getLost(), 1);
    }
}

// The counts run on through the whole test. SetUp makes link 1, and each later step ends one link
// or opens another, up to 5 made and 4 lost.
TEST_F (LinkTest, EndingTheLinkReportsItLostOnce)
{
    // The peer closes between frames: lost, without a fault in the log.
    {
        LogCapture log;
        standin.closeClient();
        ASSERT_TRUE (client.waitForLost (1000));
        EXPECT_FALSE (client.isConnected());
        EXPECT_EQ (log.getLines().size(), 0);
    }

    // This side disconnects, from a callback of the reader itself.
    ASSERT_TRUE (client.connectToSocket ("127.0.0.1", standin.getPort(), 2000));
    ASSERT_TRUE (standin.waitForClient (2000));
    // Here disconnect runs on the reader thread itself, so an implementation that waited for that
    // thread to finish would hang.
    client.onMessage = [this] (const msg_base&) { client.disconnect(); };
    ASSERT_TRUE (standin.send (*indicator (1)));
    ASSERT_TRUE (client.waitForLost (1000, 2));
    EXPECT_TRUE (standin.waitForNoClient (1000));
    EXPECT_EQ (client.getLost(), 2);
    client.onMessage = nullptr;

    // A watchdog shuts the socket down from its own thread; a second disconnect does nothing.
    ASSERT_TRUE (client.connectToSocket ("127.0.0.1", standin.getPort(), 2000));
    ASSERT_TRUE (standin.waitForClient (2000));
    std::thread watchdog ([this] { client.shutdownSocket(); });
    watchdog.join();
    ASSERT_TRUE (standin.waitForNoClient (1000));
    client.disconnect();
    client.disconnect();
    // Read without waiting: the loss has to be reported by the time disconnect returns.
    EXPECT_EQ (client.getLost(), 3);
    EXPECT_EQ (client.getMade(), 3);

    // Connecting again while connected first ends the open link.
    ASSERT_TRUE (client.connectToSocket ("127.0.0.1", standin.getPort(), 2000));
    ASSERT_TRUE (client.connectToSocket ("127.0.0.1", standin.getPort(), 2000));
    // Again without waiting: the old link's loss must be reported before the second connect
    // returns.
    EXPECT_EQ (client.getLost(), 4);
    EXPECT_EQ (client.getMade(), 5);
    EXPECT_TRUE (client.isConnected());
}

TEST (Link, FramesGoOnTheWireAsTheProtocolFixes)
{
    // A bare socket on the other side, reading exactly what arrives.
    juce::StreamingSocket listener;
    // Port 0 lets the system pick a free port, which getBoundPort then tells the client.
    ASSERT_TRUE (listener.createListener (0, "127.0.0.1"));

    ClientLink client;
    ASSERT_TRUE (client.connectToSocket ("127.0.0.1", listener.getBoundPort(), 2000));
    // One thread can do both sides, as the system completes the connect on the listening socket
    // before it is accepted here.
    std::unique_ptr<juce::StreamingSocket> peer (listener.waitForNextConnection());
    ASSERT_NE (peer, nullptr);

    const auto control = makeMessage<SET_CONTROL> ([] (msg_set_control& p)
                                                   {
                                                       p.set_equip_id (3);
                                                       p.set_control_id (5);
                                                       p.set_value (0.5f);
                                                   });
    const auto payload = control->SerializeAsString();

    ASSERT_TRUE (client.sendMessage (*control));
    // Handing over the serialised payload must give the same bytes as sendMessage, which is why
    // the expected stream holds this frame twice.
    ASSERT_TRUE (client.writeFrame (payload.data(), payload.size()));
    ASSERT_TRUE (client.sendMessage (*makeTypeOnly<PING_REQ>()));

    // Magic, then length 13 with the low byte first. 08 07 is the type; 4A 09 opens field 9, which
    // is type 7 plus 2, with nine bytes: equip id 3, control id 5 and 0.5 as a float.
    const std::string setControl = "2C 9E B4 F2 0D 00 00 00 08 07 4A 09 08 03 10 05 1D 00 00 00 3F";
    // Length 2 and only the type, 14: a type-only message writes no payload member.
    const std::string ping = "2C 9E B4 F2 02 00 00 00 08 0E";
    // Two frames of 8 + 13 bytes and one of 8 + 2, 52 in all. The read blocks until the buffer is
    // full.
    Bytes received (2 * 21 + 10);
    ASSERT_EQ (peer->read (received.data(), static_cast<int> (received.size()), true), static_cast<int> (received.size()));
    EXPECT_EQ (toHex (received), setControl + " " + setControl + " " + ping);

    peer->close();
    EXPECT_TRUE (client.waitForLost (1000));
}

TEST (Link, ConnectingToNoServerFailsWithoutCallbacks)
{
    StudioStandin standin;
    ASSERT_TRUE (standin.start());
    const auto port = standin.getPort();
    standin.stop();

    ClientLink client;
    EXPECT_FALSE (client.connectToSocket ("127.0.0.1", port, 500));
    EXPECT_FALSE (client.isConnected());
    EXPECT_EQ (client.getMade(), 0);
    EXPECT_EQ (client.getLost(), 0);
    EXPECT_FALSE (client.sendMessage (*makeTypeOnly<PING_REQ>()));
}
// A connect to an address that never answers waits out its time-out, unless its owner abandons
// it: then it gives up at once, and every later connect is refused.
TEST (Link, AConnectThatHangsGivesUpAsSoonAsItIsAbandoned)
{
    SilentListener silent;
    ASSERT_GT (silent.getPort(), 0);

    ClientLink client;
    // Atomic because it is read while the thread still runs; connected is read only after the
    // join, so a plain bool is enough.
    std::atomic<bool> returned { false };
    bool connected = true;

    std::thread connecting ([&]
    {
        // The 20 s time-out is far above the 1 s allowed below, so an early return can only come
        // from abandoning the connect.
        connected = client.connectToSocket ("127.0.0.1", silent.getPort(), 20000);
        returned = true;
    });

    // Gives the thread time to get into the connect; the check after it shows that the connect
    // really hangs and did not simply fail.
    std::this_thread::sleep_for (milliseconds (300));
    EXPECT_FALSE (returned.load()) << "the silent address should hold the connect";

    const auto abandonedAt = Clock::now();
    client.abandonConnects();
    connecting.join();

    EXPECT_LT (Clock::now() - abandonedAt, milliseconds (1000));
    EXPECT_FALSE (connected);
    EXPECT_EQ (client.getMade(), 0);

    StudioStandin standin;
    ASSERT_TRUE (standin.start());
    // This server does listen, so the refusal comes from the abandoned state, which outlasts the
    // connect it interrupted.
    EXPECT_FALSE (client.connectToSocket ("127.0.0.1", standin.getPort(), 1000));
}

// A name connects like its addresses, tried in turn ("localhost" may name ::1 first, where the
// stand-in does not listen).
TEST (Link, ConnectsThroughAHostName)
{
    StudioStandin standin;
    ASSERT_TRUE (standin.start());

    ClientLink client;
    ASSERT_TRUE (client.connectToSocket ("localhost", standin.getPort(), 2000));
    EXPECT_TRUE (standin.waitForClient (2000));
    EXPECT_EQ (client.getMade(), 1);
}
} // namespace
} // namespace tessivox::test
