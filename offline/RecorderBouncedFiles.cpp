/*
 * Lists the bounced files of the store's recorder directory and lets the user act on them. For
 * selecting and deleting, a row sends an action text; handleRowMessage() then writes the selection
 * to the tree or calls the store, and the next refresh() shows the outcome. Cancelling, renaming
 * and downloading go from the row straight to the store. The texts carry the row's index, while
 * calls to the store carry the Item's key.
 */
#include "offline/RecorderBouncedFiles.h"

#include "core/Session.h"
#include "offline/MenuClick.h"
#include "offline/OfflineChecks.h"
#include "offline/OfflineImages.h"
#include "offline/WaveformComp.h"

namespace
{
const juce::Colour transparent (0x00000000);
const juce::Colour linen (0xfffaf0e6);

// A name of 23 characters stays whole; one of 24 is cut to 23 and gains three dots, which leaves
// room for the state text at the right of the label.
juce::String shortened (const juce::String& name)
{
    return name.length() > BounceFileBox::longestShownName ? name.substring (0, BounceFileBox::longestShownName) + "..."
                                                           : name;
}
} // namespace

BounceFileBox::BounceFileBox (int rowIndex, const juce::ValueTree& bounced, Session& s)
    : session (s), fileStore (s.getCFSDir()), index (rowIndex), item (bounced)
{
    nameLabel.setText (getFileName(), juce::dontSendNotification);
    // A double click opens the editor, a single click does not, because a single click selects the
    // row. Losing the focus keeps the typed text.
    nameLabel.setEditable (false, true, false);
    nameLabel.addListener (this);
    // The label covers the row's left part and would keep its clicks to itself; as a mouse
    // listener the row receives them in mouseDown().
    nameLabel.addMouseListener (this, false);
    addAndMakeVisible (nameLabel);

    progressBar.setAlpha (0.35f);
    progressBar.setPercentageDisplay (false);
    // The bar lies exactly over the name label, so it must let clicks through or the row could not
    // be selected.
    progressBar.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (progressBar);

    stateLabel.setFont (juce::Font (12.0f));
    stateLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    stateLabel.setJustificationType (juce::Justification::centredRight);
    stateLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (stateLabel);

    deleteButton.addListener (this);
    deleteButton.setTooltip ("Delete");
    addAndMakeVisible (deleteButton);

    downloadButton.setImages (false, true, true, offlineimages::downloadNormal(), 1.0f, transparent,
                              offlineimages::downloadNormal(), 1.0f, linen.withAlpha ((juce::uint8) 18),
                              offlineimages::downloadPressed(), 1.0f, transparent, 0.0f);
    downloadButton.setTooltip ("Download");
    downloadButton.addListener (this);
    addAndMakeVisible (downloadButton);
}

BounceFileBox::~BounceFileBox()
{
    nameLabel.removeMouseListener (this);
    nameLabel.removeListener (this);
    deleteButton.removeListener (this);
    downloadButton.removeListener (this);
}

juce::String BounceFileBox::getFileName() const
{
    return item["name"].toString() + "." + item["extension"].toString();
}

int BounceFileBox::getKey() const
{
    // 0 stands for no Item, the same value the list uses for no selection.
    return item.isValid() ? (int) item["key"] : 0;
}

void BounceFileBox::refresh()
{
    const auto fileName = getFileName();
    const auto state = item["state"].toString();
    // The progress bar holds a reference to this member, so storing the value is enough to move
    // the bar.
    progress = item["percentage"];

    // The text is left alone here while the user is typing a new name. No notification is sent, as
    // one would reach labelTextChanged() and rename the file on the server.
    if (nameLabel.getText() != fileName && ! nameLabel.isBeingEdited())
        nameLabel.setText (fileName, juce::dontSendNotification);

    nameLabel.setColour (juce::Label::textColourId, juce::Colours::white);

    if (state == "download")
    {
        nameLabel.setText (shortened (fileName), juce::dontSendNotification);
        stateLabel.setText ("downloading", juce::dontSendNotification);
        stateLabel.setVisible (true);
        progressBar.setVisible (progress > 0.0 && progress < 1.0);
        downloadButton.setEnabled (false);
    }
    else if (state == "processing")
    {
        nameLabel.setText (shortened (fileName), juce::dontSendNotification);
        stateLabel.setText ("bouncing", juce::dontSendNotification);
        stateLabel.setVisible (true);
        progressBar.setVisible (progress < 1.0);
    }
    else if (state == "download queued")
    {
        nameLabel.setText (shortened (fileName), juce::dontSendNotification);
        stateLabel.setText ("queued", juce::dontSendNotification);
        stateLabel.setVisible (true);
        downloadButton.setEnabled (false);
    }
    else
    {
        downloadButton.setEnabled (true);
        stateLabel.setVisible (false);
        progressBar.setVisible (false);
    }

    repaint();
}

// Called again by the list while the waveform view is empty. The first call without waveform data
// asks the store for it, later calls wait, and once "left_min" holds an array the view is filled.
// The flag keeps the 250 ms refresh from sending a new request each time.
void BounceFileBox::setSelectedKey (int selectedKey, WaveformComp& waveform)
{
    if (getKey() != selectedKey)
    {
        nameLabel.setColour (juce::Label::outlineColourId, transparent);
        return;
    }

    if (item["left_min"].isArray())
    {
        waveformRequested = false;
        waveform.setWaveform (item);
    }
    else if (! waveformRequested)
    {
        fileStore.loadWaveform (juce::String (getKey()));
        waveformRequested = true;
    }

    nameLabel.setColour (juce::Label::outlineColourId, juce::Colours::white);
}

juce::File BounceFileBox::getDownloadTarget() const
{
    return fileStore.getLocalFileFor (juce::File (session.getSettings().getValue ("recorderWavDir")),
                                      juce::String (getKey()));
}

void BounceFileBox::download()
{
    const auto key = juce::String (getKey());
    const auto target = getDownloadTarget();

    // May run long after the click, when the question has been answered, so it first looks up the
    // key again and does nothing if the Item has gone.
    const auto start = [this, key, target]
    {
        if (! fileStore.findItem ("key", key).isValid())
            return;

        sendActionMessage ("download " + juce::String (index));
        fileStore.downloadToLocalDisk (std::make_shared<juce::File> (target), key);
    };

    // With no file at the target there is nothing to overwrite, so the download starts without a
    // question.
    if (target == juce::File() || ! target.exists())
    {
        start();
        return;
    }

    // "Yes" keeps the old file until the new one has fully arrived: the download replaces it then.
    offlinedialogs::askYes (*this, "Are you sure you want to overwrite \n" + target.getFullPathName(), false, start);
}

void BounceFileBox::buttonClicked (juce::Button* button)
{
    const auto state = item["state"].toString();

    if (button == &downloadButton)
    {
        download();
    }
    else if (button == &deleteButton)
    {
        // The same button cancels or deletes, depending on the state: a running download or bounce
        // is stopped at once, while any other state leads to the question about deleting.
        if (state == "download")
        {
            fileStore.cancelDownload (juce::String (getKey()));
        }
        else if (state == "processing")
        {
            fileStore.cancelCurrentProcess();
        }
        else
        {
            const auto key = getKey();
            offlinedialogs::askYes (*this, "Are you sure you want to permanently delete \"" + nameLabel.getText()
                                               + "\" on the server?",
                                    true, [this, key]
            {
                // The Item may have changed or gone while the question was open; the removal goes
                // ahead just when the row and the store still hold the key that was asked about.
                if (getKey() == key && fileStore.findItem ("key", juce::String (key)).isValid())
                    sendActionMessage ("remove " + juce::String (index));
            });
        }
    }
}

void BounceFileBox::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the row itself arrive here as well as those on the label; the ones outside the
    // label are ignored.
    if (! isEnabled() || e.eventComponent != &nameLabel)
        return;

    if (! isMenuClick (e.mods))
    {
        sendActionMessage ("selected " + juce::String (index));
        return;
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Rename");
    // The menu returns at once and answers later. A rebuild may delete this row in between, hence
    // the safe pointer.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameLabel),
                        [safeThis = juce::Component::SafePointer<BounceFileBox> (this)] (int result)
    {
        if (safeThis != nullptr && result == 1)
            safeThis->nameLabel.showEditor();
    });
}

void BounceFileBox::labelTextChanged (juce::Label* label)
{
    if (label != &nameLabel || ! item.isValid())
        return;

    // The text is split at its first dot: "mix.wav" gives the name "mix" and the extension "wav".
    // A text without a dot, such as "mix", keeps the stored extension. The store is sent the name
    // without the extension.
    const auto text = nameLabel.getText();
    const int dot = text.indexOfChar ('.');
    const auto name = dot < 0 ? text : text.substring (0, dot);
    const auto extension = dot < 0 ? juce::String() : text.substring (dot + 1);

    // The tree is changed first, so the next refresh() finds the new name and does not put the old
    // one back.
    item.setProperty ("name", name, nullptr);

    if (extension.isNotEmpty())
        item.setProperty ("extension", extension, nullptr);

    fileStore.renameEntity (juce::String (getKey()), name);
}

void BounceFileBox::paint (juce::Graphics& g)
{
    g.setColour (index % 2 == 1 ? juce::Colour (0x26000000) : juce::Colour (0xff808080).withAlpha ((juce::uint8) 0x26));
    // The stripe ends 50 px before the right edge: 345 px in a row 395 px wide. The maximum keeps
    // the width from going negative before the row has a size.
    g.fillRect (0, 0, juce::jmax (0, getWidth() - 50), getHeight());
}

void BounceFileBox::resized()
{
    nameLabel.setBounds (5, 0, 283, 25);
    stateLabel.setBounds (188, 4, 100, 15);
    downloadButton.setBounds (294, 0, 25, 25);
    deleteButton.setBounds (325, 0, 25, 25);
    progressBar.setBounds (nameLabel.getBounds());
}

//==============================================================================
RecorderBouncedFiles::RecorderBouncedFiles (Session& s, WaveformComp& view)
    : session (s), fileStore (s.getCFSDir()), recorderDirectory (fileStore.getRecorderDir()), waveform (view)
{
}

RecorderBouncedFiles::~RecorderBouncedFiles()
{
    for (auto& row : rows)
        row->removeActionListener (this);

    rows.clear();
}

void RecorderBouncedFiles::rebuild()
{
    recorderDirectory = fileStore.getRecorderDir();

    for (auto& row : rows)
        row->removeActionListener (this);

    rows.clear();

    for (int i = 0; i < recorderDirectory.getNumChildren(); ++i)
    {
        auto row = std::make_unique<BounceFileBox> (i, recorderDirectory.getChild (i), session);
        row->setBounds (rowX, rowY + rowHeight * i, rowWidth, rowHeight);
        row->addActionListener (this);
        addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    // Three rows give 26 * 3 + 10 = 88 px. RecorderComp computes the same height, so both must
    // change together.
    setSize (getWidth(), 26 * (int) rows.size() + 10);
    // Forgetting the selection makes refresh() treat a stored one as new, so the new rows get
    // their outline and the view its waveform.
    selectedKey = 0;
}

void RecorderBouncedFiles::refresh()
{
    const auto current = fileStore.getRecorderDir();

    // Comparing two ValueTrees tells whether they share the same data, not whether their contents
    // are equal, so a replaced directory is noticed even when it has as many Items as before.
    if (current != recorderDirectory || current.getNumChildren() != (int) rows.size())
        rebuild();

    const int selection = recorderDirectory.getProperty ("selected_bounce", 0);

    if (selection == selectedKey)
    {
        // The selection is unchanged but its waveform has not arrived: the rows are asked again at
        // each refresh until it has.
        if (selectedKey > 0 && waveform.isEmpty())
            for (auto& row : rows)
                row->setSelectedKey (selectedKey, waveform);
        else if (selectedKey == 0 && ! waveform.isEmpty())
            waveform.clearWaveform();
    }
    else
    {
        selectedKey = selection;
        // Cleared before the rows are asked, or the previous file's waveform would stay in view
        // while the new one loads.
        waveform.clearWaveform();

        for (auto& row : rows)
            row->setSelectedKey (selectedKey, waveform);

        repaint();
    }

    for (auto& row : rows)
        row->refresh();
}

void RecorderBouncedFiles::handleRowMessage (const juce::String& message)
{
    // The index is the number at the end of the text: "remove 12" gives 12.
    const int index = message.getTrailingIntValue();

    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return;

    auto directory = fileStore.getRecorderDir();

    if (message.startsWith ("remove"))
    {
        fileStore.deleteFile (juce::String (rows[(size_t) index]->getKey()));
        directory.setProperty ("selected_bounce", 0, nullptr);
    }
    else if (message.startsWith ("selected"))
    {
        // Nothing is drawn here; the next refresh() sees the changed property and moves the
        // outline.
        directory.setProperty ("selected_bounce", rows[(size_t) index]->getKey(), nullptr);
    }
    else if (message.startsWith ("download") && onDownloadStarted)
    {
        const auto& item = rows[(size_t) index]->getItem();
        onDownloadStarted (item["name"].toString() + "." + item["extension"].toString());
    }
}
