/*
 * Keeps a fixed column of channel rows in step with the file store's source and recorder trees,
 * and turns drops, menu picks, removals and clicks on those rows into store calls. The handlers do
 * not place files in rows themselves: they unassign rows, change the store or its
 * "selected_source" property, and where the layout changes set a rebuild flag. The next refresh
 * then matches tree items to rows by their "left" and "right" channel numbers and passes the
 * selection on to the rows, waveform and playhead. Until that refresh runs, the rows can lag
 * behind the store.
 */
#include "offline/SourceActiveFiles.h"

#include "core/Session.h"
#include "filestore/LocalAudioFile.h"
#include "offline/PlayheadComp.h"
#include "offline/SourceComp.h"
#include "offline/WaveformComp.h"

namespace
{
// A local audio file as the file store will take it: its channel count (0 when it does not take
// it) and whether it is a WAV or AIFF file whose header describes audio that cannot be sent.
struct LocalFile
{
    int channels = 0;
    bool unsendable = false;
};

// A path that is not absolute, or that the store does not accept as a source, gives zero channels
// and is not marked unsendable, so the caller skips it silently. A file that opens without a
// reader also gives zero channels, but its verdict can still ask for a message to the user.
LocalFile inspect (const juce::String& path)
{
    const juce::File file (path);

    if (! juce::File::isAbsolutePath (path) || ! filestore::existsAsSource (file))
        return {};

    const auto opened = filestore::openAudioFile (file);
    return { opened.reader != nullptr ? (int) opened.reader->numChannels : 0,
             opened.verdict.check == filestore::AudioFileCheck::unsendable };
}

// The row index at the end of a row's action text.
int rowIndexOf (const juce::String& message)
{
    // Text without trailing digits gives 0, which is a valid row, so the caller's range check
    // alone does not reject it; the prefix tests do.
    return message.getTrailingIntValue();
}

juce::ValueTree firstChildWith (const juce::ValueTree& directory, const char* property, int value)
{
    // The hasProperty test matters because a missing property converts to 0 and would otherwise
    // match row 0.
    for (const auto& child : directory)
        if (child.hasProperty (property) && (int) child[property] == value)
            return child;

    return {};
}
} // namespace

// Clicks anywhere on the rows and their children reach the list's selection.
class SourceActiveFiles::ChildClicks : public juce::MouseListener
{
public:
    explicit ChildClicks (SourceActiveFiles& owner) : list (owner) {}

    void mouseDown (const juce::MouseEvent& e) override
    {
        list.selectAt (e.getEventRelativeTo (&list).getPosition());
    }

private:
    SourceActiveFiles& list;
};

SourceActiveFiles::SourceActiveFiles (Session& s, WaveformComp& view, juce::ComboBox& box)
    : session (s), waveform (view), fileStore (s.getCFSDir()), audioSourceBox (box),
      childClicks (std::make_unique<ChildClicks> (*this))
{
    sourceDirectory = fileStore.getSourceDir();
    recorderDirectory = fileStore.getRecorderDir();

    for (int i = 0; i < numRows; ++i)
    {
        auto& row = rows[(size_t) i];
        row = std::make_unique<FileDragAndDropBox> (i, session);
        row->setBounds (rowX, rowY + rowHeight * i, rowWidth, rowHeight);
        row->addActionListener (this);
        // The true flag includes nested children, so a click on a label or other control inside a
        // row is seen as well as one on the row itself.
        row->addMouseListener (childClicks.get(), true);
        addAndMakeVisible (*row);
    }
}

// Both listeners are detached from all rows before the first row is destroyed, so nothing a row
// sends during teardown reaches this list.
SourceActiveFiles::~SourceActiveFiles()
{
    for (auto& row : rows)
    {
        row->removeMouseListener (childClicks.get());
        row->removeActionListener (this);
    }

    for (auto& row : rows)
        row.reset();
}

//==============================================================================
void SourceActiveFiles::refresh (PlayheadComp& playhead)
{
    // Comparing ValueTrees tests whether they refer to the same shared node, not whether their
    // contents are equal. This therefore catches a directory that was replaced, while changes
    // inside one rely on the flag set by the handlers.
    if (fileStore.getSourceDir() != sourceDirectory || fileStore.getRecorderDir() != recorderDirectory)
    {
        sourceDirectory = fileStore.getSourceDir();
        recorderDirectory = fileStore.getRecorderDir();
        rebuildNeeded = true;
    }

    const int channels = session.getFirstSlotChannelCount();

    if (channels != activeChannels)
    {
        const bool uploadActive = sourceDirectory["upload_active"].toString() == "yes";
        // The old count is kept because the loop below compares each row with both counts to tell
        // channels that went from channels that came back.
        const int previous = activeChannels;
        activeChannels = channels;

        for (int k = 0; k < numRows; ++k)
            rows[(size_t) k]->setChannelLabel (k < activeChannels);

        // Files of channels that go keep their rows for later; files of channels that come back
        // are loaded again.
        for (int o = 0; o < numRows;)
        {
            auto& row = *rows[(size_t) o];
            const auto key = juce::String (row.getKey());

            if (o < previous && o >= activeChannels)
                fileStore.removeFileByKey (key, false);
            else if (o >= previous && o < activeChannels && ! uploadActive)
                fileStore.loadItem (key);

            // Steps over the whole file so that a stereo file is handled once, at its left row.
            // Going from 4 channels to 2 with a stereo file on rows 2 and 3, the file is removed
            // at row 2 and the walk goes on at 4. An empty row advances by one, and jmax keeps the
            // loop moving if a file reports no channels.
            o += row.getItem().isValid() ? juce::jmax (1, row.getChannels()) : 1;
        }

        publishChannelNames();
    }

    for (int k = 0; k < numRows; ++k)
        rows[(size_t) k]->setChannelLabel (k < activeChannels);

    if (rebuildNeeded)
    {
        for (int k = 0; k < numRows; ++k)
        {
            // Source items win over recorder items, and within each tree a left match wins over a
            // right one. A stereo file with left 0 and right 1 is found for both rows, by "left"
            // for row 0 and by "right" for row 1. A row that nothing claims gets an invalid item.
            auto item = firstChildWith (sourceDirectory, "left", k);

            if (! item.isValid())
                item = firstChildWith (sourceDirectory, "right", k);

            if (! item.isValid())
                item = firstChildWith (recorderDirectory, "left", k);

            if (! item.isValid())
                item = firstChildWith (recorderDirectory, "right", k);

            rows[(size_t) k]->setItem (item);
        }

        rebuildNeeded = false;
    }

    for (auto& row : rows)
        row->refresh();

    const int selection = sourceDirectory.getProperty ("selected_source", 0);

    // The tree property is the authority and selectedKey only remembers what was last shown, so a
    // selection written anywhere takes effect here. Key 0 means no selection.
    if (selection != selectedKey)
    {
        selectedKey = selection;
        playhead.setFileLength (fileStore.getItemLengthMs (selectedKey));

        for (auto& row : rows)
            row->setSelected (selectedKey, waveform);

        if (selectedKey == 0)
            waveform.clearWaveform();

        publishChannelNames();
    }
    else if (selectedKey > 0 && waveform.isEmpty())
    {
        // The selection is unchanged but the waveform is still empty, so the rows are offered it
        // again on each refresh until there is something to show.
        for (auto& row : rows)
            row->setSelected (selectedKey, waveform);
    }
}

void SourceActiveFiles::clearSelectedSource()
{
    fileStore.getSourceDir().setProperty ("selected_source", 0, nullptr);

    for (auto& row : rows)
        row->unassign();

    rebuildNeeded = true;
}

// The range is clamped to the existing rows: first -1 with count 2 touches only row 0.
void SourceActiveFiles::unassignRows (int first, int count)
{
    for (int k = juce::jmax (0, first); k < juce::jmin (numRows, first + count); ++k)
        rows[(size_t) k]->unassign();

    rebuildNeeded = true;
}

// Only rows within the active channels count; a file kept on a row beyond them does not make the
// result true.
bool SourceActiveFiles::hasAssignedFiles()
{
    assignedFiles = false;

    for (int k = 0; k < juce::jmin (activeChannels, numRows); ++k)
        assignedFiles = assignedFiles || rows[(size_t) k]->getItem().isValid();

    return assignedFiles;
}

void SourceActiveFiles::publishChannelNames()
{
    juce::StringArray names;

    if (serverMode)
    {
        for (int k = 0; k < juce::jmin (activeChannels, numRows); ++k)
            names.add (rows[(size_t) k]->getSourceName());
    }
    else
    {
        names.add ("DAW Ch1");
        names.add ("DAW Ch2");
    }

    // The names go to the device named by the "left" value of the first rack entry, or by 0 when
    // the rack is empty. If the session has no such device, nothing is published.
    const auto rack = session.getParameterState().state.getChildWithName ("rack");
    const int first = rack.getNumChildren() > 0 ? (int) rack.getChild (0).getProperty ("left", 0) : 0;

    if (auto device = session.getEquip (first))
        device->setChannelNames (names);
}

//==============================================================================
void SourceActiveFiles::actionListenerCallback (const juce::String& message)
{
    handleRowMessage (message);
}

void SourceActiveFiles::handleRowMessage (const juce::String& message)
{
    const int row = rowIndexOf (message);

    // The index comes from a row's own text; anything else is not ours.
    if (! juce::isPositiveAndBelow (row, numRows))
        return;

    if (message.startsWith ("files added"))
        filesAdded (row);
    else if (message.startsWith ("recent"))
        showRecentMenu (row);
    else if (message.startsWith ("remove"))
        removeRow (row);
}

void SourceActiveFiles::selectServerFiles()
{
    // The asynchronous notification lets the box's listeners run after the current handler has
    // finished with its rows.
    audioSourceBox.setSelectedId (SourceComp::serverFiles, juce::sendNotificationAsync);
}

// Places the dropped files one after another from the row that received them. A stereo file and
// then a mono file dropped on row 0 take rows 0 and 1, then row 2. A file that cannot be used is
// skipped without using up a row, so the next one gets its place.
void SourceActiveFiles::filesAdded (int row)
{
    selectServerFiles();

    auto& pending = rows[(size_t) row]->getPendingFiles();
    int channel = row;

    for (const auto& path : pending)
    {
        if (channel >= numRows)
            break;

        const auto local = inspect (path);
        const int channels = local.channels;

        // The user hears of it as of any file the store cannot take; nothing is unassigned.
        if (local.unsendable)
            fileStore.sendActionMessage ("load failed - format");

        if (channels < 1)
            continue;

        // A stereo file dropped on the second of two channels takes both.
        if (activeChannels == 2 && channels == 2 && row == 1 && channel == 1)
            channel = 0;
        else if (channels == 2 && channel == numRows - 1)
            continue;

        rows[(size_t) channel]->unassign();

        // The row after this one exists, because a stereo file at the last row was skipped above.
        if (channels == 2)
            rows[(size_t) channel + 1]->unassign();

        rebuildNeeded = true;
        fileStore.addFiles (path, channel, channel < activeChannels);
        channel += channels;
    }

    pending.clear();
}

juce::PopupMenu SourceActiveFiles::buildRecentMenu (int)
{
    auto directory = fileStore.getSourceDir();

    // Newest first by the server's "time".
    struct NewestFirst
    {
        static int compareElements (const juce::ValueTree& a, const juce::ValueTree& b)
        {
            const auto ta = juce::Time::fromISO8601 (a["time"].toString());
            const auto tb = juce::Time::fromISO8601 (b["time"].toString());
            return ta > tb ? -1 : (tb > ta ? 1 : 0);
        }
    } comparator;

    // The tree is a shared reference, so this reorders the store's own children, without undo.
    // With false, files of equal time may come out in either order.
    directory.sort (comparator, nullptr, false);

    juce::PopupMenu menu;
    recentEntries.clear();

    for (int position = 0; position < juce::jmin (recentMenuSize, directory.getNumChildren()); ++position)
    {
        const auto child = directory.getChild (position);
        // Busy files are recorded too, though they get no menu item, so that item ID minus one
        // stays the index into this list: ID 3 is entry 2 even if entry 1 was left out.
        recentEntries.push_back ({ child["key"].toString(), (int) child["channels"] });

        if (child["state"].toString().isEmpty())
            menu.addItem (position + 1, child["name"].toString() + "." + child["extension"].toString());
    }

    return menu;
}

void SourceActiveFiles::showRecentMenu (int row)
{
    auto menu = buildRecentMenu (row);
    // The menu returns at once and answers later, when this list may already be gone; the safe
    // pointer then turns the answer into nothing.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&rows[(size_t) row]->getRecentButton()),
                        [safeThis = juce::Component::SafePointer<SourceActiveFiles> (this), row] (int result)
    {
        if (safeThis != nullptr)
            safeThis->recentChosen (row, result);
    });
}

void SourceActiveFiles::recentChosen (int row, int choice)
{
    // A menu dismissed without a choice reports 0, which is why item IDs start at 1.
    if (choice < 1 || choice > (int) recentEntries.size())
        return;

    const auto entry = recentEntries[(size_t) choice - 1];

    // The file may have gone, or become busy, while the menu was open.
    const auto item = fileStore.findItem ("key", entry.key);

    if (! item.isValid() || item["state"].toString().isNotEmpty())
        return;

    int first = row;

    if (entry.channels == 2 && first == 1)
        first = 0;

    // A stereo file may not straddle the end of the active channels: with 4 active, row 3 is
    // refused because 3 + 1 equals 4. The test comes before unassignRows, so a refused choice
    // leaves the rows as they were.
    if (entry.channels == 2 && first + 1 == activeChannels)
        return;

    unassignRows (first, entry.channels);
    fileStore.loadItemByKey (entry.key, first, first < activeChannels);
    selectServerFiles();
    rebuildNeeded = true;
}

void SourceActiveFiles::removeRow (int row)
{
    const int key = rows[(size_t) row]->getKey();

    if (key <= 0)
        return;

    fileStore.removeFileByKey (juce::String (key), true);
    // The selection is cleared whichever row was removed, even if another file was selected.
    fileStore.getSourceDir().setProperty ("selected_source", 0, nullptr);
    rebuildNeeded = true;
}

//==============================================================================
void SourceActiveFiles::selectAt (juce::Point<int> position)
{
    for (auto& row : rows)
    {
        auto area = row->getBounds();

        // The strip at the right edge belongs to the row's buttons, so a click there does not
        // change the selection.
        if (! area.withTrimmedRight (buttonStrip).contains (position))
            continue;

        auto directory = fileStore.getSourceDir();
        const int key = row->getKey();

        if (key < 1)
        {
            // Clicking an empty row deselects; the waveform is cleared at the next refresh.
            directory.setProperty ("selected_source", 0, nullptr);
            return;
        }

        const auto item = fileStore.findItem ("key", juce::String (key));
        directory.setProperty ("selected_source", key, nullptr);

        // The waveform is requested only when the item has no "left_min" yet and its state does
        // not mention an upload.
        if (item.isValid() && ! item.hasProperty ("left_min") && ! item["state"].toString().contains ("upload"))
            fileStore.loadWaveform (juce::String (key));

        return;
    }
}

void SourceActiveFiles::mouseDown (const juce::MouseEvent& e)
{
    selectAt (e.getPosition());
}

void SourceActiveFiles::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x33d3d3d3));
    g.drawRect (getLocalBounds(), 1);
}
