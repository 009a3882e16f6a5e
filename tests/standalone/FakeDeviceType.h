#pragma once

// A device type that models every case the standalone's selector and holder meet, without a
// sound card: named devices with their own rates, buffer sizes and channel names, types with or
// without separate inputs and outputs, devices that refuse to open. A test drives the audio
// callback itself with process(), standing in for the device's audio thread.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>
#include <vector>

namespace tessivox::test
{
struct FakeDeviceSpec
{
    juce::String name;
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> bufferSizes { 256, 512 };
    juce::StringArray outputNames { "Out 1", "Out 2" };
    juce::StringArray inputNames { "In 1", "In 2" };
    juce::String openError;     // open() fails with this text when set
    int defaultBufferSize = 512;
};

inline FakeDeviceSpec fakeDevice (const juce::String& name)
{
    FakeDeviceSpec spec;
    spec.name = name;
    return spec;
}

class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice (const FakeDeviceSpec& specIn, const juce::String& deviceTypeName)
        : juce::AudioIODevice (specIn.name, deviceTypeName), spec (specIn) {}

    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return spec.outputNames; }
    juce::StringArray getInputChannelNames() override { return spec.inputNames; }
    juce::Array<double> getAvailableSampleRates() override { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.bufferSizes; }
    int getDefaultBufferSize() override { return spec.defaultBufferSize; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int bufferSize) override
    {
        if (spec.openError.isNotEmpty())
            return spec.openError;

        activeInputs = inputs;
        activeInputs.setRange (spec.inputNames.size(), juce::jmax (0, activeInputs.getHighestBit() + 1), false);
        activeOutputs = outputs;
        activeOutputs.setRange (spec.outputNames.size(), juce::jmax (0, activeOutputs.getHighestBit() + 1), false);
        currentRate = rate > 0 ? rate : spec.rates.getFirst();
        currentBufferSize = bufferSize > 0 ? bufferSize : spec.defaultBufferSize;
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (newCallback != nullptr && callback == nullptr)
        {
            newCallback->audioDeviceAboutToStart (this);
            callback = newCallback;
        }
    }

    void stop() override
    {
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return currentBufferSize; }
    double getCurrentSampleRate() override { return currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // Hands one device block to the callback, as the device's audio thread would.
    void process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numSamples)
    {
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, {});
    }

    // Makes the device report another buffer size (as some drivers do between start and run).
    void setReportedBufferSize (int samples) { currentBufferSize = samples; }

private:
    FakeDeviceSpec spec;
    juce::BigInteger activeInputs, activeOutputs;
    double currentRate = 48000.0;
    int currentBufferSize = 512;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType (const juce::String& name, std::vector<FakeDeviceSpec> specsIn, bool separateInputsAndOutputs = true)
        : juce::AudioIODeviceType (name), specs (std::move (specsIn)), separate (separateInputsAndOutputs) {}

    void scanForDevices() override {}

    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;

        for (const auto& spec : specs)
            if (! wantInputNames || ! spec.inputNames.isEmpty())
                names.add (spec.name);

        return names;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr ? getDeviceNames (asInput).indexOf (device->getName()) : -1;
    }

    bool hasSeparateInputsAndOutputs() const override { return separate; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto name = outputName.isNotEmpty() ? outputName : inputName;

        for (auto spec : specs)
            if (spec.name == name)
            {
                if (probesFindNoRates)
                    spec.rates.clear();

                auto* device = new FakeDevice (spec, getTypeName());
                lastCreated = device;
                return device;
            }

        return nullptr;
    }

    FakeDevice* lastCreated = nullptr; // the newest device made (probes included)
    bool probesFindNoRates = false;    // devices made from now on report no rates, as a busy one does

private:
    std::vector<FakeDeviceSpec> specs;
    bool separate;
};

// A device manager offering only the given fake types.
class FakeDeviceManager : public juce::AudioDeviceManager
{
public:
    explicit FakeDeviceManager (std::vector<std::unique_ptr<FakeDeviceType>> typesIn) : types (std::move (typesIn)) {}

    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& list) override
    {
        for (auto& type : types)
            list.add (type.release());
    }

    FakeDevice* currentFakeDevice() { return dynamic_cast<FakeDevice*> (getCurrentAudioDevice()); }

private:
    std::vector<std::unique_ptr<FakeDeviceType>> types;
};

inline std::unique_ptr<FakeDeviceManager> makeFakeManager (std::vector<FakeDeviceSpec> specs, bool separate = true)
{
    std::vector<std::unique_ptr<FakeDeviceType>> types;
    types.push_back (std::make_unique<FakeDeviceType> ("Fake", std::move (specs), separate));
    return std::make_unique<FakeDeviceManager> (std::move (types));
}
} // namespace tessivox::test
