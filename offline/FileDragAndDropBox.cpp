/*
 * Turns mouse, drop, chooser and label events on one row into short action texts, and paints that
 * row from the ValueTree Item bound to it. User actions run through sendToList; dropped or chosen
 * paths wait in pendingFiles, filled before the text goes out, because ActionBroadcaster delivers
 * its messages later. In the other direction setItem resets the row, and refresh compares the
 * Item's state and percentage with the last ones shown and redraws on a difference. The progress
 * member is shared with progressBar, which reads it by reference.
 */
#include "offline/FileDragAndDropBox.h"

#include "core/Session.h"
#include "offline/MenuClick.h"
#include "offline/OfflineImages.h"
#include "offline/WaveformComp.h"

namespace
{
const juce::Colour faintWhite (0x59ffffff);
const juce::Colour lightGreen (0xff90ee90);
const juce::Colour transparent (0x00000000);
const juce::Colour linenOverlay (0x12faf0e6);

// The test ignores case and looks only at the end of the path, so "Kick.WAV" passes and
// "kick.wav.txt" does not. The file itself is not opened.
bool isAudioPath (const juce::String& path)
{
    const auto lower = path.toLowerCase();
    return lower.endsWith (".wav") || lower.endsWith (".aif");
}

// A name of 30 characters becomes its first 23 plus "...", 26 in all; one of exactly 23 stays
// whole.
juce::String shortened (const juce::String& name)
{
    return name.length() > FileDragAndDropBox::longestShownName
               ? name.substring (0, FileDragAndDropBox::longestShownName) + "..."
               : name;
}
} // namespace

FileDragAndDropBox::FileDragAndDropBox (int rowIndex, Session& s)
    : session (s), fileStore (s.getCFSDir()), index (rowIndex)
{
    channelLabel.setFont (juce::Font (14.0f));
    channelLabel.setJustificationType (juce::Justification::centredLeft);
    // Attached on the left, the label follows fileLabel and joins its parent by itself, so it
    // needs neither addAndMakeVisible nor bounds of its own.
    channelLabel.attachToComponent (&fileLabel, true);

    fileLabel.setJustificationType (juce::Justification::centredLeft);
    // A double click opens the editor, a single click does not. The last false means that leaving
    // the editor keeps the typed text, which then arrives in labelTextChanged.
    fileLabel.setEditable (false, true, false);
    fileLabel.setColour (juce::Label::textColourId, faintWhite);
    fileLabel.setColour (juce::Label::backgroundColourId, transparent);
    fileLabel.setTooltip ("Your files that are currently uploaded on the server.  If a channel is next to the file then "
                          "it is the audio source for that channel through the equipment rack.");
    fileLabel.addListener (this);
    // Mouse events on the label go to the label, not to this row. Listening to them is what lets
    // mouseDown open the Rename menu there.
    fileLabel.addMouseListener (this, false);
    addAndMakeVisible (fileLabel);

    stateLabel.setFont (juce::Font (12.0f));
    stateLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    stateLabel.setJustificationType (juce::Justification::centredRight);
    // This label lies over the right end of fileLabel, so it must let clicks through or that part
    // could be neither double-clicked nor right-clicked.
    stateLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (stateLabel);

    browseButton.setTooltip ("Browse local file system to upload to server");
    browseButton.addListener (this);
    addAndMakeVisible (browseButton);

    recentButton.setImages (false, true, true, offlineimages::recentNormal(), 1.0f, transparent,
                            offlineimages::recentNormal(), 1.0f, linenOverlay,
                            offlineimages::recentPressed(), 1.0f, transparent);
    recentButton.setTooltip ("Recent files already on server");
    recentButton.addListener (this);
    addAndMakeVisible (recentButton);

    removeButton.setTooltip ("Remove as audio source");
    removeButton.addListener (this);
    addAndMakeVisible (removeButton);

    // The bar covers the whole name. Half transparency and the clear background keep the text
    // readable beneath it, and it passes clicks on for the same reason as stateLabel.
    progressBar.setAlpha (0.5f);
    progressBar.setPercentageDisplay (false);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, lightGreen);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, transparent);
    progressBar.setInterceptsMouseClicks (false, false);
    addChildComponent (progressBar);

    // Gives a new row its empty look. It comes last because it sets up children configured above.
    setItem ({});
}

FileDragAndDropBox::~FileDragAndDropBox()
{
    fileLabel.removeMouseListener (this);
    fileLabel.removeListener (this);
    browseButton.removeListener (this);
    recentButton.removeListener (this);
    removeButton.removeListener (this);
}

//==============================================================================
void FileDragAndDropBox::setItem (const juce::ValueTree& newItem)
{
    // Only the binding and the look change here; neither the file store nor the tree is told.
    // Resetting progress and lastState makes the next refresh compare with these start values and
    // not with the previous Item's.
    item = newItem;
    progress = 0.0;
    lastState = "new";
    fileLabel.setText (placeholder, juce::dontSendNotification);
    fileLabel.setColour (juce::Label::textColourId, faintWhite);
    fileLabel.setColour (juce::Label::backgroundColourId, transparent);
    progressBar.setVisible (false);
    stateLabel.setVisible (false);
    browseButton.setEnabled (true);
    recentButton.setEnabled (true);
}

void FileDragAndDropBox::refresh()
{
    if (! item.isValid())
        return;

    const auto state = item["state"].toString();
    const double percentage = item["percentage"];

    // Besides saving repaints, this return keeps the ready branch below from setting
    // "selected_source" again on each call, which would undo a selection made elsewhere in the
    // meantime.
    if (state == lastState && percentage == progress)
        return;

    lastState = state;
    progress = percentage;

    const auto name = item["name"].toString() + "." + item["extension"].toString();
    // Sent without notification, as labelTextChanged would otherwise take this text for a rename
    // by the user.
    fileLabel.setText (name, juce::dontSendNotification);
    fileLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    stateLabel.setVisible (false);

    // Both ends are excluded: the bar stays hidden at 0.0, before anything has moved, and at 1.0,
    // when all of it has.
    const bool moving = progress > 0.0 && progress < 1.0;

    // Shared look of the busy states: the name is shortened to make room for the state text at its
    // right, and both ways of choosing another file are locked. removeButton stays enabled, so a
    // busy file can still be taken off.
    const auto busy = [&] (const char* stateText)
    {
        fileLabel.setText (shortened (name), juce::dontSendNotification);
        stateLabel.setText (stateText, juce::dontSendNotification);
        stateLabel.setVisible (true);
        browseButton.setEnabled (false);
        recentButton.setEnabled (false);
    };

    if (state == "upload")
    {
        busy ("uploading");
        progressBar.setVisible (moving);
    }
    else if (state == "upload queued" || state == "load queued")
    {
        busy ("queued");
    }
    else if (state == "upload calculating" || state == "capture calculating")
    {
        busy ("buffering");
        progressBar.setVisible (moving);
    }
    else if (state == "loading")
    {
        busy ("loading");
        progressBar.setVisible (moving);
    }
    else if (state == "arm")
    {
        fileLabel.setText (waitingText, juce::dontSendNotification);
        fileLabel.setColour (juce::Label::textColourId, lightGreen);
        browseButton.setEnabled (false);
        recentButton.setEnabled (false);
        progressBar.setVisible (false);
    }
    else if (state == "capture")
    {
        busy ("uploading");
    }
    else
    {
        // Each state not named above ends here, an empty or unknown one included, and counts as
        // ready.
        browseButton.setEnabled (true);
        recentButton.setEnabled (true);
        progressBar.setVisible (false);

        // A file that is ready (uploaded, loaded or newly bound) becomes the selected source.
        auto directory = item.getParent();

        // An Item outside a tree has no directory to hold the selection, hence the check. With a
        // null undo manager the change can't be undone.
        if (directory.isValid())
            directory.setProperty ("selected_source", (int) item["key"], nullptr);
    }
}

void FileDragAndDropBox::setSelected (int selectedKey, WaveformComp& waveform)
{
    // The validity test matters for key 0: an empty row also reports 0 through getKey and must not
    // count as selected.
    selected = item.isValid() && (int) item["key"] == selectedKey;

    if (selected)
        waveform.setWaveform (item);

    repaint();
}

void FileDragAndDropBox::setChannelLabel (bool active)
{
    // Rows count from 0 and channels from 1, so row 0 shows "Ch 1: ". An inactive row gets an
    // empty text.
    channelLabel.setText (active ? "Ch " + juce::String (index + 1) + ": " : juce::String(), juce::dontSendNotification);
}

void FileDragAndDropBox::unassign()
{
    // The Item stays bound to this row after the call; only setItem replaces it.
    if (item.isValid())
        fileStore.removeFileByKey (item["key"].toString(), true);
}

int FileDragAndDropBox::getKey() const
{
    return item.isValid() ? (int) item["key"] : 0;
}

int FileDragAndDropBox::getChannels() const
{
    // An empty row counts as one channel, not as none.
    return item.isValid() ? (int) item["channels"] : 1;
}

juce::String FileDragAndDropBox::getSourceName() const
{
    return item.isValid() ? fileLabel.getText().dropLastCharacters (4) : juce::String();
}

void FileDragAndDropBox::sendToList (const char* what)
{
    sendActionMessage (juce::String (what) + " " + juce::String (index));
}

//==============================================================================
bool FileDragAndDropBox::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One audio file among the dragged ones is enough. filesDropped then hands over the whole drop
    // unfiltered, so the receiver also gets the other paths.
    for (const auto& path : files)
        if (isAudioPath (path))
            return true;

    return false;
}

void FileDragAndDropBox::fileDragEnter (const juce::StringArray&, int, int)
{
    fileLabel.setColour (juce::Label::backgroundColourId, lightGreen);
}

void FileDragAndDropBox::fileDragExit (const juce::StringArray&)
{
    fileLabel.setColour (juce::Label::backgroundColourId, transparent);
}

void FileDragAndDropBox::filesDropped (const juce::StringArray& files, int, int)
{
    pendingFiles = files;
    fileLabel.setColour (juce::Label::backgroundColourId, transparent);
    sendToList ("files added");
}

void FileDragAndDropBox::openFileChooser()
{
    const juce::File start (session.getSettings().getValue ("sourceWavDir"));
    // The dialog's parent is the component two levels up, or none while the row has no parent.
    auto* page = getParentComponent() != nullptr ? getParentComponent()->getParentComponent() : nullptr;

    // The chooser must outlive this call, as launchAsync returns at once; that is why a member
    // owns it. Opening it again destroys the previous one.
    fileChooser = std::make_unique<juce::FileChooser> ("Select audio files...", start, "*.wav,*.aif", false, false, page);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::canSelectMultipleItems,
                              [safeThis = juce::Component::SafePointer<FileDragAndDropBox> (this)] (const juce::FileChooser& chooser)
    {
        if (safeThis != nullptr)
            safeThis->onFilesChosen (chooser.getResults());
    });
}

void FileDragAndDropBox::onFilesChosen (const juce::Array<juce::File>& files)
{
    // Paths from an earlier drop that were not yet taken are dropped here, not added to.
    pendingFiles.clear();

    for (const auto& file : files)
        pendingFiles.add (file.getFullPathName());

    // A cancelled chooser gives no files: the remembered folder then stays as it was, but "files
    // added" is still sent, with an empty pending list.
    if (! files.isEmpty())
        session.getSettings().setValue ("sourceWavDir", files.getFirst().getParentDirectory().getFullPathName());

    sendToList ("files added");
}

void FileDragAndDropBox::buttonClicked (juce::Button* button)
{
    if (button == &browseButton)
        openFileChooser();
    else if (button == &recentButton)
        sendToList ("recent");
    else if (button == &removeButton)
        sendToList ("remove");
}

void FileDragAndDropBox::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the row's own background arrive here too, so the event's component has to be
    // checked.
    if (! isEnabled() || e.eventComponent != &fileLabel || ! isMenuClick (e.mods))
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Rename");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&fileLabel),
                        [safeThis = juce::Component::SafePointer<FileDragAndDropBox> (this)] (int result)
    {
        if (safeThis != nullptr && result == 1)
            safeThis->startRename();
    });
}

void FileDragAndDropBox::labelTextChanged (juce::Label* label)
{
    if (label != &fileLabel || ! item.isValid())
        return;

    const auto text = fileLabel.getText();
    // The split is at the first dot: "kick.wav" gives "kick" and "wav", "kick.2.wav" gives "kick"
    // and "2.wav". A text without a dot leaves the Item's extension alone.
    const int dot = text.indexOfChar ('.');
    const auto base = dot < 0 ? text : text.substring (0, dot);
    const auto extension = dot < 0 ? juce::String() : text.substring (dot + 1);

    item.setProperty ("name", base, nullptr);

    if (extension.isNotEmpty())
        item.setProperty ("extension", extension, nullptr);

    // The store gets the base name only; the extension is changed just in the Item.
    fileStore.renameEntity (item["key"].toString(), base);
}

//==============================================================================
void FileDragAndDropBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (index % 2 == 0 ? 0x33808080u : 0x33000000u));
}

// Drawn after the children, since a frame from paint would lie under fileLabel.
void FileDragAndDropBox::paintOverChildren (juce::Graphics& g)
{
    if (! selected)
        return;

    g.setColour (juce::Colours::white);
    g.drawRect (fileLabel.getBounds(), 1);
}

void FileDragAndDropBox::resized()
{
    // The 50 pixels on the left are for the attached channelLabel. The name then covers 50 to 300,
    // the state text its last 100 pixels, and the buttons start at 304, 333 and 362.
    fileLabel.setBounds (50, 2, 250, 20);
    stateLabel.setBounds (fileLabel.getRight() - 100, fileLabel.getY() + 2, 100, 15);
    browseButton.setBounds (fileLabel.getRight() + 4, 0, 25, 25);
    recentButton.setBounds (browseButton.getRight() + 4, 0, 25, 25);
    removeButton.setBounds (recentButton.getRight() + 4, 0, 25, 25);
    progressBar.setBounds (fileLabel.getBounds());
}
