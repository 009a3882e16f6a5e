#include "core/SafeXml.h"
#include "tests/standalone/StandaloneFixture.h"

using namespace tessivox::test;

namespace
{
// Records what reaches it: block lengths, how far each channel pointer was advanced, and the
// channel counts.
struct RecordingCallback : juce::AudioIODeviceCallback
{
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    void audioDeviceIOCallbackWithContext (const float* const* in, int numIns, float* const* out, int numOuts,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        lengths.push_back (numSamples);
        inputOffsets.push_back (numIns > 0 ? (int) (in[0] - inputBase) : -1);
        outputOffsets.push_back (numOuts > 0 ? (int) (out[numOuts - 1] - outputBase) : -1);
        inputCounts.push_back (numIns);
        outputCounts.push_back (numOuts);
    }

    const float* inputBase = nullptr;
    const float* outputBase = nullptr;
    std::vector<int> lengths, inputOffsets, outputOffsets, inputCounts, outputCounts;
};

// Runs `seconds` of constant input through the holder's device callback in device blocks and
// returns the last block's first output sample.
float playConstant (FakeDevice& device, float level, double seconds, int blockSize = 512)
{
    juce::AudioBuffer<float> input (2, blockSize), output (2, blockSize);
    const auto blocks = (int) (seconds * device.getCurrentSampleRate()) / blockSize;

    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (input.getWritePointer (c), level, blockSize);

        output.clear();
        device.process (input.getArrayOfReadPointers(), 2, output.getArrayOfWritePointers(), 2, blockSize);
    }

    return output.getSample (0, blockSize - 1);
}
} // namespace

TEST_F (StandaloneTest, DeviceBlocksReachTheInnerCallbackNoLongerThanTheBufferSize)
{
    FakeDeviceInfo info;
    info.name = "Card";
    info.outputNames = { "Out 1", "Out 2", "Out 3" };
    FakeDevice device (info, "Fake");
    device.open (juce::BigInteger (3), juce::BigInteger (7), 48000.0, 256);

    RecordingCallback inner;
    CallbackMaxSizeEnforcer enforcer (inner);
    enforcer.audioDeviceAboutToStart (&device);

    juce::AudioBuffer<float> input (2, 1000), output (3, 1000);
    inner.inputBase = input.getReadPointer (0);
    inner.outputBase = output.getWritePointer (2);
    enforcer.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), 2, output.getArrayOfWritePointers(), 3, 1000, {});

    EXPECT_EQ (inner.lengths, (std::vector<int> { 256, 256, 256, 232 }));
    EXPECT_EQ (inner.inputOffsets, (std::vector<int> { 0, 256, 512, 768 }));
    EXPECT_EQ (inner.outputOffsets, (std::vector<int> { 0, 256, 512, 768 }));

    // A call passing fewer channels than the device started with is never read past.
    inner = {};
    inner.outputBase = output.getWritePointer (0);
    enforcer.audioDeviceIOCallbackWithContext (nullptr, 0, output.getArrayOfWritePointers(), 1, 100, {});
    EXPECT_EQ (inner.outputCounts, (std::vector<int> { 1 }));
    EXPECT_EQ (inner.inputCounts, (std::vector<int> { 0 }));

    // A device that reports a buffer size of 0 gets blocks of one sample, not an endless loop.
    device.setReportedBufferSize (0);
    enforcer.audioDeviceAboutToStart (&device);
    inner = {};
    enforcer.audioDeviceIOCallbackWithContext (nullptr, 0, output.getArrayOfWritePointers(), 2, 5, {});
    EXPECT_EQ (inner.lengths, (std::vector<int> (5, 1)));
}

TEST_F (StandaloneTest, FirstRunMutesTheInputAndOpensTheDefaultDevice)
{
    auto holder = makeHolder ({ fakeDevice ("Card A"), fakeDevice ("Card B") });

    EXPECT_TRUE (holder->isInputMuted());
    auto* device = fakeManager->currentFakeDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "Card A");
    EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
    EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 2);
    EXPECT_TRUE (device->isPlaying());
    EXPECT_EQ (holder->getProcessor()->getSampleRate(), device->getCurrentSampleRate());
    EXPECT_EQ (holder->getProcessor()->getBlockSize(), device->getCurrentBufferSizeSamples());
    EXPECT_EQ (holder->getProcessor()->wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    // Nothing chosen yet: the setup is written as empty text.
    holder = nullptr;
    EXPECT_EQ (settingsFile->getValue ("audioSetup"), "");
    EXPECT_EQ (settingsFile->getValue ("shouldMuteInput"), "1");
}

TEST_F (StandaloneTest, TheInputReachesTheProcessorOnlyWhenNotMuted)
{
    struct Case
    {
        const char* stored;
        bool muted;
    };

    for (const auto& c : { Case { nullptr, true }, Case { "1", true }, Case { "7", true }, Case { "0", false } })
    {
        if (c.stored != nullptr)
            settingsFile->setValue ("shouldMuteInput", c.stored);
        else
            settingsFile->removeValue ("shouldMuteInput");

        auto holder = makeHolder ({ fakeDevice ("Card") });
        EXPECT_EQ (holder->isInputMuted(), c.muted) << (c.stored != nullptr ? c.stored : "absent");

        // Not connected, the processor plays its input back after exactly its latency.
        auto& device = *fakeManager->currentFakeDevice();
        const auto latencySeconds = holder->getProcessor()->getLatencySamples() / device.getCurrentSampleRate();
        const auto last = playConstant (device, 0.5f, latencySeconds + 0.2);
        EXPECT_FLOAT_EQ (last, c.muted ? 0.0f : 0.5f) << (c.stored != nullptr ? c.stored : "absent");
    }
}

TEST_F (StandaloneTest, TheProcessorStateAndTheChosenDeviceSurviveARestart)
{
    const juce::String parameterId = "BM_LIM2_1:_Color_M/S_Link";
    {
        auto holder = makeHolder ({ fakeDevice ("Card A"), fakeDevice ("Card B") });
        auto* parameter = dynamic_cast<MainProcessor&> (*holder->getProcessor()).getParameterState().getParameter (parameterId);
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (1.0f);

        auto setup = fakeManager->getAudioDeviceSetup();
        setup.outputDeviceName = "Card B";
        ASSERT_EQ (fakeManager->setAudioDeviceSetup (setup, true), "");

        holder->savePluginState();
    }

    EXPECT_TRUE (settingsFile->getValue ("audioSetup").startsWith ("<DEVICESETUP"));
    ASSERT_TRUE (settingsFile->saveIfNeeded());

    // A new file object reads what was written, as the next start does.
    settingsFile = std::make_unique<AppSettingsFile> (userSettingsPath(), commonSettingsPath());
    auto holder = makeHolder ({ fakeDevice ("Card A"), fakeDevice ("Card B") });
    EXPECT_EQ (fakeManager->currentFakeDevice()->getName(), "Card B");
    EXPECT_EQ (dynamic_cast<MainProcessor&> (*holder->getProcessor()).getParameterState().getParameter (parameterId)->getValue(), 1.0f);
}

TEST_F (StandaloneTest, UnusableStoredStateAndSetupFallBackToDefaults)
{
    // What a processor holds: its state's type and every parameter's value.
    const auto stateOf = [] (TessivoxPluginHolder& holder)
    {
        auto& restored = dynamic_cast<MainProcessor&> (*holder.getProcessor());
        juce::StringArray values { restored.getParameterState().state.getType().toString() };

        for (auto* parameter : restored.getParameters())
            values.add (juce::String (parameter->getValue()));

        return values;
    };

    // A saved state with a parameter changed, in forms that must not be restored: under another
    // root, and older than the oldest accepted version.
    juce::StringArray initial;
    juce::String foreign, tooOld;
    {
        auto holder = makeHolder ({ fakeDevice ("Card A") });
        initial = stateOf (*holder);
        auto& changed = dynamic_cast<MainProcessor&> (*holder->getProcessor());
        changed.getParameterState().getParameter ("BM_LIM2_1:_Color_M/S_Link")->setValueNotifyingHost (1.0f);

        juce::MemoryBlock saved;
        changed.getStateInformation (saved);
        auto state = readXmlFromBinarySafely (saved.getData(), (int) saved.getSize());
        ASSERT_NE (state, nullptr);
        ASSERT_NE (state->getChildByName ("settings"), nullptr);

        const auto encoded = [] (const juce::XmlElement& xml)
        {
            juce::MemoryBlock blob;
            juce::AudioProcessor::copyXmlToBinary (xml, blob);
            return blob.toBase64Encoding();
        };

        state->setTagName ("Other");
        foreign = encoded (*state);
        state->setTagName ("Tessivox");
        state->getChildByName ("settings")->setAttribute ("version", MainProcessor::oldestAcceptedVersion - 1);
        tooOld = encoded (*state);
    }

    // Undecodable text, zero bytes, bytes that are no state, sizes the text cannot hold (the
    // toolkit's reader would allocate them whole), and the two forms above.
    for (const auto& stored : { juce::String ("no encoding"), juce::String ("0."), juce::String ("12.garbage!"),
                                juce::String ("-1.AAAA"), juce::String ("4000000000.AAAA"), foreign, tooOld })
    {
        settingsFile->setValue ("filterState", stored);
        auto holder = makeHolder ({ fakeDevice ("Card A") });
        EXPECT_EQ (stateOf (*holder), initial) << stored.substring (0, 24);
    }

    settingsFile->setValue ("audioSetup", "<NOTASETUP audioOutputDeviceName=\"Card B\"/>");
    auto holder = makeHolder ({ fakeDevice ("Card A"), fakeDevice ("Card B") });
    EXPECT_EQ (fakeManager->currentFakeDevice()->getName(), "Card A");

    // A device that cannot be opened: the program runs without one.
    FakeDeviceInfo broken;
    broken.name = "Broken";
    broken.openError = "device busy";
    holder = makeHolder ({ broken });
    EXPECT_EQ (fakeManager->getCurrentAudioDevice(), nullptr);
    EXPECT_NE (holder->getProcessor(), nullptr);
}
