/*
 * Lets the parameter tests build the full parameter set without an audio engine behind it. The
 * value tree state is bound to this processor and the device parameters are built from that state,
 * so all three share one lifetime. The overrides are stubs: audio passes untouched, there is no
 * editor, and saving writes nothing.
 */
#pragma once

#include "parameters/AudioParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tessivox::test
{
// A bare processor that holds nothing but the device parameters, built the way the real
// processor builds them: tree without a layout, parameters, then the tree's state.
class ParameterHostProcessor : public juce::AudioProcessor
{
public:
    ParameterHostProcessor()
    {
        // Members are initialised before the constructor body runs, so the parameters already
        // exist when the tree gets its valid root here.
        state.state = juce::ValueTree ("Tessivox");
    }

    const juce::String getName() const override                  { return "ParameterHost"; }
    void prepareToPlay (double, int) override                     {}
    void releaseResources() override                              {}
    using juce::AudioProcessor::processBlock;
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

    // Must stay declared above params: members initialise in declaration order, and params takes a
    // reference to this one. The nullptr means no undo manager.
    juce::AudioProcessorValueTreeState state { *this, nullptr };
    AudioParameter params { state };
};
} // namespace tessivox::test
