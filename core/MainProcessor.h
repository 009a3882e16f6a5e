#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/Session.h"
#include "panels/framework/PictureCache.h"

// The one audio processor of every deliverable. It declares the buses, passes the host's format
// on to its Session, hands every block to it behind an exception guard, and saves and restores
// the parameter-state tree.
class MainProcessor : public juce::AudioProcessor
{
public:
    static constexpr int stateVersion = 0x8010C;        // 524556: version 8.1.12
    static constexpr int oldestAcceptedVersion = 0x60008;

    MainProcessor();
    ~MainProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    // Single precision only: the double-precision forms stay the toolkit's (never called, since
    // the processor does not offer double precision).
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    bool isMidiEffect() const override;
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void numChannelsChanged() override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    // The common audio routine of processBlock and processBlockBypassed. [audio thread]
    void processAudio (juce::AudioBuffer<float>& buffer, bool bypass);

    // Runs one audio callback so that no exception ever leaves it: an exception is logged and
    // the block is cleared. [audio thread]
    template <typename Callback>
    static void runGuarded (juce::AudioBuffer<float>& buffer, Callback&& callback) noexcept
    {
        try
        {
            callback();
        }
        catch (...)
        {
            juce::Logger::writeToLog (" exception, audio thread");
            buffer.clear();
        }
    }

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    Session& getSession() noexcept { return session; }

private:
    static BusesProperties makeBuses();
    void emptyRack();

    // The decoded pictures of the panels and pages stay while the instance lives, so that a
    // reopened editor does not decode them again.
    pictures::Holder pictureHolder;
    juce::AudioProcessorValueTreeState parameters;
    Session session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainProcessor)
};
