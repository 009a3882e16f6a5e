#pragma once

#include "Common/ClientAudioIntf.pb.h"
#include "core/link/FrameReader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

// One TCP link that carries framed msg_base envelopes (see FrameReader.h for the frame).
//
// The client's Session derives from it to talk to a studio server; the studio stand-in of the
// tests derives from it for the server's side. A reader thread of its own reads the socket,
// parses each frame into a new envelope and hands it to messageReceived(). The link is closed,
// and reported lost, when the peer or the network ends it, and also when a header has the wrong
// magic number, announces more than frame::maxPayloadBytes, the stream ends inside a frame, or
// a payload does not parse as msg_base.
//
// Threads: connectionMade() runs on the thread that made the link (connectToSocket or
// adoptSocket); messageReceived() and connectionLost() run on the link's reader thread. None of
// them runs on the message thread. A subclass should only hand work on from them, and never wait
// in them for a thread that may be calling disconnect(), which waits for the reader.
//
// Subclasses must call disconnect() in their own destructor, while their callbacks can still
// run.
class StudioLink
{
public:
    StudioLink();
    virtual ~StudioLink();

    StudioLink (const StudioLink&) = delete;
    StudioLink& operator= (const StudioLink&) = delete;

    // [any thread but the link's reader] Closes a link that is still open (its loss is reported),
    // then resolves the host and tries each of its addresses in turn, each with the given
    // time-out. On success connectionMade() is called on this thread, then the reader starts.
    // Returns false at once after abandonConnects().
    bool connectToSocket (const juce::String& hostName, int portNumber, int timeOutMsPerAddress);

    // [any thread] Makes a connect in progress give up within a few milliseconds (the name
    // lookup included) and refuses every later one: for an owner that is going away.
    void abandonConnects() noexcept { connectsAbandoned = true; }

    // [any thread] Closes the link. From any thread but the reader, returns once the reader has
    // ended and connectionLost() has been called; from the reader thread itself (inside a
    // callback), the link closes, and its loss is reported, as soon as that callback returns.
    // Does nothing when no link is open.
    void disconnect();

    // [any thread] True from a successful connect until the link is closed.
    bool isConnected() const noexcept { return connected.load(); }

    // [any thread] Serialises the envelope and writes it as one frame with one socket write.
    // Returns true only when every byte of the frame was written; false at once for a message
    // longer than frame::maxPayloadBytes, which no peer would accept.
    bool sendMessage (const ClientAudio::msg_base& message);

    // [any thread] Writes one frame around a payload that the caller has already serialised,
    // header and payload together in one socket write, without copying the payload. Returns
    // true only when every byte was written. Frames of concurrent writers never interleave; a
    // caller that needs an order of its own (the Sender) keeps its own lock around the call.
    bool writeFrame (const void* payload, std::size_t size);

    // [any thread, e.g. a send watchdog] Shuts the socket down in both directions without
    // closing it: a write or read that hangs on it returns with a failure, and the reader then
    // closes the link and reports it lost. The socket itself is closed once, by the link.
    void shutdownSocket() noexcept;

    // [any thread] The number of the link open now, or of the last one: 1 for the first link
    // made, one more for each link after it, 0 before any. Read it in connectionMade() to name
    // the link being made.
    std::uint64_t getLinkNumber() const noexcept { return linkNumber.load(); }

    // [any thread] As writeFrame() and shutdownSocket(), but only while the link of that number
    // is still the open one: once it is closed or replaced by a newer link, nothing is written
    // (false) and no socket is touched. For writers that may outlive the link they served.
    bool writeFrameOn (std::uint64_t onlyLinkNumber, const void* payload, std::size_t size);
    void shutdownSocketOf (std::uint64_t onlyLinkNumber) noexcept;

protected:
    // [any thread but the link's reader] Takes over a socket that is already connected (the
    // server's side of a link, from an accepting socket); as connectToSocket otherwise.
    bool adoptSocket (std::unique_ptr<juce::StreamingSocket> connectedSocket);

    // [any thread] Writes bytes as they are, unframed, with one socket write; for test peers that
    // must send what a well-behaved link never would.
    bool writeBytes (const void* data, std::size_t size);

    // [connecting thread] The link has been made; the reader starts after this returns.
    virtual void connectionMade() {}

    // [link reader thread] The link has been closed, by either side or after a fault. Called
    // once per link made.
    virtual void connectionLost() {}

    // [link reader thread] One envelope received and parsed.
    virtual void messageReceived (std::shared_ptr<ClientAudio::msg_base> message) = 0;

private:
    class Reader;
    class Socket;

    bool startLocked (std::unique_ptr<Socket> newSocket);
    void closeLocked();
    void requestClose() noexcept;

    // [link reader thread]
    void readUntilClosed();
    bool deliver (const std::uint8_t* data, std::size_t size);
    void closeFromReader();

    // One frame around an already serialised payload; onlyLinkNumber 0: whatever link is open.
    bool writeFramed (const void* payload, std::size_t size, std::uint64_t onlyLinkNumber);

    // onlyLinkNumber 0: whatever link is open.
    bool writeAll (const void* first, std::size_t firstSize, const void* second, std::size_t secondSize,
                   std::uint64_t onlyLinkNumber = 0);

    std::recursive_mutex lifecycleLock;        // connect, adopt and disconnect, one at a time
    std::unique_ptr<Reader> reader;            // under lifecycleLock
    std::atomic<juce::Thread::ThreadID> readerThreadId { nullptr };

    // The socket is replaced or closed only under the unique lock; users of its handle hold the
    // shared lock, so the handle they use stays open (though perhaps shut down) meanwhile.
    mutable std::shared_mutex socketLock;
    std::unique_ptr<Socket> socket;
    std::atomic<std::uint64_t> linkNumber { 0 };   // changed only under the unique lock

    std::mutex writeLock;                      // one frame at a time on the socket
    std::vector<std::uint8_t> sendBuffer;      // sendMessage's serialised payload, under writeLock

    std::atomic<bool> connected { false };
    std::atomic<bool> closeRequested { false };
    std::atomic<bool> callbacksEnabled { true };
    std::atomic<bool> connectsAbandoned { false };
};
