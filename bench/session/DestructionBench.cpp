// How long destroying a processor takes (hosts close projects of many instances, and scan
// plug-ins by building and destroying them):
//
//   - idle, never connected;
//   - connected to a studio server that has stopped reading, with the sender's write hanging and
//     a ping due on the "Session" thread;
//   - while the sign-in's connect waits on an address that never answers;
//
// and what ending the "Pool" threads costs as their number grows (one per logical processor),
// next to the toolkit's own thread pool, which stops its threads one after another.

#include "Common/Envelope.h"
#include "core/Folders.h"
#include "core/JobPool.h"
#include "core/MainProcessor.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/studio/StudioStandin.h"
#include "tests/support/web/WebStandIn.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace ClientAudio;

namespace
{
using Clock = std::chrono::steady_clock;

// The processor's files, the deployment naming the web stand-in, and an account that signs in.
class BenchFolders
{
public:
    explicit BenchFolders (const tessivox::test::WebStandIn& web) { folders.writeWebDeployment (web.getBaseAddress()); }

private:
    tessivox::test::ScopedTestFolders folders;
};

const char* const signedIn = R"({ "auth": "yes", "subscriber": "yes", "recently_registered": "no",
    "recent_order": "no", "has_credits": "yes", "account_limit_exceeded": "no" })";

void pointAtServer (Session& session, int port)
{
    auto& settings = session.getSettings();
    settings.setValue ("email", "player@example.com");
    settings.setValue ("setServerAddr", "yes");
    settings.setValue ("serverAddr", "127.0.0.1");
    settings.setValue ("serverPort", port);
}

template <typename Condition>
bool waitUntil (Condition condition, int timeoutMs = 10000)
{
    const auto until = Clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        if (Clock::now() > until)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

double destroySeconds (std::unique_ptr<MainProcessor>& processor)
{
    const auto start = Clock::now();
    processor.reset();
    return std::chrono::duration<double> (Clock::now() - start).count();
}

void BM_DestroyIdleProcessor (benchmark::State& state)
{
    tessivox::test::WebStandIn web;
    BenchFolders folders (web);

    for (auto _ : state)
    {
        auto processor = std::make_unique<MainProcessor>();
        waitUntil ([&] { return processor->getSession().getNumWebJobs() == 0; });
        state.SetIterationTime (destroySeconds (processor));
    }
}
BENCHMARK (BM_DestroyIdleProcessor)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (20);

void BM_DestroyWhileTheServerStopsReadingWithAPingDue (benchmark::State& state)
{
    tessivox::test::WebStandIn web;
    web.setReply ("wp-json/qrv/v1/user", { 200, signedIn });
    BenchFolders folders (web);

    for (auto _ : state)
    {
        tessivox::test::StudioStandin studio;
        tessivox::test::Gate reading;
        std::atomic<bool> stalled { false };

        studio.setFrameObserver ([&] (const tessivox::test::StudioStandin::Frame& frame)
        {
            if (frame.message->type() == ERROR_MESSAGE && ! stalled.exchange (true))
                reading.wait();
        });
        studio.start();

        auto processor = std::make_unique<MainProcessor>();
        auto& session = processor->getSession();
        pointAtServer (session, studio.getPort());
        session.signIn();

        if (! waitUntil ([&] { return session.getLinkState() == Session::granted; }))
        {
            state.SkipWithError ("no grant from the studio stand-in");
            return;
        }

        const juce::String large (std::string (60000, 'x').c_str());

        for (int i = 0; i < 200; ++i)
            session.sendErrorMessage (large);

        waitUntil ([&] { return stalled.load(); });
        juce::Thread::sleep (300);
        session.post ([&session] { session.handleTimer (Session::pingTimer); });
        juce::Thread::sleep (100);

        state.SetIterationTime (destroySeconds (processor));
        reading.open();
    }
}
BENCHMARK (BM_DestroyWhileTheServerStopsReadingWithAPingDue)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);

void BM_DestroyWhileTheConnectHangs (benchmark::State& state)
{
    tessivox::test::WebStandIn web;
    web.setReply ("wp-json/qrv/v1/user", { 200, signedIn });
    BenchFolders folders (web);
    tessivox::test::SilentListener silent;

    for (auto _ : state)
    {
        auto processor = std::make_unique<MainProcessor>();
        auto& session = processor->getSession();
        waitUntil ([&] { return session.getNumWebJobs() == 0; });
        pointAtServer (session, silent.getPort());
        session.signIn();

        // The sign-in has passed the web service and now waits in the connect.
        waitUntil ([&] { return session.getStatusText() == "Connecting to audio server..."; });
        juce::Thread::sleep (100);

        state.SetIterationTime (destroySeconds (processor));
    }
}
BENCHMARK (BM_DestroyWhileTheConnectHangs)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);

// Ending N idle "Pool" threads.
void BM_EndPoolThreads (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto pool = std::make_unique<JobPool> ("Pool", (int) state.range (0));
        const auto start = Clock::now();
        pool.reset();
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());
    }
}
BENCHMARK (BM_EndPoolThreads)->Arg (1)->Arg (16)->Arg (32)->Arg (64)->Unit (benchmark::kMillisecond)->UseManualTime();

// The same with the toolkit's thread pool, for comparison.
void BM_EndToolkitPoolThreads (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto pool = std::make_unique<juce::ThreadPool> ((int) state.range (0));
        const auto start = Clock::now();
        pool.reset();
        state.SetIterationTime (std::chrono::duration<double> (Clock::now() - start).count());
    }
}
BENCHMARK (BM_EndToolkitPoolThreads)->Arg (1)->Arg (16)->Arg (32)->Arg (64)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (10);
} // namespace
