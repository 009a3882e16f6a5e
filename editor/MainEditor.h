#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainProcessor;
class Session;

// The plug-in's window. For now it only shows the product name at the window's full size;
// the pages are added on top of it.
class MainEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int defaultWidth = 1330;
    static constexpr int defaultHeight = 900;

    MainEditor (MainProcessor& processor, Session& session);
    ~MainEditor() override = default;

    void paint (juce::Graphics& g) override;

private:
    Session& session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainEditor)
};
