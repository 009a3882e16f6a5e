#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Opening a TCP connection that its owner can abandon at any moment.
//
// The toolkit's connect waits out its whole time-out whatever happens meanwhile, and so would the
// thread that must be joined before a session can go. This one resolves the host and tries each of
// its addresses in turn, each for up to the time-out, and returns within a few milliseconds once
// `abandon` is set, from any of its waits (the name lookup included).
namespace tcp
{
// The handle of a connected, blocking TCP socket (no delay on small writes, 64 KiB buffers, closed
// on exec), or -1 when no address answered in time, the host does not resolve, or `abandon` was
// set. The caller owns the handle. [any thread]
int connectStream (const juce::String& host, int port, int timeoutMsPerAddress, const std::atomic<bool>& abandon);

// Closes a handle that connectStream returned. [any thread]
void closeStream (int handle) noexcept;
} // namespace tcp
