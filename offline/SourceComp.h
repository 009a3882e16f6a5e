#pragma once

#include "offline/OfflineHost.h"
#include "offline/PlayheadComp.h"
#include "offline/SourceActiveFiles.h"
#include "offline/WaveformComp.h"

// The SOURCE page: where the audio that runs through the studio rack comes from, the host's live
// audio ("DAW") or files in the file store on the studio server ("Server Files"). From it the user
// uploads a stretch of the host's playback, imports an earlier bounce as a source, clears the
// source files, and chooses whether source files stay on the server and whether server-file
// playback follows the host's transport. It holds the sixteen channel rows, the waveform and the
// playhead of the selected file and the upload-from-DAW prompt. The standalone program has no host
// transport: it always plays server files. [message thread]
class SourceComp : public juce::Component,
                   private juce::ActionListener,
                   private juce::Button::Listener,
                   private juce::ComboBox::Listener
{
public:
    enum AudioSource
    {
        daw = 1,
        serverFiles = 2
    };

    static constexpr int pageWidth = 923, pageHeight = 660;
    static constexpr int importMenuSize = 10;

    SourceComp (Session& session, OfflineHost host);
    ~SourceComp() override;

    // The page's 250 ms update, driven by the editor.
    void updateUpload();

    // The standalone program's play button: with a server file chosen and ready to play, starts
    // its playback and returns true; otherwise changes nothing and returns false.
    bool hasSelectedSource();

    // The play button's stop: resets the audio path and toggles the standalone program's transport;
    // returns the new play state.
    bool toggleServerPlayback();

    // No server file is the source any more; outside the standalone program "DAW" is selected.
    void clearSource();

    // The Import menu: the first bounces of "Recorder" in tree order; and its choice.
    juce::PopupMenu buildImportMenu();
    void importChosen (int choice);

    bool isStandalone() const noexcept { return host.standalone; }
    SourceActiveFiles& getActiveFiles() noexcept { return activeFiles; }
    juce::ComboBox& getAudioSourceBox() noexcept { return audioSourceBox; }
    juce::Button& getUploadButton() noexcept { return uploadButton; }
    juce::Button& getImportButton() noexcept { return importButton; }
    juce::Button& getClearButton() noexcept { return clearButton; }
    juce::ToggleButton& getCacheOption() noexcept { return cacheOption; }
    juce::ToggleButton& getSyncOption() noexcept { return syncOption; }
    WaveformComp& getWaveform() noexcept { return waveform; }
    PlayheadComp& getPlayhead() noexcept { return playhead; }
    // The upload prompt, made the first time it is shown; null until then.
    juce::AlertWindow* getUploadPrompt() const noexcept { return uploadPrompt.get(); }
    const juce::String& getUploadPromptMessage() const noexcept { return promptMessage; }
    juce::Point<int> getOrigin() const noexcept { return origin; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void onUploadPromptClosed (int result);
    void sendCacheCommand();
    juce::AlertWindow& promptWindow();
    bool isPromptModal() const;
    void hidePrompt();
    void setPromptMessage (const juce::String& text);
    void showImportMenu();

    struct ImportEntry
    {
        juce::String key;
        int channels = 0;
    };

    Session& session;
    CFSDir& fileStore;
    const OfflineHost host;
    juce::Image background;
    juce::Point<int> origin;
    juce::ValueTree sourceDirectory;

    juce::Label audioSourceLabel { {}, "Audio Source:" };
    juce::ComboBox audioSourceBox;
    juce::Label uploadLabel { {}, "Upload From DAW:" };
    juce::TextButton uploadButton { "Upload Audio..." };
    juce::Label importLabel { {}, "Import from bounces:" };
    juce::TextButton importButton { "Import..." };
    WaveformComp waveform;
    PlayheadComp playhead;
    SourceActiveFiles activeFiles;
    juce::Label serverFilesLabel { {}, "Server Files:" };
    juce::ToggleButton cacheOption { " Cache source files on server" };
    juce::ToggleButton syncOption { " Sync server file playback to DAW" };
    juce::TextButton clearButton { "Clear" };
    // An alert window goes on the desktop as it is built: building the page must open no window
    // of its own, so the prompt is made when an upload first needs it.
    std::unique_ptr<juce::AlertWindow> uploadPrompt;
    juce::String promptMessage;
    juce::String promptedCaptureKey;   // the capture the upload prompt is shown for
    std::vector<ImportEntry> importEntries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceComp)
};
