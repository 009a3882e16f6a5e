#pragma once

#include "offline/FolderScanner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A file browser to choose files from: a box with the folder's path (the file system's roots and
// the folders visited are in its list, a typed path goes to the nearest folder that exists) and a
// button up to the parent; the folder's list of sub-folders and the files the filter passes, with
// size and date; and a read-only box naming the chosen files. Click, Shift-click and Ctrl-click
// choose files; a double-click or Return opens a sub-folder or hands a file to the listeners'
// fileDoubleClicked; Ctrl-H shows or hides hidden files. A folder is listed on a thread of its own
// with one scan and one sort, then shown whole; the list is read again when the owner refreshes
// it and when the program comes back to the front. Closing the browser never waits for a listing
// (a folder on a mount that hangs): the listing's thread ends by itself. [message thread]
class FolderBrowserComp : public juce::Component,
                          private juce::ListBoxModel,
                          private juce::AsyncUpdater,
                          private juce::Timer
{
public:
    // Starts in the folder, or the nearest one above it that exists (the home folder for none).
    // The filter (optional) must outlive the browser; it is used on the listing's thread, never
    // after the browser has gone. The lister (listFolder when none) runs on that thread.
    FolderBrowserComp (const juce::File& initialFolder, const juce::FileFilter* filter, FolderLister lister = {});
    ~FolderBrowserComp() override;

    void addListener (juce::FileBrowserListener* listener) { listeners.add (listener); }
    void removeListener (juce::FileBrowserListener* listener) { listeners.remove (listener); }

    // Lists another folder, emptying the list until it is read.
    void setRoot (const juce::File& folder);
    const juce::File& getRoot() const noexcept { return root; }
    // Lists the parent folder; nothing at the top of the file system.
    void goUp();

    // Reads the folder again; the list and its choice stay as they are until the new list is
    // there, where the same names stay chosen.
    void refresh();

    // True from a request to list a folder until its list is shown.
    bool isLoading() const noexcept { return loading; }

    void setShowsHiddenFiles (bool shouldShow);
    bool showsHiddenFiles() const noexcept { return includeHidden; }

    // The chosen files (folders are never chosen), in the list's order.
    int getNumSelectedFiles() const noexcept { return chosen.size(); }
    juce::File getSelectedFile (int index) const { return chosen[index]; }
    void deselectAllFiles();

    // The list as shown.
    int getNumEntries() const noexcept { return (int) entries.size(); }
    juce::File getEntryFile (int row) const;
    juce::ListBox& getList() noexcept { return list; }
    juce::ComboBox& getPathBox() noexcept { return pathBox; }
    juce::Button* getGoUpButton() const noexcept { return goUpButton.get(); }
    juce::TextEditor& getFilenameBox() noexcept { return filenameBox; }

    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void lookAndFeelChanged() override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::String getNameForRow (int row) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

    void handleAsyncUpdate() override;
    void timerCallback() override;

    bool canGoUp() const;
    void requestListing();
    void open (int row);
    void updateChosen();
    void resetPathBox();
    void goToTypedPath();

    const juce::FileFilter* const filter;
    juce::File root;
    bool includeHidden = false, loading = false, wasProcessActive = true;
    int generation = 0;
    std::vector<FolderEntry> entries;
    juce::Array<juce::File> chosen;
    juce::ListenerList<juce::FileBrowserListener> listeners;

    juce::ComboBox pathBox { "path" };
    std::unique_ptr<juce::Button> goUpButton;
    juce::ListBox list;
    juce::TextEditor filenameBox;
    juce::Label fileLabel { "f", "file:" };
    std::unique_ptr<FolderScanner> scanner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderBrowserComp)
};
