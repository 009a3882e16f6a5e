#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The list of active source files of the SOURCE page. This version keeps no rows yet; it only
// clears the choice of a server file as audio source.
class SourceActiveFiles : public juce::Component
{
public:
    explicit SourceActiveFiles (Session& session);
    ~SourceActiveFiles() override;

    // No server file is the audio source any more: "selected_source" becomes 0 and every file
    // row is reset. [message thread]
    void clearSelectedSource();

    // True when a file row holds loaded audio.
    bool hasLoadedAudio() const noexcept { return false; }

private:
    Session& session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceActiveFiles)
};

// The SOURCE page: the audio source (the host's input or server files), the source files and
// their upload. This version holds the page's frame, the audio-source choice and the play
// length of server-file playback.
class SourceComp : public juce::Component,
                   private juce::ComboBox::Listener
{
public:
    enum AudioSource
    {
        daw = 1,
        serverFiles = 2
    };

    explicit SourceComp (Session& session);
    ~SourceComp() override;

    // The page's 250 ms update, driven by the editor. [message thread]
    void updateUpload();

    // In the standalone program, with a server file chosen and ready to play, starts its
    // playback and returns true; otherwise changes nothing and returns false. [message thread]
    bool hasSelectedSource();

    SourceActiveFiles& getActiveFiles() noexcept { return activeFiles; }
    juce::ComboBox& getAudioSourceBox() noexcept { return audioSourceBox; }
    bool isStandalone() const noexcept { return standalone; }

    juce::int64 getPlayLength() const noexcept { return playLength; }
    void setPlayLength (juce::int64 milliseconds) noexcept { playLength = milliseconds; }

    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    Session& session;
    SourceActiveFiles activeFiles;
    juce::Label audioSourceLabel;
    juce::ComboBox audioSourceBox;
    bool standalone = false;
    juce::int64 playLength = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceComp)
};
