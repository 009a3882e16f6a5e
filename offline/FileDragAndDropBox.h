#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class CFSDir;
class Session;
class WaveformComp;

// One channel row of the SOURCE page's file list: row i stands for input channel i of the studio
// rack. It takes WAV and AIFF files by drag and drop or through a file chooser, offers the recent
// server files, removes its file from the channel, renames it, and shows the file's upload or load
// progress. It tells the list what the user did by action texts ("files added 3", "recent 3",
// "remove 3"). [message thread]
class FileDragAndDropBox : public juce::Component,
                           public juce::ActionBroadcaster,
                           public juce::FileDragAndDropTarget,
                           private juce::Button::Listener,
                           private juce::Label::Listener
{
public:
    static constexpr int longestShownName = 23;   // a busy file's longer name is cut with "..."
    static constexpr const char* placeholder = "<drag files here>";
    static constexpr const char* waitingText = "Waiting for playback...";

    FileDragAndDropBox (int index, Session& session);
    ~FileDragAndDropBox() override;

    int getIndex() const noexcept { return index; }

    // Binds an Item (possibly none) and shows it from scratch.
    void setItem (const juce::ValueTree& item);
    const juce::ValueTree& getItem() const noexcept { return item; }

    // Shows the Item's state and progress when either changed since the last call.
    void refresh();

    // Selected when the row holds the Item with this key; a selected row hands it to the view.
    void setSelected (int selectedKey, WaveformComp& waveform);
    bool isSelected() const noexcept { return selected; }

    void setChannelLabel (bool active);

    // Takes the row's file out of its server channels.
    void unassign();

    int getKey() const;
    int getChannels() const;
    juce::String getSourceName() const;

    // The files dropped or chosen that the list has not taken yet; the list empties it.
    juce::StringArray& getPendingFiles() noexcept { return pendingFiles; }

    // What the file chooser's completion does with the chosen files.
    void onFilesChosen (const juce::Array<juce::File>& files);

    // The Rename menu's choice: opens the name's editor.
    void startRename() { fileLabel.showEditor(); }

    juce::Label& getFileLabel() noexcept { return fileLabel; }
    juce::Label& getChannelLabel() noexcept { return channelLabel; }
    juce::Label& getStateLabel() noexcept { return stateLabel; }
    juce::Button& getBrowseButton() noexcept { return browseButton; }
    juce::Button& getRecentButton() noexcept { return recentButton; }
    juce::Button& getRemoveButton() noexcept { return removeButton; }
    juce::ProgressBar& getProgressBar() noexcept { return progressBar; }
    juce::FileChooser* getFileChooser() const noexcept { return fileChooser.get(); }
    double getProgress() const noexcept { return progress; }

    // FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    void openFileChooser();
    void sendToList (const char* what);

    Session& session;
    CFSDir& fileStore;
    const int index;
    bool selected = false;
    double progress = 0.0;
    juce::String lastState { "new" };

    juce::Label channelLabel, fileLabel, stateLabel;
    juce::TextButton browseButton { "..." };
    juce::ImageButton recentButton;
    juce::TextButton removeButton { "x" };
    juce::ProgressBar progressBar { progress };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::StringArray pendingFiles;
    juce::ValueTree item;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileDragAndDropBox)
};
