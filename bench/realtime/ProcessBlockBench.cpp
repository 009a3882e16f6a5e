// What one audio block costs the host's audio thread, in each state of the audio path, and what
// a reset of the path costs.
//
// BM_ProcessBlock/<state>/<samples>: stereo blocks of 64, 128, 256, 512 and 4096 samples at 48 kHz. Each iteration times one block
// that starts and ends in the state (the block that reflows after a reset, and the block that
// changes state, are run but not timed). The counters give the median, 99th percentile and
// maximum of the block's time as a fraction of its real-time duration ("*_frac"), and in
// microseconds. "not_connected" has no link; the buffering states run unpaced through cycles of
// a 2500 ms delay, the path reset whenever the state is left; "streaming" is paced at the real
// time against the echoing stand-in, so the receive rings are fed as a server would feed them
// ("underflow_blocks" counts blocks that found them short).
//
// BM_Reset/<connected>/<rate>: one Session::reset (channels, codecs, resamplers and delay lines
// rebuilt) at 48 and 192 kHz, not connected and with a granted link.

#include "bench/realtime/EchoRig.h"
#include "tests/support/TestHelpers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace tessivox::bench;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr double rate = 48000.0;

enum class Phase { notConnected, clientBuffering, serverBuffering, streaming };

const char* phaseName (Phase phase)
{
    switch (phase)
    {
        case Phase::notConnected:    return "not_connected";
        case Phase::clientBuffering: return "client_buffering";
        case Phase::serverBuffering: return "server_buffering";
        case Phase::streaming:       return "streaming";
    }

    return "";
}

double percentile (std::vector<double>& v, double fraction)
{
    std::sort (v.begin(), v.end());
    return v[std::min (v.size() - 1, (size_t) ((double) v.size() * fraction))];
}

void reportTimes (benchmark::State& state, std::vector<double> seconds, double periodSeconds)
{
    if (seconds.empty())
        return;

    const double median = percentile (seconds, 0.5), p99 = percentile (seconds, 0.99), max = seconds.back();
    state.counters["median_frac"] = median / periodSeconds;
    state.counters["p99_frac"] = p99 / periodSeconds;
    state.counters["max_frac"] = max / periodSeconds;
    state.counters["median_us"] = median * 1e6;
    state.counters["p99_us"] = p99 * 1e6;
    state.counters["max_us"] = max * 1e6;
}

// Runs untimed blocks until the session is in the phase, then times one block that starts and
// ends in it. Leaving the phase resets the path (which drops the audio queued for the server).
double timeOneBlock (EchoRig& rig, juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input, int want,
                     bool& freshReset)
{
    auto& session = rig.getSession();

    for (;;)
    {
        const int before = session.getBufferState();
        const bool fresh = freshReset;
        block.makeCopyOf (input, true);

        const auto start = Clock::now();
        rig.process (block);
        const auto end = Clock::now();

        const int after = session.getBufferState();
        freshReset = false;

        if (fresh)
            rig.drainSession();   // the reflow's ARM is queued: the input may go to the server

        if (! fresh && before == want && after == want)
            return std::chrono::duration<double> (end - start).count();

        if (after > want)
        {
            session.reset (true);
            rig.drainSession();
            freshReset = true;
        }
    }
}

void BM_ProcessBlock (benchmark::State& state, Phase phase, int blockSize)
{
    RigSettings settings;
    settings.blockSize = blockSize;
    settings.delaySize = phase == Phase::streaming ? 3 : 7;
    EchoRig rig (settings);

    if (phase != Phase::notConnected && ! rig.connect())
    {
        state.SkipWithError ("no link to the studio stand-in");
        return;
    }

    juce::AudioBuffer<float> input (2, blockSize), block (2, blockSize);
    fillBlock (input, 0, rate);

    const double period = blockSize / rate;
    std::vector<double> times;
    times.reserve ((size_t) state.max_iterations);
    auto& session = rig.getSession();

    if (phase == Phase::streaming)
    {
        // Through the buffering at the real-time pace, then twice the delay more to settle.
        const auto start = Clock::now();
        juce::int64 index = 0;
        const auto settleBlocks = (juce::int64) (2.0 * session.getDelayMs() / 1000.0 * rate / blockSize);
        juce::int64 streamingBlocks = 0;

        while (streamingBlocks < settleBlocks)
        {
            waitForBlock (start, index++, blockSize, rate);
            block.makeCopyOf (input, true);
            rig.process (block);
            streamingBlocks += session.getBufferState() == Session::STREAMING ? 1 : 0;
        }

        int underflows = 0;

        for (auto _ : state)
        {
            waitForBlock (start, index++, blockSize, rate);
            block.makeCopyOf (input, true);
            const auto t0 = Clock::now();
            rig.process (block);
            const auto t1 = Clock::now();
            const double seconds = std::chrono::duration<double> (t1 - t0).count();
            state.SetIterationTime (seconds);
            times.push_back (seconds);
            underflows += session.isClientUnderflow() ? 1 : 0;
        }

        state.counters["underflow_blocks"] = underflows;
    }
    else
    {
        const int want = phase == Phase::clientBuffering ? Session::CLIENT_BUFFERING
                       : phase == Phase::serverBuffering ? Session::SERVER_BUFFERING
                                                         : -1;
        bool freshReset = true;

        for (auto _ : state)
        {
            double seconds = 0.0;

            if (want < 0)
            {
                block.makeCopyOf (input, true);
                const auto t0 = Clock::now();
                rig.process (block);
                seconds = std::chrono::duration<double> (Clock::now() - t0).count();
            }
            else
            {
                seconds = timeOneBlock (rig, block, input, want, freshReset);
            }

            state.SetIterationTime (seconds);
            times.push_back (seconds);
        }
    }

    reportTimes (state, std::move (times), period);
}

void BM_Reset (benchmark::State& state, bool connected, double sampleRate)
{
    RigSettings settings;
    settings.rate = sampleRate;
    settings.delaySize = 6;
    EchoRig rig (settings);

    if (connected && ! rig.connect())
    {
        state.SkipWithError ("no link to the studio stand-in");
        return;
    }

    std::vector<double> times;

    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        rig.getSession().reset (false);
        const double seconds = std::chrono::duration<double> (Clock::now() - t0).count();
        state.SetIterationTime (seconds);
        times.push_back (seconds);
        rig.drainSession();
    }

    std::sort (times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    state.counters["max_ms"] = times.back() * 1e3;
}

void registerAll()
{
    for (auto phase : { Phase::notConnected, Phase::clientBuffering, Phase::serverBuffering, Phase::streaming })
        for (int size : { 64, 128, 256, 512, 4096 })
        {
            // Streaming runs at the real-time pace: some five seconds of blocks at each size.
            const int iterations = phase == Phase::streaming ? std::max (120, 4000 * 64 / size)
                                                             : std::max (1000, 20000 * 64 / size);
            const auto name = std::string ("BM_ProcessBlock/") + phaseName (phase) + "/" + std::to_string (size);
            benchmark::RegisterBenchmark (name.c_str(), BM_ProcessBlock, phase, size)
                ->Iterations (iterations)
                ->UseManualTime()
                ->Unit (benchmark::kMicrosecond);
        }

    for (bool connected : { false, true })
        for (double sampleRate : { 48000.0, 192000.0 })
        {
            const auto name = std::string ("BM_Reset/") + (connected ? "connected" : "not_connected") + "/"
                            + std::to_string ((int) sampleRate);
            benchmark::RegisterBenchmark (name.c_str(), BM_Reset, connected, sampleRate)
                ->Iterations (50)
                ->UseManualTime()
                ->Unit (benchmark::kMillisecond);
        }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tessivox::test::ScopedTestFolders folders;   // settings, presets and log in a folder of our own

    registerAll();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
