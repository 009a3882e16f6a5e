#include "offline/SourceComp.h"

#include "core/MainProcessor.h"
#include "editor/FileStoreView.h"

SourceActiveFiles::SourceActiveFiles (Session& s)
    : session (s)
{
}

SourceActiveFiles::~SourceActiveFiles() = default;

void SourceActiveFiles::clearSelectedSource()
{
    auto source = filestoreview::getSourceDir (session.getCFSDir());

    if (source.isValid())
        source.setProperty ("selected_source", 0, nullptr);

    repaint();
}

//==============================================================================
SourceComp::SourceComp (Session& s)
    : session (s), activeFiles (s)
{
    standalone = juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;

    audioSourceLabel.setText ("Audio Source:", juce::dontSendNotification);
    audioSourceLabel.attachToComponent (&audioSourceBox, true);
    audioSourceBox.addItem ("DAW", daw);
    audioSourceBox.addItem ("Server Files", serverFiles);
    audioSourceBox.setSelectedId (session.getUiState().getIntAttribute ("audio_source", daw), juce::dontSendNotification);
    audioSourceBox.addListener (this);
    addAndMakeVisible (audioSourceBox);
    addAndMakeVisible (activeFiles);

    setSize (1230, 670);
}

SourceComp::~SourceComp()
{
    audioSourceBox.removeListener (this);
}

void SourceComp::updateUpload()
{
}

bool SourceComp::hasSelectedSource()
{
    auto& dir = session.getCFSDir();
    const auto key = filestoreview::getSelectedSourceKey (dir);

    if (! standalone || key.getIntValue() < 1 || audioSourceBox.getSelectedId() != serverFiles
        || ! activeFiles.hasLoadedAudio())
        return false;

    playLength = filestoreview::getItemLengthMs (dir, key);
    session.reset (true);
    session.setStandalonePlaying (! session.isStandalonePlaying());
    return true;
}

void SourceComp::resized()
{
    audioSourceBox.setBounds (130, 20, 160, 25);
    activeFiles.setBounds (20, 60, getWidth() - 40, getHeight() - 80);
}

void SourceComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &audioSourceBox)
        return;

    auto& state = session.getUiState();
    const int chosen = audioSourceBox.getSelectedId();

    if (chosen == state.getIntAttribute ("audio_source", daw))
        return;

    session.reset (true);
    state.setAttribute ("audio_source", chosen);
}
