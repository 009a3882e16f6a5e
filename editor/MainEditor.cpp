#include "editor/MainEditor.h"

#include "core/MainProcessor.h"

MainEditor::MainEditor (MainProcessor& owner, Session& s)
    : juce::AudioProcessorEditor (owner), session (s)
{
    setSize (defaultWidth, defaultHeight);
}

void MainEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1c1e));
    g.setColour (juce::Colours::white);
    g.setFont (28.0f);
    g.drawText ("Tessivox", getLocalBounds(), juce::Justification::centred);
}
