/*
 * Cuts device blocks into pieces for a wrapped callback. The start call fixes the longest piece
 * and sizes the two pointer lists, and the block call refills those lists for each piece. A start
 * has to come first, since with empty lists no channel is handed on.
 */
#include "standalone/CallbackMaxSizeEnforcer.h"

void CallbackMaxSizeEnforcer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // A device reporting no buffer size still gets blocks of at least one sample through, never
    // an endless loop of empty ones.
    maximumBlockSize = juce::jmax (1, device->getCurrentBufferSizeSamples());
    inputPointers.assign ((size_t) device->getActiveInputChannels().countNumberOfSetBits(), nullptr);
    outputPointers.assign ((size_t) device->getActiveOutputChannels().countNumberOfSetBits(), nullptr);
    // The limit and the lists are in place before the inner callback learns of the device.
    inner.audioDeviceAboutToStart (device);
}

void CallbackMaxSizeEnforcer::audioDeviceStopped()
{
    inner.audioDeviceStopped();
}

void CallbackMaxSizeEnforcer::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                                int numInputChannels,
                                                                float* const* outputChannelData,
                                                                int numOutputChannels,
                                                                int numSamples,
                                                                const juce::AudioIODeviceCallbackContext& context)
{
    // Never read past the arrays this call passed, nor past the lists sized at start.
    const auto numInputs = juce::jmin (numInputChannels, (int) inputPointers.size());
    const auto numOutputs = juce::jmin (numOutputChannels, (int) outputPointers.size());
    // Before a start the limit is 0, which would make the pieces empty and the loop endless.
    const auto maximum = juce::jmax (1, maximumBlockSize);

    for (int position = 0; position < numSamples;)
    {
        // With a limit of 512, a block of 1200 samples goes on as 512, 512 and 176.
        const auto length = juce::jmin (maximum, numSamples - position);

        // A null channel stays null; adding the offset would give a pointer that passes a null
        // check.
        for (int i = 0; i < numInputs; ++i)
            inputPointers[(size_t) i] = inputChannelData[i] != nullptr ? inputChannelData[i] + position : nullptr;

        for (int i = 0; i < numOutputs; ++i)
            outputPointers[(size_t) i] = outputChannelData[i] != nullptr ? outputChannelData[i] + position : nullptr;

        inner.audioDeviceIOCallbackWithContext (inputPointers.data(), numInputs,
                                                outputPointers.data(), numOutputs,
                                                length, context);
        position += length;
    }
}
