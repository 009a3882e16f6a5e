/*
 * Shows one folder as a list with a path box above it and the chosen file names below, and reports
 * clicks, selection and folder changes to its FileBrowserListeners. Every listing takes the same
 * path: requestListing numbers a request and gives it to the scanner, whose callback triggers an
 * async update, and handleAsyncUpdate takes the result and drops it unless it carries the latest
 * number. Rows are indices into entries, and a file is always root plus an entry's name, so the
 * two must belong together. Selection changes run through updateChosen before listeners hear of
 * them.
 */
#include "offline/FolderBrowserComp.h"

#include <unordered_set>

namespace
{
// The folder itself, else the nearest one above it that exists; the home folder for none.
juce::File existingFolderAtOrAbove (juce::File folder)
{
    if (folder == juce::File())
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // A path to a file ends at its folder, and "/a/b/c" with only "/a" present ends at "/a".
    while (! folder.isDirectory())
    {
        const auto parent = folder.getParentDirectory();

        // The top of a file system is its own parent; without this test a missing drive would keep
        // the loop running forever.
        if (parent == folder)
            return juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        folder = parent;
    }

    return folder;
}

// An empty path is shown as the separator, so the path box never gets a blank entry.
juce::String pathText (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    return path.isEmpty() ? juce::String (juce::File::getSeparatorString()) : path;
}
} // namespace

//==============================================================================
FolderBrowserComp::FolderBrowserComp (const juce::File& initialFolder, const juce::FileFilter* fileFilter,
                                      FolderLister lister)
    : filter (fileFilter),
      scanner (std::make_unique<FolderScanner> (fileFilter, [this] { triggerAsyncUpdate(); },
                                                lister != nullptr ? std::move (lister) : FolderLister (listFolder)))
{
    // The scanner already exists here and can be asked for listings. An empty lister passed in was
    // replaced by listFolder.
    list.setModel (this);
    list.setTitle ("Files");
    list.setOutlineThickness (1);
    list.setMultipleSelectionEnabled (true);
    addAndMakeVisible (list);

    pathBox.setEditableText (true);
    resetPathBox();
    pathBox.onChange = [this] { goToTypedPath(); };
    addAndMakeVisible (pathBox);

    filenameBox.setMultiLine (false);
    filenameBox.setReadOnly (true);
    addAndMakeVisible (filenameBox);
    fileLabel.attachToComponent (&filenameBox, true);
    addAndMakeVisible (fileLabel);

    // Creates the up button and sets the colours. It comes before setRoot, which enables or
    // disables that button for the first folder.
    lookAndFeelChanged();
    setRoot (existingFolderAtOrAbove (initialFolder));
    // Drives timerCallback, so a return to the foreground is noticed within about two seconds.
    startTimer (2000);
}

FolderBrowserComp::~FolderBrowserComp()
{
    stopTimer();
    // The scanner's callback triggers updates on this object, so it goes before the cancel. In the
    // other order a late callback could post an update after it.
    scanner.reset();
    cancelPendingUpdate();
    list.setModel (nullptr);
}

//==============================================================================
void FolderBrowserComp::setRoot (const juce::File& folder)
{
    // Choosing the current folder again keeps its selection and scroll position and tells nobody;
    // refresh is the way to read it anew.
    if (folder == root)
        return;

    root = folder;
    // The old rows go at once, not when the listing arrives: joined with the new root, their names
    // would point to files that were never listed. It also leaves handleAsyncUpdate no old
    // selection to carry into the new folder.
    list.deselectAllRows();
    entries.clear();
    list.updateContent();
    list.getVerticalScrollBar().setCurrentRangeStart (0);

    const auto path = pathText (root);
    juce::StringArray rootNames, rootPaths;
    juce::FileBrowserComponent::getDefaultRoots (rootNames, rootPaths);
    // The path is added to the box only if it is neither a default root nor already an item, so
    // going back and forth between two folders adds no duplicates. Case is ignored in both tests.
    bool listed = rootPaths.contains (path, true);

    for (int i = pathBox.getNumItems(); --i >= 0 && ! listed;)
        listed = pathBox.getItemText (i).equalsIgnoreCase (path);

    if (! listed)
        pathBox.addItem (path, pathBox.getNumItems() + 2);

    // Without notification, or this text would come back through onChange as if the user had
    // picked it.
    pathBox.setText (path, juce::dontSendNotification);

    if (goUpButton != nullptr)
        goUpButton->setEnabled (canGoUp());

    requestListing();

    // A listener may delete this component; the checker then ends the calls. Nothing after them
    // touches a member, here and in the other methods that notify.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (juce::FileBrowserListener& l) { l.browserRootChanged (root); });
}

bool FolderBrowserComp::canGoUp() const
{
    const auto parent = root.getParentDirectory();
    // At the top of a file system the parent equals the folder itself, so there is nowhere to go.
    return parent != root && parent.isDirectory();
}

void FolderBrowserComp::goUp()
{
    if (canGoUp())
        setRoot (root.getParentDirectory());
}

void FolderBrowserComp::refresh()
{
    // The present rows stay visible and selected until the new listing replaces them.
    requestListing();
}

void FolderBrowserComp::setShowsHiddenFiles (bool shouldShow)
{
    if (includeHidden == shouldShow)
        return;

    includeHidden = shouldShow;
    requestListing();
}

void FolderBrowserComp::deselectAllFiles()
{
    list.deselectAllRows();
}

juce::File FolderBrowserComp::getEntryFile (int row) const
{
    // A row outside the list gives an empty File.
    return juce::isPositiveAndBelow (row, entries.size()) ? root.getChildFile (entries[(size_t) row].name) : juce::File();
}

void FolderBrowserComp::requestListing()
{
    // Raising the number makes all earlier requests stale. If request 5 was for one folder and 6
    // for the next, a listing marked 5 is ignored even when it arrives last.
    ++generation;
    loading = true;
    scanner->request (root, includeHidden, generation);
}

void FolderBrowserComp::handleAsyncUpdate()
{
    auto listing = scanner->take();

    // A stale listing leaves loading true, as the one being waited for is still to come.
    if (! listing.has_value() || listing->generation != generation)
        return;

    loading = false;

    // A fresh list of the same folder keeps the same names chosen, wherever they now are.
    std::unordered_set<juce::String> wereSelected;
    // The names must be collected before entries is replaced, since the selected row numbers refer
    // to the old list. If "kick.wav" was row 2 and a new file sorts before it, it is found again
    // at row 3.
    const auto selected = list.getSelectedRows();

    for (int r = 0; r < selected.getNumRanges(); ++r)
        for (int row = selected.getRange (r).getStart(); row < selected.getRange (r).getEnd(); ++row)
            if (juce::isPositiveAndBelow (row, entries.size()))
                wereSelected.insert (entries[(size_t) row].name);

    entries = std::move (listing->entries);

    juce::SparseSet<int> rows;

    if (! wereSelected.empty())
        for (int row = 0; row < (int) entries.size(); ++row)
            if (wereSelected.count (entries[(size_t) row].name) != 0)
                rows.addRange ({ row, row + 1 });

    // The list has to learn the new row count first, because it discards selected rows beyond the
    // count it knows.
    list.updateContent();
    list.setSelectedRows (rows, juce::dontSendNotification);
    list.repaint();

    // The selection was restored without notification, so chosen is rebuilt by hand and compared.
    // Listeners hear of it here if, say, a chosen file has vanished, but not if rows merely moved.
    const auto before = chosen;
    updateChosen();

    if (chosen != before)
    {
        juce::Component::BailOutChecker checker (this);
        listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
    }
}

void FolderBrowserComp::updateChosen()
{
    // Keeps chosen and the name box in step, both in row order. Folders may be selected but are
    // left out: with "drums" and "a.wav" selected, only "a.wav" is chosen.
    chosen.clearQuick();
    juce::StringArray names;
    const auto selected = list.getSelectedRows();

    for (int r = 0; r < selected.getNumRanges(); ++r)
    {
        for (int row = selected.getRange (r).getStart(); row < selected.getRange (r).getEnd(); ++row)
        {
            if (! juce::isPositiveAndBelow (row, entries.size()) || entries[(size_t) row].isDirectory)
                continue;

            chosen.add (root.getChildFile (entries[(size_t) row].name));
            names.add (entries[(size_t) row].name);
        }
    }

    filenameBox.setText (names.joinIntoString (", "), false);
}

void FolderBrowserComp::open (int row)
{
    if (! juce::isPositiveAndBelow (row, entries.size()))
        return;

    // Copied before any callback, as setRoot or a listener can replace entries.
    const auto file = getEntryFile (row);

    if (entries[(size_t) row].isDirectory)
    {
        setRoot (file);
        return;
    }

    // The rows may be older than the disk: if the folder is gone meanwhile, the double click is
    // not reported.
    if (! root.exists())
        return;

    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&file] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
}

//==============================================================================
int FolderBrowserComp::getNumRows()
{
    return (int) entries.size();
}

juce::String FolderBrowserComp::getNameForRow (int row)
{
    return juce::isPositiveAndBelow (row, entries.size()) ? entries[(size_t) row].name : juce::String();
}

void FolderBrowserComp::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // Rows are checked against entries, not against the count the list last knew, as the two can
    // differ until updateContent runs.
    if (! juce::isPositiveAndBelow (row, entries.size()))
        return;

    const auto& entry = entries[(size_t) row];
    using Colours = juce::DirectoryContentsDisplayComponent::ColourIds;

    if (selected)
        g.fillAll (list.findColour (Colours::highlightColourId));

    // The icon in the first 32 pixels, the name after it, and for a file in a wide list its size
    // and date on the right.
    constexpr int iconWidth = 32;
    auto& lf = getLookAndFeel();

    if (auto* icon = entry.isDirectory ? lf.getDefaultFolderImage() : lf.getDefaultDocumentFileImage())
        icon->drawWithin (g, { 2.0f, 2.0f, iconWidth - 4.0f, (float) height - 4.0f },
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour (list.findColour (selected ? Colours::highlightedTextColourId : Colours::textColourId));
    g.setFont ((float) height * 0.7f);

    if (width <= 450 || entry.isDirectory)
    {
        g.drawFittedText (entry.name, iconWidth, 0, width - iconWidth, height, juce::Justification::centredLeft, 1);
        return;
    }

    // In a list 600 wide the name runs from 32 to 420, the size from there in 52 pixels and the
    // date from 480 in 112, each leaving 8 pixels free on its right.
    const auto sizeX = juce::roundToInt ((float) width * 0.7f);
    const auto dateX = juce::roundToInt ((float) width * 0.8f);
    g.drawFittedText (entry.name, iconWidth, 0, sizeX - iconWidth, height, juce::Justification::centredLeft, 1);

    g.setFont ((float) height * 0.5f);
    g.setColour (juce::Colours::darkgrey);
    g.drawFittedText (juce::File::descriptionOfSizeInBytes (entry.size), sizeX, 0, dateX - sizeX - 8, height,
                      juce::Justification::centredRight, 1);
    g.drawFittedText (entry.modified.formatted ("%d %b '%y %H:%M"), dateX, 0, width - 8 - dateX, height,
                      juce::Justification::centredRight, 1);
}

void FolderBrowserComp::selectedRowsChanged (int)
{
    // Done first, so that a listener asking for the chosen files gets the new ones.
    updateChosen();

    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void FolderBrowserComp::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Unlike chosen, a click is reported for folders as well as files.
    if (! juce::isPositiveAndBelow (row, entries.size()) || ! root.exists())
        return;

    const auto file = getEntryFile (row);
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (file, e); });
}

void FolderBrowserComp::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    open (row);
}

void FolderBrowserComp::returnKeyPressed (int lastRowSelected)
{
    open (lastRowSelected);
}

//==============================================================================
void FolderBrowserComp::resetPathBox()
{
    pathBox.clear (juce::dontSendNotification);

    juce::StringArray rootNames, rootPaths;
    juce::FileBrowserComponent::getDefaultRoots (rootNames, rootPaths);

    for (int i = 0; i < rootNames.size(); ++i)
    {
        if (rootNames[i].isEmpty())
            pathBox.addSeparator();
        else
            pathBox.addItem (rootNames[i], i + 1);
    }

    pathBox.addSeparator();
}

void FolderBrowserComp::goToTypedPath()
{
    // Quotes and outer blanks are taken off, so a path copied with its quotes works.
    const auto text = pathBox.getText().trim().unquoted();

    if (text.isEmpty())
        return;

    juce::StringArray rootNames, rootPaths;
    juce::FileBrowserComponent::getDefaultRoots (rootNames, rootPaths);
    // A root's item shows a name, not a path, so its id is turned back into an index. Free text
    // has id 0, and index -1 gives an empty string from a StringArray.
    const auto chosenRoot = rootPaths[pathBox.getSelectedId() - 1];

    if (chosenRoot.isNotEmpty())
    {
        setRoot (juce::File (chosenRoot));
        return;
    }

    // A typed path that is no absolute one names nothing here.
    if (! juce::File::isAbsolutePath (text))
    {
        pathBox.setText (pathText (root), juce::dontSendNotification);
        return;
    }

    // A missing folder is not refused: the browser goes to the nearest existing one above it.
    setRoot (existingFolderAtOrAbove (juce::File (text)));
}

bool FolderBrowserComp::keyPressed (const juce::KeyPress& key)
{
    // Command is the Ctrl key on Windows and Linux. Returning true keeps the key from going on to
    // the parent components.
    if (key.getModifiers().isCommandDown() && (key.getKeyCode() == 'H' || key.getKeyCode() == 'h'))
    {
        setShowsHiddenFiles (! includeHidden);
        return true;
    }

    return false;
}

void FolderBrowserComp::timerCallback()
{
    // Back in front, the folder may have changed meanwhile.
    const bool isProcessActive = juce::Process::isForegroundProcess();

    // The exchange stores the new state and yields the old one. Only the step from background to
    // foreground refreshes; going to the background also differs, but fails the second test.
    if (std::exchange (wasProcessActive, isProcessActive) != isProcessActive && isProcessActive)
        refresh();
}

//==============================================================================
void FolderBrowserComp::lookAndFeelChanged()
{
    // A look-and-feel supplies its own button and may supply none. The old one is destroyed with
    // its settings, so the click handler, tooltip and enabled state are set again.
    goUpButton.reset (getLookAndFeel().createFileBrowserGoUpButton());

    if (goUpButton != nullptr)
    {
        addAndMakeVisible (*goUpButton);
        goUpButton->onClick = [this] { goUp(); };
        goUpButton->setTooltip ("Go up to parent directory");
        goUpButton->setEnabled (canGoUp());
    }

    using Ids = juce::FileBrowserComponent::ColourIds;
    pathBox.setColour (juce::ComboBox::backgroundColourId, findColour (Ids::currentPathBoxBackgroundColourId));
    pathBox.setColour (juce::ComboBox::textColourId, findColour (Ids::currentPathBoxTextColourId));
    pathBox.setColour (juce::ComboBox::arrowColourId, findColour (Ids::currentPathBoxArrowColourId));
    filenameBox.setColour (juce::TextEditor::backgroundColourId, findColour (Ids::filenameBoxBackgroundColourId));
    filenameBox.applyColourToAllText (findColour (Ids::filenameBoxTextColourId));

    // A newly made button has no bounds until the layout runs again.
    resized();
    repaint();
}

void FolderBrowserComp::resized()
{
    // The path and the up button on top, the name box at the bottom, the list between.
    constexpr int rowHeight = 28, upButtonWidth = 50, labelWidth = 20;

    auto area = getLocalBounds().reduced (20, 5);
    auto top = area.removeFromTop (rowHeight);
    auto bottom = area.removeFromBottom (rowHeight);

    // At a width of 400 the margins leave 360: the path box takes 310, then come a gap of 6 and a
    // button of 44.
    pathBox.setBounds (top.removeFromLeft (top.getWidth() - upButtonWidth));
    top.removeFromLeft (6);

    if (goUpButton != nullptr)
        goUpButton->setBounds (top);

    // Together with the margin this leaves room for fileLabel, which is attached to the left of
    // the name box.
    bottom.removeFromLeft (labelWidth);
    filenameBox.setBounds (bottom);
    list.setBounds (area.reduced (0, 10));
}
