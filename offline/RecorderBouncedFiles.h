#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class CFSDir;
class Session;
class WaveformComp;

// One bounced file of the BOUNCE page: its name, its state while it is bounced, downloaded or
// queued, and a progress bar. The user selects it (its waveform is shown), renames it on the
// server, deletes it (or cancels its bounce or download) and downloads it as a WAV file into the
// download folder. It tells the list by action texts ("selected 2", "remove 2", "download 2").
// [message thread]
class BounceFileBox : public juce::Component,
                      public juce::ActionBroadcaster,
                      private juce::Label::Listener,
                      private juce::Button::Listener
{
public:
    static constexpr int longestShownName = 23;

    BounceFileBox (int index, const juce::ValueTree& item, Session& session);
    ~BounceFileBox() override;

    // Shows the Item's current name, state and progress.
    void refresh();

    // Highlights the row when it holds the selected Item, and feeds the waveform view.
    void setSelectedKey (int selectedKey, WaveformComp& waveform);

    int getKey() const;
    int getIndex() const noexcept { return index; }
    const juce::ValueTree& getItem() const noexcept { return item; }
    bool isWaveformRequested() const noexcept { return waveformRequested; }
    double getProgress() const noexcept { return progress; }

    // The file the download button writes: the Item's own safe name in the download folder.
    juce::File getDownloadTarget() const;

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getStateLabel() noexcept { return stateLabel; }
    juce::Button& getDeleteButton() noexcept { return deleteButton; }
    juce::Button& getDownloadButton() noexcept { return downloadButton; }
    juce::ProgressBar& getProgressBar() noexcept { return progressBar; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void labelTextChanged (juce::Label*) override;
    void buttonClicked (juce::Button*) override;
    juce::String getFileName() const;
    void download();

    Session& session;
    CFSDir& fileStore;
    const int index;
    bool waveformRequested = false;
    juce::ValueTree item;
    double progress = 0.0;

    juce::Label nameLabel, stateLabel;
    juce::TextButton deleteButton { "x" };
    juce::ImageButton downloadButton;
    juce::ProgressBar progressBar { progress };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BounceFileBox)
};

// The list of bounced files: one row per Item of the "Recorder" directory, in tree order. The
// BOUNCE page refreshes it every 250 ms; the rows are rebuilt when the directory is replaced or
// gains or loses an Item. [message thread]
class RecorderBouncedFiles : public juce::Component,
                             private juce::ActionListener
{
public:
    static constexpr int rowX = 15, rowY = 10, rowWidth = 395, rowHeight = 25;

    RecorderBouncedFiles (Session& session, WaveformComp& waveform);
    ~RecorderBouncedFiles() override;

    void refresh();

    int getNumRows() const noexcept { return (int) rows.size(); }
    BounceFileBox& getRow (int index) { return *rows[(size_t) index]; }

    // Handles a row's action text.
    void handleRowMessage (const juce::String& message);

    // Told the file name of every download a row starts.
    std::function<void (const juce::String&)> onDownloadStarted;

private:
    void actionListenerCallback (const juce::String& message) override { handleRowMessage (message); }
    void rebuild();

    int selectedKey = 0;
    Session& session;
    CFSDir& fileStore;
    juce::ValueTree recorderDirectory;
    std::vector<std::unique_ptr<BounceFileBox>> rows;
    WaveformComp& waveform;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecorderBouncedFiles)
};
