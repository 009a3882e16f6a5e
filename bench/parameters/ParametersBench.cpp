// Hosts build plug-ins often (scanning, project load, undo of an insert), so creating the device
// parameters and saving and restoring the processor state must stay in the low milliseconds.

#include "core/MainProcessor.h"
#include "parameters/AudioParameter.h"

#include <benchmark/benchmark.h>

namespace
{
// A processor that holds nothing but the device parameters.
class ParameterOnlyProcessor : public juce::AudioProcessor
{
public:
    ParameterOnlyProcessor() { state.state = juce::ValueTree ("Tessivox"); }

    const juce::String getName() const override                  { return {}; }
    void prepareToPlay (double, int) override                     {}
    void releaseResources() override                              {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                  { return 0.0; }
    bool acceptsMidi() const override                             { return false; }
    bool producesMidi() const override                            { return false; }
    juce::AudioProcessorEditor* createEditor() override           { return nullptr; }
    bool hasEditor() const override                               { return false; }
    int getNumPrograms() override                                 { return 1; }
    int getCurrentProgram() override                              { return 0; }
    void setCurrentProgram (int) override                         {}
    const juce::String getProgramName (int) override              { return {}; }
    void changeProgramName (int, const juce::String&) override    {}
    void getStateInformation (juce::MemoryBlock&) override        {}
    void setStateInformation (const void*, int) override          {}

    juce::AudioProcessorValueTreeState state { *this, nullptr };
    AudioParameter params { state };
};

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
        auto processor = std::make_unique<ParameterOnlyProcessor>();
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
