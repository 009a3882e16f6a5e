/*
 * Runs one framed message link at a time over a blocking TCP socket. Connecting or adopting first
 * ends the previous link and joins its reader, then publishes the new socket, reports it and
 * starts a fresh reader thread. That thread receives into a FrameReader, parses each payload and
 * passes it to the subclass, and on its way out it closes the socket and reports the loss. Other
 * threads never close a running link themselves: they shut the socket down, which wakes the
 * reader. Locks are taken in the order lifecycleLock or writeLock first, socketLock last.
 */
#include "core/link/StudioLink.h"

#include "core/link/Connect.h"

#include <exception>

#if JUCE_WINDOWS
 #include <winsock2.h>
#else
 #include <cerrno>
 #include <sys/socket.h>
 #include <sys/types.h>
 #include <sys/uio.h>
#endif

namespace
{
void logLine (const juce::String& text)
{
    juce::Logger::writeToLog (text);
}

//==============================================================================
// The few socket calls made on the raw handle: the toolkit's socket neither writes header and
// payload in one call nor keeps a write on a closed peer from raising SIGPIPE.

#if JUCE_WINDOWS
bool interrupted() { return WSAGetLastError() == WSAEINTR; }

long receive (int handle, void* buffer, std::size_t size)
{
    return ::recv ((SOCKET) handle, static_cast<char*> (buffer), (int) size, 0);
}

void shutDown (int handle) { ::shutdown ((SOCKET) handle, SD_BOTH); }

bool sendAll (int handle, const void* first, std::size_t firstSize, const void* second, std::size_t secondSize)
{
    // The second part counts only when it has bytes, so a lone buffer is sent as a single part.
    WSABUF parts[2] { { (ULONG) firstSize, (CHAR*) first }, { (ULONG) secondSize, (CHAR*) second } };
    WSABUF* part = parts;
    DWORD count = secondSize > 0 ? 2 : 1;

    while (count > 0)
    {
        DWORD sent = 0;

        if (WSASend ((SOCKET) handle, part, count, &sent, 0, nullptr, nullptr) != 0)
        {
            if (interrupted())
                continue;

            return false;
        }

        if (sent == 0)
            return false;

        // A send may stop anywhere. With parts of 8 and 100 bytes and 50 sent, the first part is
        // dropped, 42 remain, and the second part then starts 42 bytes in with 58 to go. An
        // exactly finished part is dropped too, so no empty part is left to send.
        while (count > 0 && sent >= part->len)
        {
            sent -= part->len;
            ++part;
            --count;
        }

        if (count > 0)
        {
            part->buf += sent;
            part->len -= sent;
        }
    }

    return true;
}
#else
bool interrupted() { return errno == EINTR; }

long receive (int handle, void* buffer, std::size_t size)
{
    return (long) ::recv (handle, buffer, size, 0);
}

void shutDown (int handle) { ::shutdown (handle, SHUT_RDWR); }

bool sendAll (int handle, const void* first, std::size_t firstSize, const void* second, std::size_t secondSize)
{
    // sendmsg only reads from these buffers; the casts are there because iovec has no const form.
    iovec parts[2] { { const_cast<void*> (first), firstSize }, { const_cast<void*> (second), secondSize } };
    iovec* part = parts;
    std::size_t count = secondSize > 0 ? 2 : 1;

    while (count > 0)
    {
        msghdr message {};
        message.msg_iov = part;
        message.msg_iovlen = count;

        const auto sent = ::sendmsg (handle, &message, MSG_NOSIGNAL);

        if (sent < 0)
        {
            // A signal arrived before any byte was taken, so the same parts are offered again
            // unchanged.
            if (interrupted())
                continue;

            return false;
        }

        if (sent == 0)
            return false;

        auto left = static_cast<std::size_t> (sent);

        // The same stepping as in the Windows branch: finished parts are skipped, then the part
        // cut in the middle is moved forward by what is left.
        while (count > 0 && left >= part->iov_len)
        {
            left -= part->iov_len;
            ++part;
            --count;
        }

        if (count > 0)
        {
            part->iov_base = static_cast<char*> (part->iov_base) + left;
            part->iov_len -= left;
        }
    }

    return true;
}
#endif
} // namespace

//==============================================================================
// One connected socket, closed once with the object: either a handle of the link's own connect or
// a toolkit socket handed over by an accepting socket.
class StudioLink::Socket
{
public:
    explicit Socket (int connectedHandle) : handle (connectedHandle) {}

    // The handle is read from the member, not from the parameter, which is already empty by then.
    // This relies on toolkitSocket being declared before handle.
    explicit Socket (std::unique_ptr<juce::StreamingSocket> adopted)
        : toolkitSocket (std::move (adopted)), handle (toolkitSocket->getRawSocketHandle())
    {
    }

    ~Socket()
    {
        // An adopted socket is closed by the toolkit object's own destructor; closing its handle
        // here as well would close it twice.
        if (toolkitSocket == nullptr)
            tcp::closeStream (handle);
    }

    int getHandle() const noexcept { return handle; }

private:
    std::unique_ptr<juce::StreamingSocket> toolkitSocket;
    const int handle;

    JUCE_DECLARE_NON_COPYABLE (Socket)
};

//==============================================================================
class StudioLink::Reader : public juce::Thread
{
public:
    explicit Reader (StudioLink& linkToRead) : juce::Thread ("Studio link"), link (linkToRead) {}

    // [link reader thread]
    void run() override
    {
        // Lets disconnect() and the connect calls recognise a call made from inside a callback. It
        // stays set through connectionLost(), which readUntilClosed() calls last.
        link.readerThreadId = getCurrentThreadId();
        link.readUntilClosed();
        link.readerThreadId = nullptr;
    }

private:
    StudioLink& link;
};

//==============================================================================
StudioLink::StudioLink() = default;

StudioLink::~StudioLink()
{
    // A subclass closes the link in its own destructor, while its callbacks can still be called.
    jassert (! isConnected());

    // The subclass part is already destroyed here, so a reader still running must not reach the
    // virtual callbacks; messageReceived() has no implementation left at this level.
    callbacksEnabled = false;
    std::lock_guard<std::recursive_mutex> lifecycle (lifecycleLock);
    closeLocked();
}

bool StudioLink::connectToSocket (const juce::String& hostName, int portNumber, int timeOutMsPerAddress)
{
    if (juce::Thread::getCurrentThreadId() == readerThreadId.load())
    {
        jassertfalse; // the reader cannot wait for itself to end
        return false;
    }

    // Held for the whole connect, so a disconnect() from another thread waits until the attempt
    // ends. abandonConnects() takes no lock and can cut that wait short.
    std::lock_guard<std::recursive_mutex> lifecycle (lifecycleLock);
    closeLocked();

    // Resolves the host and tries each address in turn, each with this time-out; an owner that
    // goes away meanwhile makes it give up at once.
    const auto handle = tcp::connectStream (hostName, portNumber, timeOutMsPerAddress, connectsAbandoned);

    if (handle < 0)
        return false;

    return startLocked (std::make_unique<Socket> (handle));
}

bool StudioLink::adoptSocket (std::unique_ptr<juce::StreamingSocket> connectedSocket)
{
    // A refusal here leaves the current link as it was; the socket passed in is destroyed with the
    // parameter.
    if (connectedSocket == nullptr || ! connectedSocket->isConnected()
        || juce::Thread::getCurrentThreadId() == readerThreadId.load())
        return false;

    std::lock_guard<std::recursive_mutex> lifecycle (lifecycleLock);
    closeLocked();
    return startLocked (std::make_unique<Socket> (std::move (connectedSocket)));
}

bool StudioLink::startLocked (std::unique_ptr<Socket> newSocket)
{
    {
        // Socket and number change together under the unique lock, so a writer that compares the
        // number knows it is looking at that link's socket.
        std::unique_lock<std::shared_mutex> lock (socketLock);
        socket = std::move (newSocket);
        ++linkNumber;
    }

    // closeLocked() has just set this flag, even if no link was open; left set, it would end the
    // new reader at once. It is cleared before connectionMade(), so a disconnect() made in that
    // callback still counts and the reader closes the link as it starts.
    closeRequested = false;
    connected = true;

    if (callbacksEnabled)
        connectionMade();

    // Started after connectionMade(), so no message can be reported before the link is.
    reader = std::make_unique<Reader> (*this);

    // Without a reader nobody else would close the socket, so the closing is done on this thread,
    // and connectionLost() still follows connectionMade().
    if (! reader->startThread())
    {
        reader.reset();
        closeFromReader();
        return false;
    }

    return true;
}

void StudioLink::disconnect()
{
    if (juce::Thread::getCurrentThreadId() == readerThreadId.load())
    {
        // Inside a callback of the reader: it closes the link as soon as the callback returns.
        requestClose();
        return;
    }

    std::lock_guard<std::recursive_mutex> lifecycle (lifecycleLock);
    closeLocked();
}

void StudioLink::closeLocked()
{
    requestClose();

    if (reader != nullptr)
    {
        // Waits without limit. The reader's last act is closeFromReader(), so after the join the
        // socket is gone and the loss has been reported. A reader that had already ended by itself
        // is simply collected here.
        reader->waitForThreadToExit (-1);
        reader.reset();
    }
}

void StudioLink::requestClose() noexcept
{
    // The flag is set before the shutdown, so the reader that wakes up knows this side ended the
    // link and does not log a frame cut short.
    closeRequested = true;
    shutdownSocket();
}

void StudioLink::shutdownSocket() noexcept
{
    std::shared_lock<std::shared_mutex> lock (socketLock);

    if (socket != nullptr && socket->getHandle() >= 0)
        shutDown (socket->getHandle());
}

void StudioLink::shutdownSocketOf (std::uint64_t onlyLinkNumber) noexcept
{
    std::shared_lock<std::shared_mutex> lock (socketLock);

    if (socket != nullptr && socket->getHandle() >= 0 && linkNumber.load() == onlyLinkNumber)
        shutDown (socket->getHandle());
}

//==============================================================================
bool StudioLink::sendMessage (const ClientAudio::msg_base& message)
{
    // Taken before serialising, because sendBuffer is shared by all callers and must stay
    // unchanged until its last byte is written.
    std::lock_guard<std::mutex> lock (writeLock);

    // This also caches the sizes that SerializeWithCachedSizesToArray() relies on below, so it
    // must come first and the message must not change in between.
    const auto size = message.ByteSizeLong();

    if (size > frame::maxPayloadBytes)
    {
        logLine (" link, message too long to send: " + juce::String ((juce::int64) size));
        return false;
    }

    // Header and payload lie in one block: a 100-byte message makes 108 bytes, with the payload
    // from offset 8.
    sendBuffer.resize (frame::headerSize + size);
    frame::writeHeader (sendBuffer.data(), static_cast<std::uint32_t> (size));

    message.SerializeWithCachedSizesToArray (sendBuffer.data() + frame::headerSize);
    return writeAll (sendBuffer.data(), sendBuffer.size(), nullptr, 0);
}

bool StudioLink::writeFrame (const void* payload, std::size_t size)
{
    return writeFramed (payload, size, 0);
}

bool StudioLink::writeFrameOn (std::uint64_t onlyLinkNumber, const void* payload, std::size_t size)
{
    // Further down, 0 means whatever link is open, so a caller holding 0 from before the first
    // link is turned away here.
    return onlyLinkNumber != 0 && writeFramed (payload, size, onlyLinkNumber);
}

bool StudioLink::writeFramed (const void* payload, std::size_t size, std::uint64_t onlyLinkNumber)
{
    if (size > frame::maxPayloadBytes)
    {
        logLine (" link, message too long to send: " + juce::String ((juce::int64) size));
        return false;
    }

    std::uint8_t header[frame::headerSize];
    frame::writeHeader (header, static_cast<std::uint32_t> (size));

    std::lock_guard<std::mutex> lock (writeLock);
    return writeAll (header, sizeof (header), payload, size, onlyLinkNumber);
}

bool StudioLink::writeBytes (const void* data, std::size_t size)
{
    // sendAll() treats zero bytes sent as a failure, so an empty write is answered before it gets
    // there.
    if (size == 0)
        return true;

    std::lock_guard<std::mutex> lock (writeLock);
    return writeAll (data, size, nullptr, 0);
}

bool StudioLink::writeAll (const void* first, std::size_t firstSize, const void* second, std::size_t secondSize,
                           std::uint64_t onlyLinkNumber)
{
    // Held during the whole send, which keeps the handle open. Being shared, it still lets
    // shutdownSocket() in to wake a send that hangs.
    std::shared_lock<std::shared_mutex> lock (socketLock);

    if (socket == nullptr || socket->getHandle() < 0)
        return false;

    if (onlyLinkNumber != 0 && linkNumber.load() != onlyLinkNumber)
        return false;

    return sendAll (socket->getHandle(), first, firstSize, second, secondSize);
}

//==============================================================================
void StudioLink::readUntilClosed()
{
    int handle = -1;

    {
        // The lock is needed only to fetch the handle. Receiving goes on without it, since the
        // socket is closed only after this loop, by closeFromReader().
        std::shared_lock<std::shared_mutex> lock (socketLock);

        if (socket != nullptr)
            handle = socket->getHandle();
    }

    try
    {
        // The socket writes straight into the reader's buffer; frames are parsed where they lie.
        FrameReader frames;

        while (handle >= 0 && ! closeRequested)
        {
            const auto space = frames.receiveSpace();
            const auto received = receive (handle, space.data, space.size);

            if (received > 0)
            {
                const auto status = frames.commit (static_cast<std::size_t> (received),
                                                   [this] (const std::uint8_t* data, std::size_t size)
                                                   { return deliver (data, size); });

                if (status == FrameReader::Status::badMagic)
                    logLine (" link, wrong magic number, closing");
                else if (status == FrameReader::Status::lengthAboveLimit)
                    logLine (" link, frame length above limit: " + juce::String (frames.getLastAnnouncedLength()) + ", closing");

                // Also the way out when deliver() returned false; frames still waiting in the
                // buffer are dropped.
                if (status != FrameReader::Status::ok)
                    break;

                continue;
            }

            if (received < 0 && interrupted())
                continue;

            // The peer closed, the network failed, or this side shut the socket down.
            if (! closeRequested && frames.isMidFrame())
                logLine (" link, frame cut short, closing");

            break;
        }
    }
    catch (const std::exception& e)
    {
        logLine (" link, exception: " + juce::String (e.what()));
    }

    closeFromReader();
}

bool StudioLink::deliver (const std::uint8_t* data, std::size_t size)
{
    // A new envelope for each frame, as the subclass may keep it while the bytes at data last only
    // for this call.
    auto message = std::make_shared<ClientAudio::msg_base>();

    if (! message->ParseFromArray (data, static_cast<int> (size)))
    {
        logLine (" link, protocol error: message of " + juce::String ((juce::int64) size) + " bytes does not parse, closing");
        return false;
    }

    if (callbacksEnabled)
        messageReceived (std::move (message));

    // After a disconnect() inside the callback, this stops the frames already received behind this
    // one from being delivered.
    return ! closeRequested;
}

void StudioLink::closeFromReader()
{
    // Wake any writer blocked on the socket, then wait for the writers to let go of it.
    shutdownSocket();

    std::unique_ptr<Socket> closing;

    {
        // The unique lock is granted once the last writer has left writeAll(); later writers find
        // no socket and return false.
        std::unique_lock<std::shared_mutex> lock (socketLock);
        connected = false;
        closing = std::move (socket);
    }

    // The one place where the socket is closed.
    closing.reset();

    // Called with the socket closed and isConnected() already false, and without socketLock, so
    // the callback may call the link's write functions, which then fail.
    if (callbacksEnabled)
        connectionLost();
}
