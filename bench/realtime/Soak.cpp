// The soak program: streams through the echoing studio stand-in at the real-time pace, format by
// format, for each jitter level and delay choice, and counts the underruns the host would hear.
//
//   tessivox_realtime_soak [--seconds 60] [--formats 2,6,9,11] [--delays 2,3,4,5,6,7]
//                          [--jitter 50:20[,100:40...]] [--stall 500] [--stall-delays 6]
//                          [--expect-zero-from 3]
//
// --jitter takes mean:spread pairs in ms (the echo holds each packet mean +/- spread, uniform,
// in order). --stall adds, per format, runs at the --stall-delays choices in which the echo
// holds everything for that long half way through. With --expect-zero-from the exit code is 1
// when any run at that delay choice or above had an underrun, or a stall run did not survive.
//
// The report lists every run with the round trip the session measured in it, then per format and
// jitter level the smallest delay choice from which every larger one ran clean too, beside the
// round trip measured in that run and the goal of twice that plus one codec frame.
//
// A run that had underruns while the host thread itself ran late (the machine was busy, not the
// stream) is run once more, and the second run counts.

#include "bench/realtime/SoakRun.h"
#include "tests/support/TestHelpers.h"

#include <algorithm>
#include <cstdio>
#include <map>

using namespace tessivox::bench;

namespace
{
struct Options
{
    double seconds = 60.0;
    std::vector<int> formats { 2, 6, 9, 11 };
    std::vector<int> delays { 2, 3, 4, 5, 6, 7 };
    std::vector<std::pair<int, int>> jitters { { 50, 20 } };
    int stallMs = 0;
    std::vector<int> stallDelays { 6 };
    int expectZeroFrom = 0;
};

std::vector<int> parseList (const juce::String& text)
{
    std::vector<int> values;

    for (const auto& token : juce::StringArray::fromTokens (text, ",", {}))
        if (token.trim().isNotEmpty())
            values.push_back (token.trim().getIntValue());

    return values;
}

bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String name (argv[i]);

        if (i + 1 >= argc)
            return false;

        const juce::String value (argv[++i]);

        if (name == "--seconds")
            options.seconds = value.getDoubleValue();
        else if (name == "--formats")
            options.formats = parseList (value);
        else if (name == "--delays")
            options.delays = parseList (value);
        else if (name == "--stall")
            options.stallMs = value.getIntValue();
        else if (name == "--stall-delays")
            options.stallDelays = parseList (value);
        else if (name == "--expect-zero-from")
            options.expectZeroFrom = value.getIntValue();
        else if (name == "--jitter")
        {
            options.jitters.clear();

            for (const auto& pair : juce::StringArray::fromTokens (value, ",", {}))
                options.jitters.emplace_back (pair.upToFirstOccurrenceOf (":", false, false).getIntValue(),
                                              pair.fromFirstOccurrenceOf (":", false, false).getIntValue());
        }
        else
            return false;
    }

    return options.seconds > 0.0 && ! options.formats.empty() && ! options.delays.empty() && ! options.jitters.empty();
}

void printHeader()
{
    std::printf ("%-14s %-8s %-6s %-5s %7s %6s %9s %6s %5s %7s %7s %9s %6s %5s  %s\n", "format", "jitter", "delay",
                 "stall", "rtd_ms", "minq", "underfl", "gaps", "miss", "blocks", "offset", "worst_err", "pauses",
                 "late", "result");
}

void printRun (const SoakConfig& c, const SoakResult& r)
{
    const auto jitter = std::to_string (c.jitterMeanMs) + "+-" + std::to_string (c.jitterSpreadMs);
    std::printf ("%-14s %-8s %-6d %-5d %7d %6.0f %9d %6d %5d %7d %7d %9.2e %6d %5d  %s%s\n", formatName (c.format).c_str(),
                 jitter.c_str(), r.delayMs, c.stallMs, r.roundTripMs, r.minClientQueueMs, r.underflowBlocks, r.gapEvents,
                 r.mismatchEvents, r.streamedBlocks, r.alignmentOffset, r.worstGoodError, r.pauses, r.lateBlocks,
                 r.clean() ? "clean" : "UNDERRUN",
                 ! r.connected ? " (no link)" : r.lostLink ? " (link lost)" : r.handOverSample < 0 ? " (no hand-over)" : "");
    std::fflush (stdout);
}
// One run, printed; a run whose underruns came with a late host thread is run once more.
SoakResult runChecked (SoakConfig config)
{
    auto result = runSoak (config);
    printRun (config, result);

    if (! result.clean() && result.connected && result.lateBlocks > 0)
    {
        std::printf ("  (the host thread itself ran late: once more)\n");
        config.seed += 1000;
        result = runSoak (config);
        printRun (config, result);
    }

    return result;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::fprintf (stderr, "usage: %s [--seconds S] [--formats 2,6,9,11] [--delays 2,3,4,5,6,7] [--jitter 50:20,...]"
                              " [--stall MS] [--stall-delays 6] [--expect-zero-from 3]\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    tessivox::test::ScopedTestFolders folders;   // the processor's settings and log stay in a folder of our own

    bool failed = false;
    std::map<std::pair<int, int>, std::vector<std::pair<SoakConfig, SoakResult>>> byLevel;   // (format, jitter) -> runs

    std::printf ("soak: %.0f s of streaming per run, 48 kHz, 512 samples, stereo\n", options.seconds);
    printHeader();

    for (int format : options.formats)
        for (int j = 0; j < (int) options.jitters.size(); ++j)
            for (int delaySize : options.delays)
            {
                SoakConfig config;
                config.format = format;
                config.delaySize = delaySize;
                config.jitterMeanMs = options.jitters[(size_t) j].first;
                config.jitterSpreadMs = options.jitters[(size_t) j].second;
                config.seconds = options.seconds;
                config.seed = (unsigned) (format * 100 + delaySize);

                const auto result = runChecked (config);
                byLevel[{ format, j }].emplace_back (config, result);

                if (options.expectZeroFrom > 0 && delaySize >= options.expectZeroFrom && ! result.clean())
                    failed = true;
            }

    if (options.stallMs > 0)
        for (int format : options.formats)
            for (int delaySize : options.stallDelays)
            {
                SoakConfig config;
                config.format = format;
                config.delaySize = delaySize;
                config.jitterMeanMs = options.jitters.front().first;
                config.jitterSpreadMs = options.jitters.front().second;
                config.stallMs = options.stallMs;
                config.seconds = options.seconds;
                config.seed = (unsigned) (format * 100 + delaySize + 50);

                const auto result = runChecked (config);

                if (options.expectZeroFrom > 0 && ! result.clean())
                    failed = true;
            }

    std::printf ("\nsmallest delay from which every larger one ran clean, per format and jitter level:\n");
    std::printf ("%-14s %-8s %9s %7s %10s %12s %9s %s\n", "format", "jitter", "smallest", "rtd_ms", "goal_ms",
                 "needed_ms", "rtd_range",
                 "(rtd and goal of that run; goal: 2 x rtd + one codec frame; needed: delay less the least ring level seen)");

    for (auto [key, runs] : byLevel)
    {
        // Largest delay first: the answer is where the first unclean run stops the walk.
        std::sort (runs.begin(), runs.end(), [] (const auto& a, const auto& b) { return a.second.delayMs > b.second.delayMs; });

        const SoakResult* smallest = nullptr;
        double needed = -1.0;
        int fastest = -1, slowest = -1;

        for (const auto& [config, result] : runs)
        {
            if (result.roundTripMs >= 0)
            {
                fastest = fastest < 0 ? result.roundTripMs : std::min (fastest, result.roundTripMs);
                slowest = std::max (slowest, result.roundTripMs);
            }
        }

        for (const auto& [config, result] : runs)
        {
            if (! result.clean())
                break;

            smallest = &result;

            if (result.minClientQueueMs >= 0.0)
            {
                const double n = result.delayMs - result.minClientQueueMs;
                needed = needed < 0.0 ? n : std::min (needed, n);
            }
        }

        const auto& config = runs.front().first;
        const auto jitter = std::to_string (config.jitterMeanMs) + "+-" + std::to_string (config.jitterSpreadMs);
        const int rtd = smallest != nullptr ? smallest->roundTripMs : -1;
        const double goal = rtd >= 0 ? 2.0 * rtd + codecFrameMs (key.first) : -1.0;
        const auto range = fastest < 0 ? std::string ("-") : std::to_string (fastest) + ".." + std::to_string (slowest);
        std::printf ("%-14s %-8s %9s %7d %10.1f %12.0f %9s\n", formatName (key.first).c_str(), jitter.c_str(),
                     smallest == nullptr ? "none" : (std::to_string (smallest->delayMs) + " ms").c_str(), rtd, goal,
                     needed, range.c_str());
    }

    std::printf ("\n%s\n", failed ? "FAILED: underruns where none are allowed" : "done");
    return failed ? 1 : 0;
}
