// The batch dialog's file browser on real folders: its listing against the toolkit's own
// directory list (order and filters), and the browser's navigation and choices.

#include "offline/FolderBrowserComp.h"
#include "offline/FolderScanner.h"
#include "tests/filestore/SourceKinds.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace tessivox::test;

namespace
{
const juce::WildcardFileFilter audioFiles { "*.wav;*.aif", {}, "Wav/AIFF AudioFiles" };

// A folder of files and sub-folders whose names try the natural order, case and the filter.
void fillFolder (const juce::File& folder)
{
    for (auto* name : { "take10.wav", "take2.wav", "Take3.WAV", "take1.aif", "mix.AIF", "notes.txt", "song.aiff",
                        "archive.wav.bak", ".hidden.wav", "a b.wav", "z-last.aif", "Take 4 final.wav", "x9y10.wav",
                        "x9y9.aif", "\xc3\xa9t\xc3\xa9.wav" })
        ASSERT_TRUE (folder.getChildFile (juce::CharPointer_UTF8 (name)).replaceWithText ("-"));

    for (auto* name : { "sub", "Beats", ".cache", "takes.wav" })
        ASSERT_TRUE (folder.getChildFile (name).createDirectory());
}

// What the toolkit's list showed in the browser: every sub-folder, the files the filter passes.
juce::StringArray toolkitListing (const juce::File& folder, bool includeHidden)
{
    struct BrowserFilter : juce::FileFilter
    {
        BrowserFilter() : juce::FileFilter ({}) {}
        bool isFileSuitable (const juce::File& file) const override { return audioFiles.isFileSuitable (file); }
        bool isDirectorySuitable (const juce::File&) const override { return true; }
    } filter;

    juce::TimeSliceThread thread ("toolkit list");
    thread.startThread();
    juce::DirectoryContentsList list (&filter, thread);
    list.setIgnoresHiddenFiles (! includeHidden);
    list.setDirectory (folder, true, true);
    EXPECT_TRUE (pumpUntil ([&] { return ! list.isStillLoading(); }));

    juce::StringArray names;

    for (int i = 0; i < list.getNumFiles(); ++i)
        names.add (list.getFile (i).getFileName());

    return names;
}

juce::StringArray names (const std::vector<FolderEntry>& entries)
{
    juce::StringArray result;

    for (const auto& entry : entries)
        result.add (entry.name);

    return result;
}

juce::StringArray shownNames (const FolderBrowserComp& browser)
{
    juce::StringArray result;

    for (int row = 0; row < browser.getNumEntries(); ++row)
        result.add (browser.getEntryFile (row).getFileName());

    return result;
}

bool waitForListing (const FolderBrowserComp& browser)
{
    return pumpUntil ([&] { return ! browser.isLoading(); });
}

int rowOf (const FolderBrowserComp& browser, const juce::String& name)
{
    return shownNames (browser).indexOf (name);
}

void doubleClickRow (FolderBrowserComp& browser, int row)
{
    auto& list = browser.getList();
    auto* rowComponent = list.getComponentAt (list.getRowPosition (row, true).getCentre());
    ASSERT_NE (rowComponent, nullptr);
    ASSERT_EQ (list.getRowNumberOfComponent (rowComponent), row);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at (40.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    rowComponent->mouseDoubleClick ({ source, at, juce::ModifierKeys::leftButtonModifier,
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, rowComponent,
                                      rowComponent, now, at, now, 2, false });
}

struct Recorder : juce::FileBrowserListener
{
    void selectionChanged() override { ++selections; }
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override { opened.add (file); }
    void browserRootChanged (const juce::File& folder) override { roots.add (folder); }

    int selections = 0;
    juce::Array<juce::File> opened, roots;
};
} // namespace

TEST (FolderBrowserTest, ListsInTheOrderAndWithTheFiltersOfTheToolkitsList)
{
    TempFolder folder;
    fillFolder (folder.getFolder());

    for (const bool includeHidden : { false, true })
    {
        SCOPED_TRACE (includeHidden ? "hidden shown" : "hidden left out");
        const auto expected = toolkitListing (folder.getFolder(), includeHidden);
        ASSERT_EQ (expected.size(), includeHidden ? 16 : 14);
        EXPECT_EQ (names (listFolder (folder.getFolder(), &audioFiles, includeHidden)), expected);
    }

    // Names the natural order cannot tell apart keep one order, by their exact text.
    for (auto* name : { "kick.wav", "Kick.wav" })
        ASSERT_TRUE (folder.getFolder().getChildFile (name).replaceWithText ("-"));

    const auto listed = names (listFolder (folder.getFolder(), &audioFiles, false));
    EXPECT_EQ (listed.indexOf ("Kick.wav") + 1, listed.indexOf ("kick.wav"));
    EXPECT_TRUE (listFolder (folder / "missing", &audioFiles, false).empty());
}

// A source that is no plain file is listed as a file, so that choosing it is refused with the user
// told; only a folder (or a link to one) opens as a folder.
TEST (FolderBrowserTest, SourcesOfEveryKindAreListedAsFilesAndOnlyFoldersAsFolders)
{
    TempFolder folder;
    const sourcekinds::Sources sources (folder.getFolder());

    if (sources.unmadeReason().isNotEmpty())
        GTEST_SKIP() << sources.unmadeReason();

    const auto listed = listFolder (folder.getFolder(), &audioFiles, false);

    for (const auto& source : sources.get())
    {
        SCOPED_TRACE (source.kind);
        const auto entry = std::find_if (listed.begin(), listed.end(), [&] (const FolderEntry& e) { return e.name == source.file.getFileName(); });
        ASSERT_NE (entry, listed.end());
        EXPECT_EQ (entry->isDirectory, juce::String (source.kind) == "link to a folder");
    }
}

TEST (FolderBrowserTest, OpensFoldersGoesUpAndHandsWhatWasChosen)
{
    TempFolder folder;
    const auto sub = folder / "sub";
    ASSERT_TRUE (sub.createDirectory());

    for (auto* name : { "a.wav", "b.wav", "c.aif", "notes.txt", ".hidden.wav" })
        ASSERT_TRUE (folder.getFolder().getChildFile (name).replaceWithText ("-"));

    ASSERT_TRUE (sub.getChildFile ("inner.wav").replaceWithText ("-"));

    FolderBrowserComp browser (folder.getFolder(), &audioFiles);
    browser.setSize (570, 285);
    Recorder recorder;
    browser.addListener (&recorder);
    ASSERT_TRUE (waitForListing (browser));
    ASSERT_EQ (shownNames (browser), juce::StringArray ({ "a.wav", "b.wav", "c.aif", "sub" }));

    // A double-click on a folder lists it; Return on a file hands it over.
    doubleClickRow (browser, rowOf (browser, "sub"));
    EXPECT_EQ (browser.getRoot(), sub);
    EXPECT_EQ (recorder.roots, juce::Array<juce::File> ({ sub }));
    EXPECT_EQ (browser.getPathBox().getText(), sub.getFullPathName());
    ASSERT_TRUE (waitForListing (browser));
    ASSERT_EQ (shownNames (browser), juce::StringArray ({ "inner.wav" }));
    browser.getList().selectRow (0);
    browser.getList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (recorder.opened, juce::Array<juce::File> ({ sub.getChildFile ("inner.wav") }));

    ASSERT_NE (browser.getGoUpButton(), nullptr);
    browser.getGoUpButton()->triggerClick();
    pumpMessages (20);
    EXPECT_EQ (browser.getRoot(), folder.getFolder());
    ASSERT_TRUE (waitForListing (browser));
    EXPECT_EQ (browser.getList().getNumSelectedRows(), 0);

    // Only files are chosen, in the list's order, and the name box shows them.
    browser.getList().selectRangeOfRows (0, 3);
    EXPECT_EQ (browser.getNumSelectedFiles(), 3);
    EXPECT_EQ (browser.getSelectedFile (2), folder / "c.aif");
    EXPECT_EQ (browser.getFilenameBox().getText(), "a.wav, b.wav, c.aif");
    EXPECT_GT (recorder.selections, 0);

    // A fresh list keeps the same names chosen where they moved to.
    ASSERT_TRUE ((folder / "0.wav").replaceWithText ("-"));
    browser.refresh();
    ASSERT_TRUE (waitForListing (browser));
    ASSERT_EQ (shownNames (browser), juce::StringArray ({ "0.wav", "a.wav", "b.wav", "c.aif", "sub" }));
    EXPECT_FALSE (browser.getList().isRowSelected (0));
    EXPECT_EQ (browser.getNumSelectedFiles(), 3);
    EXPECT_EQ (browser.getSelectedFile (0), folder / "a.wav");

    browser.deselectAllFiles();
    EXPECT_EQ (browser.getNumSelectedFiles(), 0);
    EXPECT_TRUE (browser.getFilenameBox().getText().isEmpty());

    // Ctrl-H shows the hidden files.
    EXPECT_TRUE (browser.keyPressed (juce::KeyPress ('h', juce::ModifierKeys::ctrlModifier, 0)));
    ASSERT_TRUE (waitForListing (browser));
    EXPECT_TRUE (shownNames (browser).contains (".hidden.wav"));

    browser.removeListener (&recorder);
}

TEST (FolderBrowserTest, StartsInTheNearestFolderThatExists)
{
    TempFolder folder;
    ASSERT_TRUE ((folder / "one.wav").replaceWithText ("-"));

    FolderBrowserComp browser ((folder / "gone").getChildFile ("deeper"), &audioFiles);
    EXPECT_EQ (browser.getRoot(), folder.getFolder());
    ASSERT_TRUE (waitForListing (browser));
    EXPECT_EQ (shownNames (browser), juce::StringArray ({ "one.wav" }));
}

// At the top of the file system there is no folder to go up to: the button is off and going up
// stays there; one folder down it is on again.
TEST (FolderBrowserTest, GoUpIsOffAtTheTopOfTheFileSystem)
{
    const juce::File top ("/");
    auto below = juce::File::getSpecialLocation (juce::File::tempDirectory);

    while (below.getParentDirectory() != top && below.getParentDirectory() != below)
        below = below.getParentDirectory();

    ASSERT_EQ (below.getParentDirectory(), top);

    FolderBrowserComp browser (top, &audioFiles);
    browser.setSize (570, 285);
    ASSERT_EQ (browser.getRoot(), top);
    ASSERT_NE (browser.getGoUpButton(), nullptr);
    EXPECT_FALSE (browser.getGoUpButton()->isEnabled());

    browser.goUp();
    EXPECT_EQ (browser.getRoot(), top);

    browser.setRoot (below);
    EXPECT_TRUE (browser.getGoUpButton()->isEnabled());
    browser.getGoUpButton()->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return browser.getRoot() == top; }));
    EXPECT_FALSE (browser.getGoUpButton()->isEnabled());
    EXPECT_TRUE (waitForListing (browser));
}

// A refresh that the thread takes the moment it is stored, before the browser's request has
// returned (the thread coming back from the listing before), is listed to its end and shown
// whole. The test lets the thread run at that point from inside the request.
TEST (FolderBrowserTest, ARequestTakenTheMomentItIsStoredIsListedWhole)
{
    TempFolder folder;

    for (auto* name : { "a.wav", "b.aif", "notes.txt" })
        ASSERT_TRUE (folder.getFolder().getChildFile (name).replaceWithText ("-"));

    struct Listings
    {
        juce::WaitableEvent firstEntered, releaseFirst { true }, secondEntered;
        std::atomic<int> calls { 0 };
        std::atomic<bool> secondStoppedAtOnce { false };
    };

    auto listings = std::make_shared<Listings>();

    FolderBrowserComp browser (folder.getFolder(), &audioFiles,
                               [listings] (const juce::File& f, const juce::FileFilter* listFilter, bool hidden,
                                           const std::function<bool()>& stop)
    {
        const int call = ++listings->calls;

        if (call == 1)
        {
            listings->firstEntered.signal();
            listings->releaseFirst.wait (-1);
        }
        else if (call == 2)
        {
            listings->secondStoppedAtOnce = stop();
            listings->secondEntered.signal();
        }

        return listFolder (f, listFilter, hidden, stop);
    });

    ASSERT_TRUE (listings->firstEntered.wait (5000));

    bool secondTaken = false;
    FolderScanner::setRequestHookForTests ([&]
    {
        listings->releaseFirst.signal();
        secondTaken = listings->secondEntered.wait (5000);
    });
    browser.refresh();
    FolderScanner::setRequestHookForTests ({});

    ASSERT_TRUE (secondTaken) << "the thread took the refresh while the browser was still inside its request";
    EXPECT_FALSE (listings->secondStoppedAtOnce.load()) << "the refresh's own listing was told to stop";
    ASSERT_TRUE (waitForListing (browser));
    EXPECT_EQ (shownNames (browser), juce::StringArray ({ "a.wav", "b.aif" }));
    EXPECT_EQ (listings->calls.load(), 2);
}

// A listing that hangs (a folder on a mount that no longer answers) never holds up closing the
// browser: it returns at once, and the listing's thread ends by itself once the listing comes
// back, without touching the browser or its filter again.
TEST (FolderBrowserTest, ClosingNeverWaitsForAListingThatHangs)
{
    TempFolder folder;
    ASSERT_TRUE ((folder / "one.wav").replaceWithText ("-"));

    struct CountingFilter : juce::FileFilter
    {
        CountingFilter() : juce::FileFilter ({}) {}
        bool isFileSuitable (const juce::File& file) const override { ++calls; return audioFiles.isFileSuitable (file); }
        bool isDirectorySuitable (const juce::File&) const override { ++calls; return true; }
        mutable std::atomic<int> calls { 0 };
    } filter;

    struct Gate
    {
        juce::WaitableEvent entered, release { true };
    };

    auto gate = std::make_shared<Gate>();
    auto* const hang = gate.get();
    const std::weak_ptr<Gate> lister = gate;

    auto browser = std::make_unique<FolderBrowserComp> (
        folder.getFolder(), &filter,
        [held = std::exchange (gate, nullptr)] (const juce::File& f, const juce::FileFilter* listFilter, bool hidden,
                                                const std::function<bool()>& stop)
        {
            held->entered.signal();
            held->release.wait (-1);
            return listFolder (f, listFilter, hidden, stop);
        });

    ASSERT_TRUE (hang->entered.wait (5000));

    const auto closing = juce::Time::getMillisecondCounterHiRes();
    browser.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, 2000.0) << "closing waited for the listing";

    hang->release.signal();   // the listing comes back; the gate goes with the thread
    EXPECT_TRUE (pumpUntil ([&] { return lister.expired(); })) << "the listing's thread has ended";
    EXPECT_EQ (filter.calls.load(), 0) << "the filter of a closed browser is not used";
}
