// The Sender over loopback TCP: how many envelopes per second it writes, and how long one takes
// from push to the peer's receipt (p50 and p99), alone and among a stream of audio packets.

#include "Common/Envelope.h"
#include "core/Sender.h"
#include "core/link/StudioLink.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// The peer: counts what arrives and notes when each sequence number arrived.
class Receiver : public StudioLink
{
public:
    static constexpr int maxStamped = 1 << 20;

    Receiver() : stamps ((std::size_t) maxStamped) {}
    ~Receiver() override { disconnect(); }

    bool accept (juce::StreamingSocket& listener)
    {
        std::unique_ptr<juce::StreamingSocket> accepted (listener.waitForNextConnection());
        return adoptSocket (std::move (accepted));
    }

    std::atomic<std::int64_t> count { 0 };
    std::vector<Clock::time_point> stamps;   // by msg_audio.chan, written by the reader thread

private:
    void messageReceived (std::shared_ptr<ClientAudio::msg_base> message) override
    {
        const auto seq = message->audio().chan();

        if (seq >= 0 && seq < maxStamped)
            stamps[(std::size_t) seq] = Clock::now();

        count.fetch_add (1, std::memory_order_release);
    }
};

class Client : public StudioLink
{
public:
    ~Client() override { disconnect(); }

private:
    void messageReceived (std::shared_ptr<ClientAudio::msg_base>) override {}
};

// One connected pair with a running Sender on the client's side.
struct Loopback
{
    Loopback()
    {
        listener.createListener (0, "127.0.0.1");
        std::thread accepting ([this] { receiver.accept (listener); });
        client.connectToSocket ("127.0.0.1", listener.getBoundPort(), 2000);
        accepting.join();

        sender = std::make_unique<Sender> (client, client.getLinkNumber());
        sender->start();
    }

    ~Loopback()
    {
        sender.reset();
        client.disconnect();
        receiver.disconnect();
    }

    // Waits until the peer has `total` envelopes; false when they have not all come within
    // `timeout` (a lost link, a stuck writer), so that a benchmark fails instead of waiting forever.
    bool waitFor (std::int64_t total, std::chrono::milliseconds timeout = std::chrono::seconds (10)) const
    {
        const auto deadline = Clock::now() + timeout;

        while (receiver.count.load (std::memory_order_acquire) < total)
        {
            if (Clock::now() > deadline)
                return false;

            std::this_thread::yield();
        }

        return true;
    }

    juce::StreamingSocket listener;
    Receiver receiver;
    Client client;
    std::unique_ptr<Sender> sender;
};

std::shared_ptr<ClientAudio::msg_base> packet (int seq, std::size_t bytes)
{
    return ClientAudio::makeMessage<ClientAudio::AUDIO> ([&] (ClientAudio::msg_audio& audio)
                                                         {
                                                             audio.set_chan (seq);
                                                             audio.set_data (std::string (bytes, '\x33'));
                                                         });
}

void reportPercentiles (benchmark::State& state, std::vector<double>& latenciesUs)
{
    if (latenciesUs.empty())
        return;

    std::sort (latenciesUs.begin(), latenciesUs.end());
    auto at = [&] (double q) { return latenciesUs[(std::size_t) (q * (double) (latenciesUs.size() - 1))]; };
    state.counters["p50_us"] = at (0.50);
    state.counters["p99_us"] = at (0.99);
}

// Batches of 1000 pushed envelopes of the given size, each batch waited for at the peer.
void BM_SenderThroughput (benchmark::State& state)
{
    Loopback loop;
    const auto bytes = (std::size_t) state.range (0);
    constexpr int batch = 1000;

    std::vector<std::shared_ptr<ClientAudio::msg_base>> messages;

    for (int i = 0; i < batch; ++i)
        messages.push_back (packet (-1, bytes));

    std::int64_t total = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Fresh envelopes every batch: a sent one is never handed over again.
        for (auto& m : messages)
            m = packet (-1, bytes);
        state.ResumeTiming();

        for (auto& m : messages)
            loop.sender->push (m);

        total += batch;

        if (! loop.waitFor (total))
        {
            state.SkipWithError ("the peer stopped receiving");
            break;
        }
    }

    state.SetItemsProcessed (total);
    state.SetBytesProcessed (total * (std::int64_t) bytes);
}
BENCHMARK (BM_SenderThroughput)->Arg (256)->Arg (4096)->Arg (65536)->UseRealTime()->Unit (benchmark::kMillisecond);

// One envelope at a time on an idle link: push, then wait until the peer has it.
void BM_PushToReceipt (benchmark::State& state)
{
    Loopback loop;
    const auto bytes = (std::size_t) state.range (0);
    std::vector<double> latenciesUs;
    int seq = 0;

    for (auto _ : state)
    {
        if (seq >= Receiver::maxStamped)
            seq = 0;

        // The count to wait for is read before the push: the envelope may arrive before the
        // push returns.
        const auto expected = loop.receiver.count.load (std::memory_order_acquire) + 1;
        auto message = packet (seq, bytes);
        const auto pushed = Clock::now();
        loop.sender->push (std::move (message));

        if (! loop.waitFor (expected))
        {
            state.SkipWithError ("the peer stopped receiving");
            break;
        }

        latenciesUs.push_back (std::chrono::duration<double, std::micro> (loop.receiver.stamps[(std::size_t) seq] - pushed).count());
        ++seq;
    }

    reportPercentiles (state, latenciesUs);
}
BENCHMARK (BM_PushToReceipt)->Arg (256)->Arg (4096)->UseRealTime()->Unit (benchmark::kMicrosecond);

// A stream like the audio pipe's: every millisecond a 4 KB packet is pushed (two channels of
// FLAC at 48 kHz take far less); the latency of each from push to receipt.
void BM_PushToReceiptStreaming (benchmark::State& state)
{
    Loopback loop;
    std::vector<Clock::time_point> pushed ((std::size_t) Receiver::maxStamped);
    std::vector<double> latenciesUs;
    int seq = 0;

    for (auto _ : state)
    {
        const auto start = seq;

        for (int i = 0; i < 100 && seq < Receiver::maxStamped; ++i, ++seq)
        {
            auto message = packet (seq, 4096);
            pushed[(std::size_t) seq] = Clock::now();
            loop.sender->push (std::move (message));
            std::this_thread::sleep_until (pushed[(std::size_t) seq] + std::chrono::milliseconds (1));
        }

        if (! loop.waitFor (seq))
        {
            state.SkipWithError ("the peer stopped receiving");
            break;
        }

        for (int s = start; s < seq; ++s)
            latenciesUs.push_back (std::chrono::duration<double, std::micro> (loop.receiver.stamps[(std::size_t) s] - pushed[(std::size_t) s]).count());
    }

    reportPercentiles (state, latenciesUs);
}
BENCHMARK (BM_PushToReceiptStreaming)->Iterations (20)->UseRealTime()->Unit (benchmark::kMillisecond);
// Keeps the sender's start and stop lines out of the benchmark's report.
class SilentLogger : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::Logger::setCurrentLogger (nullptr);
    return 0;
}
