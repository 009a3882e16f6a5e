// The standalone program's own part of the audio path: the size enforcer, the input mute and the
// player around the processor, per device block, for device blocks of 64 to 4096 samples cut to
// buffers of 64 to 512, with the input muted and not. Also what that path allocates over 100,000
// callbacks (it must be nothing), and, on a real JACK server with its dummy driver, the p99 of
// the holder's callback time as a share of the 512-sample period.

#include "bench/support/BenchRigs.h"
#include "standalone/TessivoxPluginHolder.h"
#include "tests/standalone/FakeDeviceType.h"
#include "tests/standalone/JackServer.h"
#include "tests/support/probe/AudioThreadProbe.h"

#include <algorithm>
#include <chrono>
#include <vector>

using namespace tessivox::test;

namespace
{
struct SilentLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

struct Rig
{
    Rig() { quiet(); }
    ~Rig() { juce::Logger::setCurrentLogger (nullptr); }

    // A processor's session takes the process-wide logger over and drops it when it goes.
    void quiet() { juce::Logger::setCurrentLogger (&silent); }

    static juce::Array<TessivoxPluginHolder::PluginInOuts> channels()
    {
        juce::Array<TessivoxPluginHolder::PluginInOuts> c;
        c.add ({ 2, 2 });
        return c;
    }

    SilentLogger silent;
    tessivox::bench::BenchEnvironment environment;
};

// Built and released by main.
Rig* theRig = nullptr;

Rig& rig()
{
    return *theRig;
}

// A holder on a fake device opened with the given buffer size.
struct FakeRig
{
    FakeRig (int bufferSize, bool muted)
    {
        rig().quiet();
        auto info = fakeDevice ("Card");
        info.bufferSizes = { 64, 128, 256, 512 };
        info.defaultBufferSize = bufferSize;
        auto manager = makeFakeManager ({ info });
        fake = manager.get();
        holder = std::make_unique<TessivoxPluginHolder> (nullptr, juce::String(), Rig::channels(), std::move (manager));
        holder->setInputMuted (muted);
    }

    void play (int deviceBlock)
    {
        if (input.getNumSamples() != deviceBlock)
        {
            input.setSize (2, deviceBlock);
            output.setSize (2, deviceBlock);
            input.clear();
        }

        fake->currentFakeDevice()->process (input.getArrayOfReadPointers(), 2, output.getArrayOfWritePointers(), 2, deviceBlock);
    }

    FakeDeviceManager* fake = nullptr;
    std::unique_ptr<TessivoxPluginHolder> holder;
    juce::AudioBuffer<float> input, output;
};

void BM_HolderCallback (benchmark::State& state)
{
    const auto deviceBlock = (int) state.range (0);
    const auto bufferSize = (int) state.range (1);
    FakeRig fake (bufferSize, state.range (2) != 0);
    fake.play (deviceBlock);

    for (auto _ : state)
        fake.play (deviceBlock);

    state.SetItemsProcessed (state.iterations() * deviceBlock);
    state.counters["share_of_period"] = benchmark::Counter (
        (double) deviceBlock / 48000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_HolderCallback)
    ->ArgNames ({ "device_block", "buffer", "muted" })
    ->ArgsProduct ({ { 64, 256, 1024, 4096 }, { 64, 512 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

// 100,000 device blocks of 1000 samples cut to a 256-sample buffer; counts the heap allocations
// on the calling thread (the device's audio thread here).
void BM_HolderAllocations (benchmark::State& state)
{
    FakeRig fake (256, state.range (0) != 0);
    fake.play (1000);
    long counted = 0;

    for (auto _ : state)
    {
        resetAudioThreadCounts();
        {
            const ScopedAudioThreadProbe probe;

            for (int i = 0; i < 100000; ++i)
                fake.play (1000);
        }
        counted = (long) getAudioThreadCounts()[AudioThreadCounts::allocation];
    }

    state.counters["allocations"] = (double) counted;
}

BENCHMARK (BM_HolderAllocations)->ArgName ("muted")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);

// Times the holder's callback on the device's own thread.
struct TimedCallback : juce::AudioIODeviceCallback
{
    explicit TimedCallback (juce::AudioIODeviceCallback& innerIn) : inner (innerIn) { durations.reserve (1 << 16); }

    void audioDeviceAboutToStart (juce::AudioIODevice* d) override { inner.audioDeviceAboutToStart (d); }
    void audioDeviceStopped() override { inner.audioDeviceStopped(); }

    void audioDeviceIOCallbackWithContext (const float* const* in, int numIns, float* const* out, int numOuts,
                                           int numSamples, const juce::AudioIODeviceCallbackContext& c) override
    {
        const auto start = std::chrono::steady_clock::now();
        inner.audioDeviceIOCallbackWithContext (in, numIns, out, numOuts, numSamples, c);
        const auto took = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        if (durations.size() < durations.capacity())
            durations.push_back (took);
    }

    juce::AudioIODeviceCallback& inner;
    std::vector<double> durations;
};

void BM_JackCallbackP99 (benchmark::State& state)
{
    rig().quiet();
    JackServer jack (48000, 512);

    if (! jack.isRunning())
    {
        state.SkipWithError ("jackd with the dummy driver is not available");
        return;
    }

    juce::PropertySet settings;
    settings.setValue ("audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                                     "audioInputDeviceName=\"system\"/>");
    TessivoxPluginHolder holder (&settings, {}, Rig::channels());
    auto& manager = holder.getDeviceManager();
    TimedCallback timed (holder.getDeviceCallback());
    manager.removeAudioCallback (&holder.getDeviceCallback());
    manager.addAudioCallback (&timed);

    for (auto _ : state)
        juce::Thread::sleep (5000);

    manager.removeAudioCallback (&timed);
    auto durations = timed.durations;
    std::sort (durations.begin(), durations.end());
    const auto period = 512.0 / 48000.0;

    if (! durations.empty())
    {
        state.counters["callbacks"] = (double) durations.size();
        state.counters["p50_share_of_period"] = durations[durations.size() / 2] / period;
        state.counters["p99_share_of_period"] = durations[durations.size() * 99 / 100] / period;
        state.counters["max_share_of_period"] = durations.back() / period;
    }
}

BENCHMARK (BM_JackCallbackP99)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace

// The rig goes before main returns, while the statics of the toolkit it made are still there.
int main (int argc, char** argv)
{
    Rig instance;
    theRig = &instance;
    return tessivox::bench::runBenchmarks (argc, argv);
}
