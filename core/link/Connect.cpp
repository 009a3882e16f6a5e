/*
 * Opens a TCP connection to a host and port while watching a flag that lets another thread call it
 * off. connectStream() resolves the name to a list of addresses, then tries them in order until
 * one connects. Sockets are non-blocking while connecting, so the wait can be cut into short
 * slices, and are set back to blocking before they are handed over. The caller owns the returned
 * handle and gives it back through closeStream(). Platform differences sit in a few small
 * functions that both branches define alike.
 */
#include "core/link/Connect.h"

#include <chrono>
#include <string>

#if JUCE_WINDOWS
 #include <winsock2.h>
 #include <ws2tcpip.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <netdb.h>
 #include <netinet/in.h>
 #include <netinet/tcp.h>
 #include <poll.h>
 #include <sys/socket.h>
 #include <sys/types.h>
 #include <unistd.h>
#endif

namespace tcp
{
namespace
{
// How often a wait looks at `abandon`.
constexpr int sliceMs = 20;

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down and not below 0, so a remainder of 0.9 ms already counts as
// expired.
int remainingMs (Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
    return left > 0 ? (int) left : 0;
}

#if JUCE_WINDOWS
using Handle = SOCKET;

addrinfo* resolve (const juce::String& host, int port, const std::atomic<bool>& abandon)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;

    addrinfo* found = nullptr;

    // The flag is looked at before the lookup starts; getaddrinfo then blocks until it has an
    // answer.
    if (abandon || getaddrinfo (host.toRawUTF8(), std::to_string (port).c_str(), &hints, &found) != 0)
        return nullptr;

    return found;
}

bool setBlocking (Handle handle, bool blocking)
{
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket (handle, (long) FIONBIO, &nonBlocking) == 0;
}

bool inProgress() { return WSAGetLastError() == WSAEWOULDBLOCK; }

// 1 writable, 0 not yet, -1 failed.
int waitWritable (Handle handle, int timeoutMs)
{
    WSAPOLLFD entry { handle, POLLOUT, 0 };
    const auto result = WSAPoll (&entry, 1, timeoutMs);
    return result < 0 ? -1 : (result == 0 ? 0 : 1);
}

void closeHandle (Handle handle) { closesocket (handle); }
Handle openSocket (const addrinfo& address) { return ::socket (address.ai_family, address.ai_socktype, address.ai_protocol); }
constexpr Handle invalidHandle = INVALID_SOCKET;
#else
using Handle = int;

// The lookup, kept on the heap: a lookup that cannot be cancelled is still in use by the
// system's resolver thread when we give up on it, so it is left to that thread (a few bytes).
struct Lookup
{
    // The request holds bare pointers into these strings and hints, so they must live, unmoved, as
    // long as the request does.
    std::string host, service;
    addrinfo hints {};
    gaicb request {};
};

// A numeric address needs no lookup: the system parses it at once, without a resolver thread.
addrinfo* parseNumeric (const std::string& host, const std::string& service)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;

    addrinfo* found = nullptr;
    return getaddrinfo (host.c_str(), service.c_str(), &hints, &found) == 0 ? found : nullptr;
}

addrinfo* resolve (const juce::String& host, int port, const std::atomic<bool>& abandon)
{
    if (auto* numeric = parseNumeric (host.toStdString(), std::to_string (port)))
        return numeric;

    auto* lookup = new Lookup();
    lookup->host = host.toStdString();
    lookup->service = std::to_string (port);
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    lookup->hints.ai_flags = AI_NUMERICSERV;
    // Taken after both strings have their final contents, since a later assignment could move the
    // characters.
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_service = lookup->service.c_str();
    lookup->request.ar_request = &lookup->hints;

    gaicb* requests[] = { &lookup->request };

    if (getaddrinfo_a (GAI_NOWAIT, requests, 1, nullptr) != 0)
    {
        delete lookup;
        return nullptr;
    }

    for (;;)
    {
        const gaicb* waiting[] = { &lookup->request };
        const timespec slice { 0, sliceMs * 1000000L };
        // Returns when the lookup ends, after 20 ms or on a signal; which one doesn't matter,
        // because gai_error below tells the lookup's state.
        gai_suspend (waiting, 1, &slice);

        const auto status = gai_error (&lookup->request);

        if (status != EAI_INPROGRESS)
        {
            // The address list is a separate allocation, so it outlives the Lookup and passes to
            // the caller, who frees it with freeaddrinfo.
            auto* found = status == 0 ? lookup->request.ar_result : nullptr;
            delete lookup;
            return found;
        }

        if (abandon)
        {
            // Cancelled means the resolver will not touch the request again, so it can be deleted.
            // All done means the lookup ended after the status check above. With another answer
            // the resolver is still using the memory, and nothing is freed.
            const auto cancelled = gai_cancel (&lookup->request);

            if (cancelled == EAI_CANCELED)
            {
                delete lookup;
            }
            else if (cancelled == EAI_ALLDONE)
            {
                // Nobody will receive this late result, so it is released here, before the Lookup
                // that points to it.
                if (lookup->request.ar_result != nullptr)
                    freeaddrinfo (lookup->request.ar_result);

                delete lookup;
            }

            return nullptr;
        }
    }
}

bool setBlocking (Handle handle, bool blocking)
{
    const auto flags = fcntl (handle, F_GETFL, 0);
    // The other status flags are read first and kept; just the non-blocking bit changes.
    return flags >= 0 && fcntl (handle, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

// A connect interrupted by a signal carries on in the background, so it is waited for like one in
// progress.
bool inProgress() { return errno == EINPROGRESS || errno == EINTR; }

// 1 writable, 0 not yet, -1 failed.
int waitWritable (Handle handle, int timeoutMs)
{
    pollfd entry { handle, POLLOUT, 0 };
    const auto result = poll (&entry, 1, timeoutMs);

    // An interrupted poll counts as not yet, which sends the caller back to check the flag and the
    // deadline.
    if (result < 0)
        return errno == EINTR ? 0 : -1;

    return result == 0 ? 0 : 1;
}

void closeHandle (Handle handle) { ::close (handle); }
// Close-on-exec keeps the socket from leaking into programs this process starts.
Handle openSocket (const addrinfo& address) { return ::socket (address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol); }
constexpr Handle invalidHandle = -1;
#endif

bool setOption (Handle handle, int level, int option, int value)
{
    return setsockopt (handle, level, option, reinterpret_cast<const char*> (&value), sizeof (value)) == 0;
}

// Tries one address; the connected handle, or invalidHandle.
Handle tryAddress (const addrinfo& address, int timeoutMs, const std::atomic<bool>& abandon)
{
    const auto handle = openSocket (address);

    if (handle == invalidHandle)
        return invalidHandle;

    // From here on the handle is open, so failing exits go through this to close it.
    auto fail = [handle]
    {
        closeHandle (handle);
        return invalidHandle;
    };

    if (! setBlocking (handle, false))
        return fail();

    // Success at once is possible, for instance to a local address, and skips the wait.
    if (::connect (handle, address.ai_addr, (socklen_t) address.ai_addrlen) != 0)
    {
        if (! inProgress())
            return fail();

        const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);

        for (;;)
        {
            if (abandon)
                return fail();

            const auto left = remainingMs (deadline);

            if (left <= 0)
                return fail();

            // With a 50 ms timeout the waits are at most 20, 20 and then about 10 ms, so a raised
            // flag is noticed within roughly one slice.
            const auto ready = waitWritable (handle, std::min (left, sliceMs));

            if (ready < 0)
                return fail();

            if (ready > 0)
                break;
        }

        int error = 0;
        socklen_t length = sizeof (error);

        // Writable means the attempt has ended, not that it worked: a refused connection wakes the
        // poll too, and the pending socket error tells them apart.
        if (getsockopt (handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*> (&error), &length) != 0 || error != 0)
            return fail();
    }

    // As the toolkit's sockets are set up: blocking, 64 KiB buffers, no delay on small writes.
    if (! setBlocking (handle, true)
        || ! setOption (handle, SOL_SOCKET, SO_RCVBUF, 65536)
        || ! setOption (handle, SOL_SOCKET, SO_SNDBUF, 65536)
        || ! setOption (handle, IPPROTO_TCP, TCP_NODELAY, 1))
        return fail();

    return handle;
}
} // namespace

int connectStream (const juce::String& host, int port, int timeoutMsPerAddress, const std::atomic<bool>& abandon)
{
    if (host.isEmpty() || port <= 0 || port > 65535 || abandon)
        return -1;

    auto* addresses = resolve (host, port, abandon);

    if (addresses == nullptr)
        return -1;

    auto connected = invalidHandle;

    // The timeout applies per address: three silent addresses at 2000 ms can take about 6 seconds,
    // besides the lookup. A raised flag ends the loop before the next address.
    for (auto* address = addresses; address != nullptr && connected == invalidHandle && ! abandon; address = address->ai_next)
        connected = tryAddress (*address, std::max (1, timeoutMsPerAddress), abandon);

    // Freed after the loop, since the entries being tried belong to this list.
    freeaddrinfo (addresses);
    return connected == invalidHandle ? -1 : (int) connected;
}

void closeStream (int handle) noexcept
{
    // Negative handles are ignored, so the -1 of a failed connectStream() can be passed in
    // unchecked.
    if (handle >= 0)
        closeHandle ((Handle) handle);
}
} // namespace tcp
