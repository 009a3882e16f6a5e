#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace tessivox::test
{
// A real HTTP/1.1 server on loopback standing in for the maker's web service. It answers each
// path from a canned reply, records every request, and can be told to accept a request and
// never answer it.
class WebStandIn
{
public:
    struct Request
    {
        juce::String method, path;
        juce::StringPairArray headers;          // names in lower case
        juce::StringArray headerOrder;          // names in the order they came
        juce::String body;
        std::vector<std::pair<juce::String, juce::String>> form; // decoded, in order
    };

    struct Reply
    {
        int status = 200;
        juce::String body;

        // Blanks streamed after the body without being held in memory: this many, or with
        // endlessFiller for as long as the client reads (no length is announced then).
        juce::int64 filler = 0;
    };

    static constexpr juce::int64 endlessFiller = -1;

    WebStandIn();
    ~WebStandIn();

    int getPort() const noexcept { return port; }

    // "http://127.0.0.1:<port>/", the base address the deployment file names.
    juce::String getBaseAddress() const;

    void setReply (const juce::String& path, Reply reply);

    // From now on requests are read and recorded, then left without an answer.
    void setSilent (bool shouldStaySilent) { silent = shouldStaySilent; }

    std::vector<Request> getRequests() const;
    int getNumRequests() const;

    // Waits for the n-th request to arrive (n counted from 1).
    bool waitForRequests (int count, int timeoutMs = 5000) const;

private:
    void serve();
    void handle (std::unique_ptr<juce::StreamingSocket> client);

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false }, silent { false };
    std::thread thread;

    mutable juce::CriticalSection lock;
    std::map<juce::String, Reply> replies;
    std::vector<Request> requests;
    std::vector<std::unique_ptr<juce::StreamingSocket>> heldOpen;
    std::vector<std::thread> handlers;
};
} // namespace tessivox::test
