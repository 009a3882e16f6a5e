#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// One entry of a folder's listing.
struct FolderEntry
{
    juce::String name;
    juce::int64 size = 0;
    juce::Time modified;
    bool isDirectory = false;
};

// Lists a folder in one pass: its sub-folders and the files the filter passes (every file without
// a filter), hidden ones left out unless asked for; then sorts the list once by name in natural
// order ("take2" before "take10", case ignored), names that differ only in case by their exact
// text. Stops early with what it has when `shouldStop` answers true. [any thread]
std::vector<FolderEntry> listFolder (const juce::File& folder, const juce::FileFilter* filter, bool includeHidden,
                                     const std::function<bool()>& shouldStop = nullptr);

// What lists a folder for the browser: listFolder, or a stand-in that a test controls.
using FolderLister = std::function<std::vector<FolderEntry> (const juce::File&, const juce::FileFilter*, bool,
                                                              const std::function<bool()>&)>;

// The thread that lists folders for one browser: the newest request wins, an older scan stops
// at its next entry, and a finished listing is announced through `whenDone` and then taken.
//
// A listing can hang for as long as the file system does (a mount that no longer answers), so
// the scanner never waits for a listing: when it goes, the thread is left to end by itself at
// its next step, with the state it shares, reaching neither the owner nor its filter again.
// Such a thread can outlive the plug-in's library when the host unloads it meanwhile; the thread
// keeps the library loaded until it has ended (see FolderScanner.cpp).
class FolderScanner
{
public:
    struct Listing
    {
        int generation = 0;
        std::vector<FolderEntry> entries;
    };

    // The filter (optional) must outlive the scanner; it is used on the scan thread, never after
    // the scanner has gone. `whenDone` is called on the scan thread when a listing is there to
    // take, never after the scanner has gone. The lister runs on the scan thread.
    FolderScanner (const juce::FileFilter* filter, std::function<void()> whenDone, FolderLister lister);
    // [message thread]
    ~FolderScanner();

    // Lists the folder, in place of any listing asked for before. [message thread]
    void request (const juce::File& folder, bool includeHidden, int generation);

    // The listing that finished since the last call, if any. [message thread]
    std::optional<Listing> take();

    // Called inside `request` once the request is stored and before the scan thread is woken,
    // so that a test can let the thread run at that point; none outside tests. [message thread]
    static void setRequestHookForTests (std::function<void()> hook);

private:
    struct Shared;

    // [Folder scan thread]
    static void run (Shared& state);

    std::shared_ptr<Shared> shared;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (FolderScanner)
};
