// What a change of a setting costs the thread that makes it (the message thread, for the pages),
// with user.xml as large as the caps allow: the largest server list taken, 256 entries whose
// texts are 256 characters outside the Basic Multilingual Plane, each of which the file holds as
// a nine-byte character reference ("user_xml_mb"). Timed as whole calls: one setValue, and a
// burst of ten. The file is written by the "Settings" thread between the iterations, not timed
// with the calls; "write_ms" is the longest wait for that write, "writes" how many there were.

#include "core/UserSettings.h"
#include "tests/support/TestHelpers.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

juce::var largestServerList()
{
    const auto text = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x1f3b8),
                                                    UserSettings::maxServerTextLength);
    juce::Array<juce::var> entries;

    for (int i = 0; i < UserSettings::maxServers; ++i)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", text);
        entry->setProperty ("address", text);
        entry->setProperty ("port", 47300 + i);
        entry->setProperty ("aws_address", text);
        entry->setProperty ("aws_port", 47301);
        entries.add (juce::var (entry));
    }

    return entries;
}

void BM_SetValueWithTheLargestList (benchmark::State& state)
{
    const auto burst = (int) state.range (0);
    state.SetLabel (burst == 1 ? "one change" : "a burst of " + std::to_string (burst));

    const tessivox::test::ScopedTestFolders folders;
    UserSettings settings ({});
    std::atomic<int> writes { 0 };
    UserSettingsWriter::setTestHooks ({ false, [&] { ++writes; } });

    if (! settings.replaceServerList (largestServerList()) || ! settings.flush())
        state.SkipWithError ("the largest list was not written");

    const auto fileBytes = settings.getFile().getSize();
    writes = 0;
    double longestWriteMs = 0.0;
    int change = 0;

    for (auto _ : state)
    {
        const auto start = Clock::now();

        for (int i = 0; i < burst; ++i)
            settings.setValue ("email", "player" + juce::String (++change) + "@example.com");

        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());

        const auto writeStart = Clock::now();

        if (! settings.flush())
            state.SkipWithError ("the write failed");

        longestWriteMs = std::max (longestWriteMs, std::chrono::duration<double, std::milli> (Clock::now() - writeStart).count());
    }

    UserSettingsWriter::setTestHooks ({});
    state.counters["user_xml_mb"] = (double) fileBytes / (1024.0 * 1024.0);
    state.counters["write_ms"] = longestWriteMs;
    state.counters["writes"] = writes.load();
}
BENCHMARK (BM_SetValueWithTheLargestList)->Arg (1)->Arg (10)->Unit (benchmark::kMicrosecond)->UseManualTime()->Iterations (50);
} // namespace
