#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tessivox::test
{
// Lets the message thread deliver what the plug-in and the host queued (latency changes reach a
// VST3 host this way).
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Loads the built plug-in of one format ("VST3" or "VST") through JUCE's hosting classes, as a
// host would, prepared for stereo at the given rate.
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltPlugin (const juce::String& format,
                                                                   double sampleRate = 48000.0,
                                                                   int blockSize = 512)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    const juce::String path = format == "VST3" ? TESSIVOX_VST3_PATH : TESSIVOX_VST2_PATH;

    for (int i = 0; i < formats.getNumFormats(); ++i)
    {
        auto* pluginFormat = formats.getFormat (i);

        if (pluginFormat->getName() != format)
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        pluginFormat->findAllTypesForFile (found, path);

        if (found.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

        if (instance != nullptr)
        {
            instance->prepareToPlay (sampleRate, blockSize);
            pumpMessages (100);
        }

        return instance;
    }

    return nullptr;
}
} // namespace tessivox::test
