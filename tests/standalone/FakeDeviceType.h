/*
 * Replaces the sound hardware below JUCE's device manager. makeFakeManager wraps device
 * descriptions in a type and the type in a manager; the manager hands its types over to JUCE,
 * which asks them for devices by name. A FakeDevice keeps its own copy of the description, must be
 * opened to take on channels, rate and block size, and passes blocks on between start and stop. No
 * thread is started here: callbacks run on the thread of the caller.
 */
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
// Describes one device. The defaults give a stereo device that opens without error, so a test sets
// just the fields it is about.
struct FakeDeviceInfo
{
    juce::String name;
    // The first rate is the one used when open() is asked for none, so the order matters.
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> bufferSizes { 256, 512 };
    juce::StringArray outputNames { "Out 1", "Out 2" };
    juce::StringArray inputNames { "In 1", "In 2" };
    juce::String openError;     // open() fails with this text when set
    int defaultBufferSize = 512;
};

inline FakeDeviceInfo fakeDevice (const juce::String& name)
{
    FakeDeviceInfo info;
    info.name = name;
    return info;
}

class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice (const FakeDeviceInfo& infoIn, const juce::String& deviceTypeName)
        : juce::AudioIODevice (infoIn.name, deviceTypeName), info (infoIn) {}

    // Closing also stops, so a callback still attached is told that the device has stopped before
    // the object goes away.
    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return info.outputNames; }
    juce::StringArray getInputChannelNames() override { return info.inputNames; }
    juce::Array<double> getAvailableSampleRates() override { return info.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return info.bufferSizes; }
    int getDefaultBufferSize() override { return info.defaultBufferSize; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int bufferSize) override
    {
        // A refused open returns before anything is changed: the device stays in the state it had.
        if (info.openError.isNotEmpty())
            return info.openError;

        activeInputs = inputs;
        // Drops requested channels the device does not have. With two input names a request of
        // 0b111 has highest bit 2, so three bits from bit 2 on are cleared and 0b011 remains. An
        // empty request has highest bit -1, which gives a length of 0.
        activeInputs.setRange (info.inputNames.size(), juce::jmax (0, activeInputs.getHighestBit() + 1), false);
        activeOutputs = outputs;
        activeOutputs.setRange (info.outputNames.size(), juce::jmax (0, activeOutputs.getHighestBit() + 1), false);
        // A rate or buffer size of 0 means no preference and selects the device's own default.
        currentRate = rate > 0 ? rate : info.rates.getFirst();
        currentBufferSize = bufferSize > 0 ? bufferSize : info.defaultBufferSize;
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    // The callback is prepared before it is stored, so process() cannot reach it unprepared. While
    // one callback is attached, a further start is ignored.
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
        // The pointer is cleared before the callback is told, so a repeated or nested stop() does
        // not notify it twice.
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
        // Without a callback the block is dropped and the outputs stay untouched. The counts are
        // not compared with the opened channels or the buffer size, so a test can pass blocks the
        // device never announced.
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples, {});
    }

    // Makes the device report another buffer size (as some drivers do between start and run).
    void setReportedBufferSize (int samples) { currentBufferSize = samples; }

private:
    FakeDeviceInfo info;
    juce::BigInteger activeInputs, activeOutputs;
    double currentRate = 48000.0;
    int currentBufferSize = 512;
    bool opened = false;
    // Not owned. A null pointer is also what isPlaying() reports as stopped.
    juce::AudioIODeviceCallback* callback = nullptr;
};

class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType (const juce::String& name, std::vector<FakeDeviceInfo> infosIn, bool separateInputsAndOutputs = true)
        : juce::AudioIODeviceType (name), infos (std::move (infosIn)), separate (separateInputsAndOutputs) {}

    // Nothing to scan: the list is fixed when the type is built.
    void scanForDevices() override {}

    // The input list leaves out devices without input channels, so an index belongs to one list
    // only. If the first of two devices has no inputs, the second is number 1 among the outputs
    // and number 0 among the inputs.
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;

        for (const auto& info : infos)
            if (! wantInputNames || ! info.inputNames.isEmpty())
                names.add (info.name);

        return names;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    // Finds the device by name within the chosen list, so names have to differ within a type; of
    // two equal ones the first is found.
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device != nullptr ? getDeviceNames (asInput).indexOf (device->getName()) : -1;
    }

    bool hasSeparateInputsAndOutputs() const override { return separate; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        // The output name wins when both are given, and the one device made for it serves inputs
        // and outputs alike.
        const auto name = outputName.isNotEmpty() ? outputName : inputName;

        // Taken by value on purpose: clearing the rates below must change this one device and not
        // the stored description.
        for (auto info : infos)
            if (info.name == name)
            {
                if (probesFindNoRates)
                    info.rates.clear();

                auto* device = new FakeDevice (info, getTypeName());
                lastCreated = device;
                return device;
            }

        return nullptr;
    }

    // Not owned: whoever asked for the device deletes it, and the pointer is valid only as long as
    // that device lives.
    FakeDevice* lastCreated = nullptr; // the newest device made (probes included)
    bool probesFindNoRates = false;    // devices made from now on report no rates, as a busy one does

private:
    std::vector<FakeDeviceInfo> infos;
    bool separate;
};

// A device manager offering only the given fake types.
class FakeDeviceManager : public juce::AudioDeviceManager
{
public:
    explicit FakeDeviceManager (std::vector<std::unique_ptr<FakeDeviceType>> typesIn) : types (std::move (typesIn)) {}

    // Ownership moves to JUCE's list and null pointers stay behind, so the types can be handed
    // over just once. A test that needs a type later gets it from the manager.
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& list) override
    {
        for (auto& type : types)
            list.add (type.release());
    }

    // Null when no device is open, which tests use to see that none was opened.
    FakeDevice* currentFakeDevice() { return dynamic_cast<FakeDevice*> (getCurrentAudioDevice()); }

private:
    std::vector<std::unique_ptr<FakeDeviceType>> types;
};

inline std::unique_ptr<FakeDeviceManager> makeFakeManager (std::vector<FakeDeviceInfo> infos, bool separate = true)
{
    std::vector<std::unique_ptr<FakeDeviceType>> types;
    types.push_back (std::make_unique<FakeDeviceType> ("Fake", std::move (infos), separate));
    return std::make_unique<FakeDeviceManager> (std::move (types));
}
} // namespace tessivox::test
