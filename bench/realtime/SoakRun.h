#pragma once

// One soak run: a processor streams through the echoing studio stand-in for a number of seconds,
// driven block by block at the real-time pace by a host clock on a thread of its own, and what
// came back is checked against what went in.

#include "bench/realtime/EchoRig.h"

#include <string>

namespace tessivox::bench
{
struct SoakConfig
{
    int format = 2;
    int delaySize = 3;
    int jitterMeanMs = 50;    // the echo's added delay: mean +/- spread, uniform
    int jitterSpreadMs = 20;
    int stallMs = 0;          // > 0: the echo holds its packets this long, half way through
    double seconds = 60.0;    // of streaming, after the buffers have filled
    double rate = 48000.0;
    int blockSize = 512;
    unsigned seed = 1;
};

struct SoakResult
{
    bool connected = false;
    bool lostLink = false;         // the link ended during the run
    int delayMs = 0;
    int latencySamples = 0;
    juce::int64 handOverSample = -1;    // first output sample that came from the server
    int alignmentOffset = 0;            // samples; 0 when the returned audio is time-aligned
    int streamedBlocks = 0;             // blocks checked after the hand-over
    int underflowBlocks = 0;            // blocks with the session's client underflow flag
    int gapEvents = 0;                  // runs of blocks that hold a stretch of silence
    int mismatchEvents = 0;             // runs of blocks whose audio is shifted or wrong
    int silentBeforeLatency = 0;        // non-zero samples before the latency passed (should be 0)
    double worstGoodError = 0.0;        // largest relative error of a block taken as good
    int roundTripMs = -1;               // the session's first measured round trip
    double minClientQueueMs = -1.0;     // smallest receive-ring level the client reported, streaming
    int pauses = 0;                     // watchdog pauses (a late host thread)
    int lateBlocks = 0;                 // host blocks started more than one period late

    int underruns() const noexcept { return underflowBlocks + gapEvents + mismatchEvents; }
    bool clean() const noexcept { return connected && ! lostLink && handOverSample >= 0 && underruns() == 0; }
};

SoakResult runSoak (const SoakConfig& config);

// The transmit format's name and its codec frame in ms at 48 kHz.
std::string formatName (int format);
double codecFrameMs (int format);
int delayMsFor (int delaySize);
} // namespace tessivox::bench
