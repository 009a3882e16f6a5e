// What each plug-in instance costs the host: the memory a MainProcessor adds to the process once
// prepared (48 kHz, 512 samples, stereo, no link) and once streaming through the echoing studio
// stand-in, the threads it starts, and how long the host waits for it to be built, prepared and
// destroyed.
//
// BM_InstanceMemory/<state>/<format>/<delay>: processors are built one after the other, each
// prepared (and, when streaming, connected, through the buffering and streamed for twice the delay
// and two seconds more at ten times the real-time pace), then destroyed from the last to the first
// as a host closing its project does (while streaming: with their links up). The counters give:
//   first_rss, first_heap        what the first instance added, in MB (resident memory, heap in use);
//   marginal_rss, marginal_heap  what each further instance added, in MB, on average over
//                                instances 2 to 8;
//   first_construct_ms, construct_ms  the constructor's time, the first instance's and the mean
//                                of the others;
//   first_prepare_ms, prepare_ms      prepareToPlay's, the same way;
//   destroy_ms, destroy_max_ms        the destructor's, the mean and the longest of the eight;
//   first_threads, marginal_threads   the threads the first instance added (prepared or streaming)
//                                and each further one on average;
//   threads_left                 the threads still running once all eight are destroyed, beyond
//                                those before the first was built (the toolkit's timer thread,
//                                which they share, is started before).
// "format" is the "format" setting (2: FLAC 24 bits at 48 kHz, 11: Opus), "delay" the
// "delaySize" setting (3: 600 ms, 6: 1800 ms).
//
// The studio stand-ins (one per instance) run in a child process forked before anything else
// starts, so that their own codecs and recorded messages are not counted. Large blocks are mapped
// on their own (a fixed mmap threshold), so that what an instance frees leaves the process and
// the resident figure follows what the instances hold.

#include "core/MainProcessor.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/studio/AudioEcho.h"
#include "tests/support/studio/StudioStandin.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int instances = 8;
constexpr double megabyte = 1024.0 * 1024.0;

//==============================================================================
// Whole ints over a pipe; false when the other side has gone.
bool writeInt (int fd, int value)
{
    return ::write (fd, &value, sizeof (value)) == (ssize_t) sizeof (value);
}

bool readInt (int fd, int& value)
{
    return ::read (fd, &value, sizeof (value)) == (ssize_t) sizeof (value);
}

// The child: on a request for n stand-ins it starts n, each echoing, and answers their ports; on
// 0 it stops them all; it ends when the pipe closes.
void runStudios (int requests, int replies)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::unique_ptr<tessivox::test::StudioStandin>> studios;
    std::vector<std::unique_ptr<tessivox::test::AudioEcho>> echoes;
    int n = 0;

    while (readInt (requests, n))
    {
        echoes.clear();
        studios.clear();

        for (int i = 0; i < n; ++i)
        {
            studios.push_back (std::make_unique<tessivox::test::StudioStandin>());
            const bool started = studios.back()->start();
            echoes.push_back (std::make_unique<tessivox::test::AudioEcho> (*studios.back(),
                                                                           tessivox::test::AudioEcho::Settings {}));
            writeInt (replies, started ? studios.back()->getPort() : -1);
        }
    }

    echoes.clear();
    studios.clear();
}

struct StudioProcess
{
    int requests = -1, replies = -1;
    pid_t pid = -1;

    std::vector<int> start (int n)
    {
        std::vector<int> ports;
        int port = 0;

        if (writeInt (requests, n))
            for (int i = 0; i < n && readInt (replies, port); ++i)
                ports.push_back (port);

        return ports;
    }

    void stopAll() { writeInt (requests, 0); }
};

StudioProcess studioProcess;

//==============================================================================
std::size_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (std::size_t) ::sysconf (_SC_PAGESIZE);
}

std::size_t heapBytes()
{
    const auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

int threadCount()
{
    int n = 0;

    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
        ++n;

    return n;
}

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

struct Footprint
{
    std::size_t rss = 0, heap = 0;

    static Footprint now()
    {
        ::malloc_trim (0);
        return { residentBytes(), heapBytes() };
    }
};

// One instance as a host holds it, with the times its constructor and prepareToPlay took.
struct Instance
{
    std::unique_ptr<MainProcessor> processor;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    double constructMs = 0.0, prepareMs = 0.0;

    Instance (int format, int delaySize)
    {
        const auto built = Clock::now();
        processor = std::make_unique<MainProcessor>();
        constructMs = millisecondsSince (built);

        processor->getSession().setFormat (format);
        processor->getSession().setDelaySize (delaySize);

        const auto prepared = Clock::now();
        processor->prepareToPlay (rate, blockSize);
        prepareMs = millisecondsSince (prepared);
    }

    // The destructor's time, as a host deletes the processor: link, threads and all.
    double destroy()
    {
        const auto start = Clock::now();
        processor.reset();
        return millisecondsSince (start);
    }

    void run (int blocks, double pace)
    {
        const auto start = Clock::now();

        for (int b = 0; b < blocks; ++b, position += blockSize)
        {
            const auto due = std::chrono::nanoseconds ((juce::int64) (b * blockSize * 1e9 / (rate * pace)));
            std::this_thread::sleep_until (start + due);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, 0.4f * (float) std::sin (0.013 * (double) (position + i) * (c + 1)));

            processor->processBlock (block, midi);
        }
    }

    bool stream (int port)
    {
        auto& session = processor->getSession();

        const auto streamReady = [&] { return session.getLinkState() == Session::granted && session.isCodecConfirmed(); };

        if (! session.connectToSocket ("127.0.0.1", port, 2000) || ! tessivox::test::pumpUntil (streamReady, 10000))
            return false;

        const int blocks = (int) ((2.0 * session.getDelayMs() / 1000.0 + 2.0) * rate / blockSize);
        run (blocks, 10.0);
        return session.getBufferState() == Session::STREAMING;
    }
};

void BM_InstanceMemory (benchmark::State& state, bool streaming, int format, int delaySize)
{
    for (auto _ : state)
    {
        const auto ports = streaming ? studioProcess.start (instances) : std::vector<int> (instances, 0);

        if ((int) ports.size() != instances)
        {
            state.SkipWithError ("no studio stand-ins");
            return;
        }

        std::vector<std::unique_ptr<Instance>> held;
        const int threadsBefore = threadCount();
        const auto before = Footprint::now();
        Footprint first;
        int firstThreads = 0;

        for (int i = 0; i < instances; ++i)
        {
            held.push_back (std::make_unique<Instance> (format, delaySize));
            auto& instance = *held.back();

            if (! streaming)
                instance.run (200, 1000.0);
            else if (! instance.stream (ports[(size_t) i]))
            {
                state.SkipWithError ("an instance did not reach streaming");
                return;
            }

            if (i == 0)
            {
                first = Footprint::now();
                firstThreads = threadCount();
            }
        }

        const auto all = Footprint::now();
        const int allThreads = threadCount();
        state.counters["first_rss"] = (double) (first.rss - before.rss) / megabyte;
        state.counters["first_heap"] = (double) (first.heap - before.heap) / megabyte;
        state.counters["marginal_rss"] = ((double) all.rss - (double) first.rss) / (instances - 1) / megabyte;
        state.counters["marginal_heap"] = ((double) all.heap - (double) first.heap) / (instances - 1) / megabyte;

        double constructMs = 0.0, prepareMs = 0.0, destroyMs = 0.0, destroyMaxMs = 0.0;

        for (int i = 1; i < instances; ++i)
        {
            constructMs += held[(size_t) i]->constructMs / (instances - 1);
            prepareMs += held[(size_t) i]->prepareMs / (instances - 1);
        }

        state.counters["first_construct_ms"] = held.front()->constructMs;
        state.counters["construct_ms"] = constructMs;
        state.counters["first_prepare_ms"] = held.front()->prepareMs;
        state.counters["prepare_ms"] = prepareMs;

        for (auto it = held.rbegin(); it != held.rend(); ++it)
        {
            const auto ms = (*it)->destroy();
            destroyMs += ms / instances;
            destroyMaxMs = std::max (destroyMaxMs, ms);
        }

        held.clear();
        state.counters["destroy_ms"] = destroyMs;
        state.counters["destroy_max_ms"] = destroyMaxMs;
        state.counters["first_threads"] = firstThreads - threadsBefore;
        state.counters["marginal_threads"] = (double) (allThreads - firstThreads) / (instances - 1);

        // A thread that ends a moment after the destructor returns is not one left behind.
        tessivox::test::pumpUntil ([&] { return threadCount() <= threadsBefore; }, 2000);
        state.counters["threads_left"] = threadCount() - threadsBefore;

        if (streaming)
            studioProcess.stopAll();
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Before any thread: the stand-ins' process, and the allocator's fixed threshold.
    int requests[2], replies[2];

    if (::pipe (requests) != 0 || ::pipe (replies) != 0)
        return 1;

    studioProcess.pid = ::fork();

    if (studioProcess.pid == 0)
    {
        ::close (requests[1]);
        ::close (replies[0]);
        runStudios (requests[0], replies[1]);
        ::_exit (0);
    }

    ::close (requests[0]);
    ::close (replies[1]);
    studioProcess.requests = requests[1];
    studioProcess.replies = replies[0];

    ::mallopt (M_MMAP_THRESHOLD, 128 * 1024);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        tessivox::test::ScopedTestFolders folders;

        // The toolkit's timer thread, which every instance shares, runs before the first is
        // counted: the thread counts are the instances' own.
        struct Idle : juce::Timer
        {
            void timerCallback() override {}
        } idle;
        idle.startTimer (1000);
        tessivox::test::pumpUntil ([] { return threadCount() > 1; }, 2000);   // started from a message
        idle.stopTimer();

        struct Case { const char* name; bool streaming; int format, delaySize; };
        for (const auto& c : { Case { "BM_InstanceMemory/prepared/flac24/1800ms", false, 2, 6 },
                               Case { "BM_InstanceMemory/streaming/flac24/600ms", true, 2, 3 },
                               Case { "BM_InstanceMemory/streaming/flac24/1800ms", true, 2, 6 },
                               Case { "BM_InstanceMemory/streaming/opus/1800ms", true, 11, 6 } })
            benchmark::RegisterBenchmark (c.name, BM_InstanceMemory, c.streaming, c.format, c.delaySize)
                ->Iterations (1)
                ->Unit (benchmark::kMillisecond);

        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    ::close (studioProcess.requests);
    ::close (studioProcess.replies);
    int status = 0;
    ::waitpid (studioProcess.pid, &status, 0);
    return 0;
}
