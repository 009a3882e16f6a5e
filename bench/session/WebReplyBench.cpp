// What the largest replies the web service's readers take cost, cap by cap: each reply read by
// the safe JSON reader and applied as its job applies it (a server list to the settings and
// user.xml, a sign-in reply to the account data), with its time ("real_time") and how much the
// process's peak resident memory grew ("peak_rss_growth_mb", the largest over the iterations),
// next to the reply's size ("reply_mb"). A hostile reply of the same size that is refused is
// measured the same way.
//
// With the largest server list taken, arriving from the web stand-in while a processor starts:
// the longest a reader on the message thread waits on the settings' lock ("max_wait_ms", the
// editor reads a setting for its countdown text), and how long destroying the processor takes
// ("real_time") when it is destroyed as the reply arrives or a little later.

#include "bench/support/PeakResident.h"
#include "core/AccountReply.h"
#include "core/Folders.h"
#include "core/MainProcessor.h"
#include "core/SafeJson.h"
#include "core/UserSettings.h"
#include "core/web/HttpClient.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/web/WebStandIn.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

const juce::String serversPath ("wp-json/qrv/v1/servers");

using tessivox::bench::peakResidentKb;
using tessivox::bench::resetPeakResident;

// The processor's files, in a folder of their own; the deployment names the web stand-in.
class BenchFolders
{
public:
    explicit BenchFolders (const juce::String& webBase = {})
    {
        if (webBase.isNotEmpty())
            folders.writeWebDeployment (webBase);
    }

private:
    tessivox::test::ScopedTestFolders folders;
};

// Pads `text` at the marker "@PAD@" so that it is `bytes` long.
std::string padTo (const std::string& text, std::size_t bytes)
{
    const auto at = text.find ("@PAD@");
    const auto bare = text.size() - 5;
    return text.substr (0, at) + std::string (bytes > bare ? bytes - bare : 0, 'p') + text.substr (at + 5);
}

std::string joined (int count, const std::function<std::string (int)>& element)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "," : "") + element (i);

    return text;
}

const std::size_t sizeCap = web::maxReplyBytes;

// The server list cap: every entry there may be, every text as long as it may be, of ASCII
// letters or of a character outside the Basic Multilingual Plane (which user.xml holds as a
// nine-byte character reference).
std::string longestServerList (bool padded, bool wideCharacters = false)
{
    std::string text;

    for (int i = 0; i < UserSettings::maxServerTextLength; ++i)
        text += wideCharacters ? "\xf0\x9f\x8e\xb8" : "n";

    const auto list = "[" + joined (UserSettings::maxServers, [&] (int i)
    {
        return "{\"name\":\"" + text + "\",\"address\":\"" + text + "\",\"port\":" + std::to_string (47300 + i)
               + ",\"aws_address\":\"" + text + "\",\"aws_port\":47301" + (i == 0 ? ",\"pad\":\"@PAD@\"" : "") + "}";
    }) + "]";

    return padTo (list, padded ? sizeCap : 0);
}

// The value cap: a sign-in reply of as many (empty) time banks as it allows.
std::string mostValues()
{
    const int banks = JsonReadLimits().maxValues - 3; // the reply, "auth" and the array
    return "{\"auth\":\"yes\",\"time_bank\":[" + joined (banks, [] (int) { return std::string ("{}"); }) + "]}";
}

// The member cap: subscriptions of as many members as one object takes, as many as the value
// cap allows, their values padded up to the size cap.
std::string widestObjects()
{
    const int perObject = JsonReadLimits().maxMembersPerObject;
    const int objects = (JsonReadLimits().maxValues - 3) / (perObject + 1);
    const auto valueBytes = (sizeCap - 64) / (std::size_t) (objects * perObject) - 12;
    const std::string value (valueBytes, 'v');

    return "{\"auth\":\"yes\",\"subscriptions\":[" + joined (objects, [&] (int)
    {
        return "{" + joined (perObject, [&] (int m) { return "\"k" + std::to_string (m) + "\":\"" + value + "\""; }) + "}";
    }) + "]}";
}

// The depth cap: arrays nested as deep as the reader goes, a text at the bottom up to the size cap.
std::string deepest()
{
    const int levels = JsonReadLimits().maxDepth - 1; // inside the reply's object
    return padTo ("{\"auth\":\"yes\",\"x\":" + std::string ((size_t) levels, '[') + "\"@PAD@\""
                  + std::string ((size_t) levels, ']') + "}", sizeCap);
}

// Refused: four megabytes of empty objects.
std::string emptyObjects()
{
    return "[" + joined ((int) (sizeCap / 3), [] (int) { return std::string ("{}"); }) + "]";
}

struct ReplyCase
{
    const char* name;
    std::string (*make)();
    bool serverList;
};

const ReplyCase replyCases[] = {
    { "size cap: 4 MiB server list", [] { return longestServerList (true); }, true },
    { "server list cap: 256 entries of the longest texts", [] { return longestServerList (false); }, true },
    { "server list cap: the longest texts of wide characters", [] { return longestServerList (false, true); }, true },
    { "value cap: 65,533 time banks", mostValues, false },
    { "member cap: 63 objects of 1,024 members", widestObjects, false },
    { "depth cap: 64 levels, 4 MiB", deepest, false },
    { "refused: 4 MiB of empty objects", emptyObjects, true },
};

void BM_LargestAcceptedReply (benchmark::State& state)
{
    const auto& c = replyCases[state.range (0)];
    state.SetLabel (c.name);

    BenchFolders folders;
    UserSettings settings ({});
    const auto reply = c.make();
    long peakGrowthKb = 0;
    bool accepted = false;

    for (auto _ : state)
    {
        resetPeakResident();
        const auto before = peakResidentKb();
        const auto start = Clock::now();

        {
            const auto parsed = readJsonSafely (reply.data(), reply.size(), "bench");
            accepted = parsed.has_value();

            if (accepted && c.serverList)
                accepted = settings.replaceServerList (*parsed);
            else if (accepted)
            {
                AccountData account;
                accountreply::readDetails (*parsed, account);
                benchmark::DoNotOptimize (account);
            }
        }

        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());
        peakGrowthKb = std::max (peakGrowthKb, peakResidentKb() - before);
    }

    state.counters["reply_mb"] = (double) reply.size() / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_mb"] = (double) peakGrowthKb / 1024.0;
    state.counters["accepted"] = accepted ? 1.0 : 0.0;
}
BENCHMARK (BM_LargestAcceptedReply)->DenseRange (0, (int) std::size (replyCases) - 1)
    ->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);

// A processor starts while the web stand-in answers its server-list request with the largest
// list taken; the message thread takes the settings' lock, as every read of a setting does, as
// often as it can until the job is over. "max_wait_ms" is its longest wait for a lock the job
// held ("contended" counts those waits); "max_idle_ms" is the longest take of the lock once the
// job is over, for the machine's own noise (a thread descheduled on a busy machine).
void BM_MessageThreadWaitOnTheSettingsWhileTheLargestListIsApplied (benchmark::State& state)
{
    const bool wide = state.range (0) == 1;
    state.SetLabel (wide ? "texts of wide characters" : "texts of ASCII letters");

    tessivox::test::WebStandIn web;
    web.setReply (serversPath, { 200, juce::String::fromUTF8 (longestServerList (true, wide).c_str()) });
    BenchFolders folders (web.getBaseAddress());

    const auto millisecondsSince = [] (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    };

    double longestWaitMs = 0.0, longestIdleMs = 0.0;
    int contended = 0;

    for (auto _ : state)
    {
        auto processor = std::make_unique<MainProcessor>();
        auto& session = processor->getSession();
        auto& lock = session.getSettings().getLock();
        const auto start = Clock::now();

        while (session.getNumWebJobs() > 0)
        {
            if (lock.tryEnter())
            {
                lock.exit();
                continue;
            }

            const auto before = Clock::now();
            const juce::ScopedLock sl (lock);
            longestWaitMs = std::max (longestWaitMs, millisecondsSince (before));
            ++contended;
        }

        const auto jobTime = Clock::now() - start;
        state.SetIterationTime (std::chrono::duration<double> (jobTime).count());

        for (const auto idleStart = Clock::now(); Clock::now() - idleStart < jobTime;)
        {
            const auto before = Clock::now();
            const juce::ScopedLock sl (lock);
            longestIdleMs = std::max (longestIdleMs, millisecondsSince (before));
        }

        if (session.getSettings().getServerList().size() != (size_t) UserSettings::maxServers)
            state.SkipWithError ("the list was not applied");
    }

    state.counters["max_wait_ms"] = longestWaitMs;
    state.counters["max_idle_ms"] = longestIdleMs;
    state.counters["contended"] = benchmark::Counter ((double) contended, benchmark::Counter::kAvgIterations);
}
BENCHMARK (BM_MessageThreadWaitOnTheSettingsWhileTheLargestListIsApplied)->Arg (0)->Arg (1)
    ->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (20);

// Destroying the processor as the largest list taken (0) or four megabytes of empty objects (1)
// arrives: at once when the request is in, or 30 ms later, while it is read and applied.
void BM_DestroyDuringAStartWithAFourMegabyteList (benchmark::State& state)
{
    const bool hostile = state.range (0) == 1;
    const int delayMs = (int) state.range (1);
    state.SetLabel (hostile ? "empty objects" : "largest list taken");

    tessivox::test::WebStandIn web;
    web.setReply (serversPath, { 200, juce::String::fromUTF8 ((hostile ? emptyObjects() : longestServerList (true)).c_str()) });
    BenchFolders folders (web.getBaseAddress());

    for (auto _ : state)
    {
        const auto requests = web.getNumRequests();
        auto processor = std::make_unique<MainProcessor>();

        if (! web.waitForRequests (requests + 1))
            state.SkipWithError ("no request");

        std::this_thread::sleep_for (std::chrono::milliseconds (delayMs));

        const auto start = Clock::now();
        processor.reset();
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());
    }
}
BENCHMARK (BM_DestroyDuringAStartWithAFourMegabyteList)->ArgsProduct ({ { 0, 1 }, { 0, 30 } })
    ->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (10);
} // namespace
