// Hosts build plug-ins often (scanning, project load, undo of an insert), so creating the device
// parameters and saving and restoring the processor state must stay in the low milliseconds.

#include "core/MainProcessor.h"
#include "parameters/AudioParameter.h"
#include "tests/parameters/ParameterHostProcessor.h"

#include <benchmark/benchmark.h>

namespace
{

// Moves every parameter off its default so that a save carries real values.
void moveEveryParameter (juce::AudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (1.0f - p->getDefaultValue());
}

void BM_CreateDeviceParameters (benchmark::State& st)
{
    for (auto _ : st)
    {
        auto processor = std::make_unique<tessivox::test::ParameterHostProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}
BENCHMARK (BM_CreateDeviceParameters)->Unit (benchmark::kMillisecond);

void BM_CreateAndDestroyMainProcessor (benchmark::State& st)
{
    for (auto _ : st)
    {
        auto processor = std::make_unique<MainProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}
BENCHMARK (BM_CreateAndDestroyMainProcessor)->Unit (benchmark::kMillisecond);

void BM_SaveState (benchmark::State& st)
{
    MainProcessor processor;
    moveEveryParameter (processor);
    size_t bytes = 0;

    for (auto _ : st)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        bytes = block.getSize();
        benchmark::DoNotOptimize (block.getData());
    }

    st.counters["bytes"] = static_cast<double> (bytes);
}
BENCHMARK (BM_SaveState)->Unit (benchmark::kMillisecond);

void BM_RestoreState (benchmark::State& st)
{
    MainProcessor source;
    moveEveryParameter (source);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    MainProcessor processor;

    for (auto _ : st)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}
BENCHMARK (BM_RestoreState)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
