#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

// The audio callback that the device manager calls: it hands each device block on to the inner
// callback in pieces no longer than the device's buffer size, with the channel pointers advanced
// by the samples already passed, so the processor is never called with more samples than it was
// prepared for. The pointer lists are sized when the device starts; the audio path allocates
// nothing.
class CallbackMaxSizeEnforcer : public juce::AudioIODeviceCallback
{
public:
    explicit CallbackMaxSizeEnforcer (juce::AudioIODeviceCallback& innerCallback) : inner (innerCallback) {}

    // [message thread, while no block runs]
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;

    // [audio thread]
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

private:
    juce::AudioIODeviceCallback& inner;
    int maximumBlockSize = 0;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CallbackMaxSizeEnforcer)
};
