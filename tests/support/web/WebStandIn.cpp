/*
 * Serves canned HTTP replies on the loopback interface and records the requests. The serve()
 * thread accepts clients and gives each a thread of its own, where handle() reads one request,
 * records it, looks up the reply by path and writes it before the connection closes. One lock
 * guards the replies, the recorded requests and the sockets held open. The destructor stops
 * accepting before it joins the handler threads.
 */
#include "tests/support/web/WebStandIn.h"

#include <cerrno>

namespace tessivox::test
{
namespace
{
// Reads until the given number of bytes arrived or the peer is gone.
bool readExactly (juce::StreamingSocket& socket, char* into, int count)
{
    int done = 0;

    while (done < count)
    {
        // Five seconds are allowed for each part, not for the whole, so a slow but steady peer is
        // not cut off.
        if (socket.waitUntilReady (true, 5000) != 1)
            return false;

        // Takes whatever has arrived, which may be less than asked for, so the loop goes on until
        // the count is met.
        const int n = socket.read (into + done, count - done, false);

        if (n <= 0)
            return false;

        done += n;
    }

    return true;
}

juce::String readHead (juce::StreamingSocket& socket)
{
    juce::MemoryOutputStream head;
    char c = 0;

    // Read byte by byte, so that nothing after the blank line is taken and the body is still in
    // the socket for handle().
    while (! head.toString().endsWith ("\r\n\r\n"))
    {
        // The result is empty both when the peer goes and when the head grows past 65536 bytes.
        if (! readExactly (socket, &c, 1) || head.getDataSize() > 65536)
            return {};

        head.writeByte (c);
    }

    return head.toString();
}

// Writes all of the bytes; false when the peer went. The socket was left non-blocking by the
// reads, so it may take a large block in parts, or nothing until the peer has read.
bool writeAll (juce::StreamingSocket& socket, const char* data, size_t count)
{
    while (count > 0)
    {
        // At most 1 MiB per call, which also keeps the size within an int.
        const int n = socket.write (data, (int) std::min<size_t> (count, 1 << 20));

        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // A peer that makes no room within five seconds is treated as gone.
            if (socket.waitUntilReady (false, 5000) != 1)
                return false;

            continue;
        }

        if (n <= 0)
            return false;

        data += n;
        count -= (size_t) n;
    }

    return true;
}

juce::String urlDecode (const juce::String& text)
{
    // The plus signs are replaced first, so that an escaped one survives: "a+b%2Bc" becomes "a
    // b+c".
    return juce::URL::removeEscapeChars (text.replaceCharacter ('+', ' '));
}
} // namespace

WebStandIn::WebStandIn()
{
    listener.createListener (0, "127.0.0.1");
    // Port 0 lets the system choose, so the real number is read back before the thread starts.
    port = listener.getBoundPort();
    thread = std::thread ([this] { serve(); });
}

WebStandIn::~WebStandIn()
{
    // Set before the listener closes, so that serve() leaves its loop when its accept returns
    // nothing.
    stopping = true;
    listener.close();

    {
        const juce::ScopedLock sl (lock);
        for (auto& socket : heldOpen)
            socket->close();
    }

    // serve() adds to the handler list, so it has to end before the list is walked. The lock is
    // not held for the joins, since a handler may need it to finish.
    thread.join();

    for (auto& handler : handlers)
        handler.join();
}

juce::String WebStandIn::getBaseAddress() const
{
    return "http://127.0.0.1:" + juce::String (port) + "/";
}

void WebStandIn::setReply (const juce::String& path, Reply reply)
{
    // The path is the key without its leading slash, but with the query if there is one. A later
    // reply for the same path replaces the earlier one.
    const juce::ScopedLock sl (lock);
    replies[path] = std::move (reply);
}

std::vector<WebStandIn::Request> WebStandIn::getRequests() const
{
    const juce::ScopedLock sl (lock);
    return requests;
}

int WebStandIn::getNumRequests() const
{
    const juce::ScopedLock sl (lock);
    return (int) requests.size();
}

bool WebStandIn::waitForRequests (int count, int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Polls every 2 ms. Requests recorded before the call count too.
    while (getNumRequests() < count)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

void WebStandIn::serve()
{
    while (! stopping)
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client == nullptr)
            continue;

        const juce::ScopedLock sl (lock);
        // The handler thread takes over ownership of the socket. A thread per client keeps a slow
        // one from holding up the others, and finished threads stay in the list until the
        // destructor joins them.
        handlers.emplace_back ([this, c = client.release()] { handle (std::unique_ptr<juce::StreamingSocket> (c)); });
    }
}

void WebStandIn::handle (std::unique_ptr<juce::StreamingSocket> client)
{
    const auto head = readHead (*client);

    // A request whose head or body never fully arrives is dropped without being recorded.
    if (head.isEmpty())
        return;

    Request request;
    auto lines = juce::StringArray::fromLines (head.trimEnd());
    // "GET /a/b HTTP/1.1" gives the method GET and the path /a/b.
    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", {});
    request.method = requestLine[0];
    request.path = requestLine[1];

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto name = lines[i].upToFirstOccurrenceOf (":", false, false).trim().toLowerCase();
        request.headers.set (name, lines[i].fromFirstOccurrenceOf (":", false, false).trim());
        request.headerOrder.add (name);
    }

    const int length = request.headers["content-length"].getIntValue();

    if (length > 0)
    {
        juce::HeapBlock<char> body ((size_t) length);

        if (! readExactly (*client, body.get(), length))
            return;

        request.body = juce::String::fromUTF8 (body.get(), length);

        // The body is split as a form whatever its content type is. A part without "=" becomes a
        // name with an empty value.
        for (const auto& pair : juce::StringArray::fromTokens (request.body, "&", {}))
            request.form.emplace_back (urlDecode (pair.upToFirstOccurrenceOf ("=", false, false)),
                                       urlDecode (pair.fromFirstOccurrenceOf ("=", false, false)));
    }

    Reply reply { 404, "not found" };
    {
        const juce::ScopedLock sl (lock);
        // Recorded before the reply is written, so a test can see a request that the client has no
        // answer to yet.
        requests.push_back (request);

        if (silent)
        {
            // Keeping the socket open makes the client wait for a reply that does not come, until
            // the destructor closes it.
            heldOpen.push_back (std::move (client));
            return;
        }

        const auto path = request.path.fromFirstOccurrenceOf ("/", false, false);
        if (auto found = replies.find (path); found != replies.end())
            reply = found->second;
    }

    const auto bodyBytes = reply.body.toStdString();
    // The length counts UTF-8 bytes plus filler: a 2-byte body with 100 of filler announces 102.
    // An endless reply has no length to give, so only the closing connection ends it.
    const auto lengthHeader = reply.filler == endlessFiller
                            ? juce::String()
                            : "Content-Length: " + juce::String ((juce::int64) bodyBytes.size() + reply.filler) + "\r\n";
    const auto response = "HTTP/1.1 " + juce::String (reply.status) + " OK\r\n"
                        + "Content-Type: application/json\r\n"
                        + lengthHeader
                        + "Connection: close\r\n\r\n";
    const auto headBytes = response.toStdString();
    if (! writeAll (*client, headBytes.data(), headBytes.size()) || ! writeAll (*client, bodyBytes.data(), bodyBytes.size()))
        return;

    // The filler ends early when the client stops reading and goes.
    const std::string blanks (65536, ' ');

    // A filler of 100000 goes out as 65536 and then 34464 blanks. An endless one runs until a
    // write fails or the destructor sets stopping.
    for (auto left = reply.filler; (left > 0 || reply.filler == endlessFiller) && ! stopping;)
    {
        const auto n = reply.filler == endlessFiller ? (int) blanks.size()
                                                     : (int) std::min<juce::int64> (left, (juce::int64) blanks.size());

        if (! writeAll (*client, blanks.data(), (size_t) n))
            break;

        left -= n;
    }
}
} // namespace tessivox::test
