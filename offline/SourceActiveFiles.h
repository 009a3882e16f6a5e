#pragma once

#include "offline/FileDragAndDropBox.h"

#include <array>
#include <memory>

class PlayheadComp;

// The file list of the SOURCE page: sixteen channel rows, row i for input channel i of the studio
// rack. It hands the rows' files to the file store (uploaded, or loaded when already on the
// server), keeps the rows in step with the "Item" tree and with the channel count of the rack's
// first slot, selects the source file the user clicks, and tells the rack's first device which
// source feeds each of its inputs. [message thread]
class SourceActiveFiles : public juce::Component,
                          private juce::ActionListener
{
public:
    static constexpr int numRows = 16;
    static constexpr int rowX = 11, rowY = 10, rowWidth = 388, rowHeight = 25;
    static constexpr int buttonStrip = 70;   // the rows' buttons: clicks there select nothing
    static constexpr int recentMenuSize = 10;

    SourceActiveFiles (Session& session, WaveformComp& waveform, juce::ComboBox& audioSourceBox);
    ~SourceActiveFiles() override;

    // The page's 250 ms update.
    void refresh (PlayheadComp& playhead);

    // No server file is the source any more: "selected_source" 0, every row taken out.
    void clearSelectedSource();

    // Takes rows first .. first + count - 1 out of their channels.
    void unassignRows (int first, int count);

    void setServerMode (bool on) noexcept { serverMode = on; }
    bool isServerMode() const noexcept { return serverMode; }

    // True when a row below the active channel count holds a file.
    bool hasAssignedFiles();

    // Names the sources of the rack's first device: the rows' files, or the host's two channels.
    void publishChannelNames();

    void markForRebuild() noexcept { rebuildNeeded = true; }
    int getActiveChannels() const noexcept { return activeChannels; }
    FileDragAndDropBox& getRow (int index) { return *rows[(size_t) index]; }

    // The recent-files menu of a row: Items of "Source", newest first, only idle ones offered.
    juce::PopupMenu buildRecentMenu (int row);

    // The recent menu's choice for a row (an id of buildRecentMenu's last menu).
    void recentChosen (int row, int choice);

    // Handles a row's action text ("files added 3", "recent 3", "remove 3").
    void handleRowMessage (const juce::String& message);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    struct RecentEntry
    {
        juce::String key;
        int channels = 0;
    };

    class ChildClicks;

    void actionListenerCallback (const juce::String& message) override;
    void filesAdded (int row);
    void showRecentMenu (int row);
    void removeRow (int row);
    void selectAt (juce::Point<int> position);
    void selectServerFiles();

    bool rebuildNeeded = true;
    Session& session;
    WaveformComp& waveform;
    CFSDir& fileStore;
    juce::ComboBox& audioSourceBox;
    bool serverMode = false;
    bool assignedFiles = false;
    int activeChannels = 0;
    int selectedKey = 0;
    juce::ValueTree sourceDirectory, recorderDirectory;
    std::array<std::unique_ptr<FileDragAndDropBox>, numRows> rows;
    std::unique_ptr<ChildClicks> childClicks;
    std::vector<RecentEntry> recentEntries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceActiveFiles)
};
