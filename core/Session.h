#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/AudioParameter.h"

class MainProcessor;

class Session : public AudioParameter
{
public:
    Session (MainProcessor&, juce::AudioProcessorValueTreeState&);
    ~Session();

    void setRateAndBlock (double, int) {}
    void setNumChannels (int, int) {}
    void reset (bool) {}
    void processBlock (juce::AudioBuffer<float>&, bool) {}
    bool isConnected() const { return false; }
};
