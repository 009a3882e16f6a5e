/*
 * Runs one streaming session at real-time pace and measures what came back. runSoak() connects a
 * rig and prepares the whole input, then a host thread feeds it block by block and stores the
 * output, while the calling thread pumps messages. The host thread writes its counters into the
 * result without a lock, so the caller reads them only after join(); queue reports arrive through
 * an observer and are kept under a mutex. Last, analyse() compares the stored output with the
 * input, which needs the latency that runSoak() read after connecting.
 */
#include "bench/realtime/SoakRun.h"

#include "Common/Envelope.h"
#include "tests/support/TestHelpers.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace tessivox::bench
{
using Clock = std::chrono::steady_clock;

std::string formatName (int format)
{
    // A number outside 1 to 11 still gives a printable label, such as "format 12".
    switch (format)
    {
        case 1:  return "FLAC-24 44.1k";
        case 2:  return "FLAC-24";
        case 3:  return "FLAC-24 88.2k";
        case 4:  return "FLAC-24 96k";
        case 5:  return "FLAC-16 44.1k";
        case 6:  return "FLAC-16";
        case 7:  return "FLAC-16 88.2k";
        case 8:  return "FLAC-16 96k";
        case 9:  return "Opus 512k";
        case 10: return "Opus 256k";
        case 11: return "Opus 128k";
        default: return "format " + std::to_string (format);
    }
}

double codecFrameMs (int format)
{
    // 960 samples at 48 per ms make 20 ms. Numbers above 11 take this path too.
    if (format >= 9)
        return 960.0 / 48.0;          // Opus frames of 960 samples

    // 860 / 48 is about 17.9 ms and 540 / 48 is 11.25 ms.
    return (format >= 5 ? 860.0 : 540.0) / 48.0;   // the FLAC block of 16 and 24 bits
}

int delayMsFor (int delaySize)
{
    // Indexed from choice 2: choice 3 gives 600 ms and choice 7 gives 2500 ms. Choices outside 2
    // to 7 fall back to 1200 ms.
    static constexpr int delays[] = { 340, 600, 1000, 1200, 1800, 2500 };
    return delaySize >= 2 && delaySize <= 7 ? delays[delaySize - 2] : 1200;
}

namespace
{
bool isOpus (int format) { return format >= 9; }

// The longest stretch of exact zeros in the samples.
int longestZeroRun (const float* x, int n)
{
    int longest = 0, run = 0;

    for (int i = 0; i < n; ++i)
    {
        // A non-zero sample resets the run, so 0, 0, x, 0, 0, 0 yields 3.
        run = x[i] == 0.0f ? run + 1 : 0;
        longest = std::max (longest, run);
    }

    return longest;
}

// Checks what the host heard: silence until the latency passed, the looped-back input until the
// server's audio took over, then the input at the echo's gain, delayed by exactly the latency.
void analyse (SoakResult& result, const SoakConfig& config, const std::vector<std::vector<float>>& out,
              const std::vector<std::vector<float>>& in)
{
    const int channels = (int) out.size();
    const auto total = (juce::int64) out[0].size();
    const juce::int64 latency = result.latencySamples;
    const int n = config.blockSize;

    for (int c = 0; c < channels; ++c)
        for (juce::int64 t = 0; t < std::min (latency, total); ++t)
            result.silentBeforeLatency += out[(size_t) c][(size_t) t] != 0.0f ? 1 : 0;

    // The hand-over: the first sample that is not the looped-back input.
    for (juce::int64 t = latency; t < total && result.handOverSample < 0; ++t)
        for (int c = 0; c < channels; ++c)
            if (std::abs (out[(size_t) c][(size_t) t] - in[(size_t) c][(size_t) (t - latency)]) > 1e-6f)
                result.handOverSample = t;

    // Without a hand-over nothing can be checked further; the negative value also makes clean()
    // false.
    if (result.handOverSample < 0)
        return;

    // The returned audio's offset from exact alignment, found half way between the hand-over and
    // the end (the start of streaming may hold an underrun that the reset's hold left unflagged).
    constexpr int maxLag = 1024, window = 4096;
    // Rounded down to a block boundary: a hand-over at 60000 and a total of 100000 give 80000,
    // then 156 * 512 = 79872. When fewer than 4096 samples follow, the search is skipped and the
    // offset stays 0.
    const juce::int64 w0 = (result.handOverSample + total) / 2 / n * (juce::int64) n;

    if (w0 + window <= total)
    {
        double best = -1.0;

        // The lag with the least squared error on the first channel wins. A positive lag means the
        // audio came back later than the latency promises.
        for (int lag = -maxLag; lag <= maxLag; ++lag)
        {
            double err = 0.0;

            for (juce::int64 t = w0; t < w0 + window; ++t)
            {
                const auto src = t - latency - lag;
                const double ref = src >= 0 && src < total ? 0.5 * in[0][(size_t) src] : 0.0;
                const double d = out[0][(size_t) t] - ref;
                err += d * d;
            }

            if (best < 0.0 || err < best)
            {
                best = err;
                result.alignmentOffset = lag;
            }
        }
    }

    // Block by block from the first whole block after the hand-over: a block is bad when it holds
    // a stretch of silence (an underrun) or does not match the delayed input (a gap, a repeat, a
    // skip). Each run of bad blocks is one event.
    const double threshold = isOpus (config.format) ? 0.05 : 1e-4;
    bool previousBad = false;

    // A hand-over at 30000 lies in block 58, so checking starts at block 59, sample 30208.
    for (juce::int64 b = result.handOverSample / n + 1; (b + 1) * n <= total; ++b)
    {
        bool gap = false, bad = false;

        for (int c = 0; c < channels; ++c)
        {
            const float* o = out[(size_t) c].data() + b * n;
            double err = 0.0, power = 0.0;

            for (int i = 0; i < n; ++i)
            {
                // The offset found above is taken out here, so a constant shift shows up in
                // alignmentOffset and not as a mismatch in each block.
                const auto src = b * n + i - latency - result.alignmentOffset;
                const double ref = src >= 0 && src < total ? 0.5 * in[(size_t) c][(size_t) src] : 0.0;
                err += (o[i] - ref) * (o[i] - ref);
                power += ref * ref;
            }

            // With a silent reference there is nothing to divide by, so the absolute error is
            // used.
            const double relative = power > 0.0 ? err / power : err;
            // Eight zeros in 512 samples lose only about 1.6 % of a steady signal's power, which
            // the Opus threshold would let through; hence the separate test.
            gap = gap || longestZeroRun (o, n) >= 8;
            bad = bad || relative > threshold;

            // Judged per channel, so a matching channel counts even when the other one makes the
            // block bad.
            if (relative <= threshold)
                result.worstGoodError = std::max (result.worstGoodError, relative);
        }

        ++result.streamedBlocks;
        bad = bad || gap;

        // The first bad block decides the kind: a run that starts as a mismatch and later falls
        // silent stays one mismatch event.
        if (bad && ! previousBad)
            ++(gap ? result.gapEvents : result.mismatchEvents);

        previousBad = bad;
    }
}
} // namespace

SoakResult runSoak (const SoakConfig& config)
{
    SoakResult result;
    result.delayMs = delayMsFor (config.delaySize);

    RigSettings settings;
    settings.format = config.format;
    settings.delaySize = config.delaySize;
    settings.rate = config.rate;
    settings.blockSize = config.blockSize;
    settings.echo.gain = 0.5f;
    // The echo takes a minimum and a width: 50 +/- 20 becomes 30 ms plus up to 40 ms. A spread
    // above the mean is cut off at 0.
    settings.echo.delayMs = std::max (0, config.jitterMeanMs - config.jitterSpreadMs);
    settings.echo.jitterMs = 2 * config.jitterSpreadMs;
    settings.echo.seed = config.seed;

    // The receive-ring levels the client reports in QUEUE_SIZE, with their arrival.
    std::mutex queueLock;
    std::vector<std::pair<Clock::time_point, double>> clientQueue;

    EchoRig rig (settings);
    LogTap tap;
    auto& session = rig.getSession();

    rig.getStudio().setFrameObserver ([&] (const test::StudioStandin::Frame& frame)
    {
        if (frame.message->type() != ClientAudio::QUEUE_SIZE || frame.message->queue_size().queue_sizes_size() == 0)
            return;

        // One report may carry several ring levels; the lowest counts, being the closest to
        // running dry.
        double level = 1e9;
        for (auto ms : frame.message->queue_size().queue_sizes())
            level = std::min (level, ms);

        const std::lock_guard<std::mutex> guard (queueLock);
        clientQueue.emplace_back (frame.received, level);
    });

    result.connected = rig.connect();

    if (! result.connected)
    {
        // The observer refers to locals of this function, so it is removed before either return.
        rig.getStudio().setFrameObserver ({});
        return result;
    }

    result.latencySamples = session.getDelaySamples();

    const int n = config.blockSize;
    // Time for filling comes on top of the streaming time: a 600 ms delay adds 1.7 s, or 160
    // blocks of 512 at 48 kHz. With 60 s of streaming (5625 blocks) the total is 5785 and the
    // stall falls at block 2973.
    const double fillSeconds = 2.0 * result.delayMs / 1000.0 + 0.5;
    const auto streamingBlocks = (juce::int64) std::ceil (config.seconds * config.rate / n);
    const auto totalBlocks = (juce::int64) std::ceil (fillSeconds * config.rate / n) + streamingBlocks;
    const auto stallBlock = totalBlocks - streamingBlocks / 2;
    const auto period = std::chrono::nanoseconds ((juce::int64) (n * 1e9 / config.rate));

    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) (totalBlocks * n)));
    std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) (totalBlocks * n)));

    // The input is computed up front, so the host thread only copies samples while it keeps time.
    for (int c = 0; c < 2; ++c)
        for (size_t t = 0; t < in[(size_t) c].size(); ++t)
            in[(size_t) c][t] = testSignal ((juce::int64) t, c, config.rate);

    std::atomic<bool> finished { false };
    Clock::time_point streamingSince {};

    std::thread host ([&]
    {
        juce::AudioBuffer<float> block (2, n);
        const auto start = Clock::now();

        for (juce::int64 b = 0; b < totalBlocks; ++b)
        {
            waitForBlock (start, b, n, config.rate);

            // Due times count from the common start, so one late block does not move the later
            // ones.
            const auto due = start + period * b;
            if (Clock::now() - due > period)
                ++result.lateBlocks;

            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, in[(size_t) c].data() + b * n, n);

            // Processing is in place: the block goes in as input and comes out as output.
            rig.process (block);

            for (int c = 0; c < 2; ++c)
                std::copy (block.getReadPointer (c), block.getReadPointer (c) + n, out[(size_t) c].data() + b * n);

            if (session.isClientUnderflow())
                ++result.underflowBlocks;

            if (session.getLinkState() == Session::notConnected)
                result.lostLink = true;

            // Set once, at the first block seen streaming; the default time point means "not yet".
            if (streamingSince == Clock::time_point {} && session.getBufferState() == Session::STREAMING)
                streamingSince = Clock::now();

            if (b == stallBlock && config.stallMs > 0)
                rig.getEcho().stallFor (config.stallMs);
        }

        finished = true;
    });

    // The message thread runs the session's timers (the queue reports among them) meanwhile.
    for (int pass = 0; ! finished; ++pass)
    {
        test::pumpMessages (20);

        if (pass % 50 == 0)
            rig.getStudio().clearFrames();
    }

    host.join();
    rig.getStudio().setFrameObserver ({});

    const auto trips = tap.getRoundTrips();
    result.roundTripMs = trips.empty() ? -1 : trips.front();
    result.pauses = tap.count ("audio pause");

    {
        const std::lock_guard<std::mutex> guard (queueLock);

        // Reports up to 500 ms after streaming began are left out. If it never began, or none came
        // later, the minimum stays -1.
        for (const auto& [when, level] : clientQueue)
            if (streamingSince != Clock::time_point {} && when > streamingSince + std::chrono::milliseconds (500))
                result.minClientQueueMs = result.minClientQueueMs < 0.0 ? level : std::min (result.minClientQueueMs, level);
    }

    analyse (result, config, out, in);
    return result;
}
} // namespace tessivox::bench
