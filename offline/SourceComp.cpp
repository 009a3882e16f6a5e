/*
 * Connects the page's controls to the session and the file store, and shows the state of the
 * store's Items. Control flows mostly through the audio source box: the upload, import and clear
 * actions set its id, and comboBoxChanged passes a new choice on to the session, the store and the
 * channel rows. updateUpload works the other way. On each run it reads the Items' "state" texts
 * and from them enables the buttons, opens or ends the upload prompt and dims the waveform. The
 * prompt's modal result closes the circle: 1 cancels the captures, while 0 means the code itself
 * ended it.
 */
#include "offline/SourceComp.h"

#include "core/Session.h"
#include "offline/OfflineImages.h"

namespace
{
const juce::Colour lightGreen (0xff90ee90);

void styleCaption (juce::Label& label, juce::Justification justification)
{
    label.setFont (juce::Font (14.0f));
    label.setJustificationType (justification);
}
} // namespace

// The initialisers depend on the member order in the class: fileStore is fetched from session,
// sourceDirectory from fileStore, and activeFiles receives references to waveform and
// audioSourceBox. Both are declared ahead of activeFiles, so they are built before it and
// destroyed after it.
SourceComp::SourceComp (Session& s, OfflineHost hostFacts)
    : session (s), fileStore (s.getCFSDir()), host (hostFacts), sourceDirectory (fileStore.getSourceDir()),
      playhead (s, hostFacts), activeFiles (s, waveform, audioSourceBox)
{
    session.addActionListener (this);
    background = offlineimages::pageBackground();

    // The audio source: the standalone program always plays server files; a plug-in starts from
    // the session's choice while connected.
    for (auto* label : { &audioSourceLabel, &uploadLabel, &importLabel })
        styleCaption (*label, juce::Justification::centredRight);

    styleCaption (serverFilesLabel, juce::Justification::centredLeft);
    audioSourceLabel.attachToComponent (&audioSourceBox, true);
    uploadLabel.attachToComponent (&uploadButton, true);
    importLabel.attachToComponent (&importButton, true);

    // The item ids are the AudioSource values, so the selected id can be compared with the enum
    // and stored as "audio_source" without conversion.
    audioSourceBox.addItem ("DAW", daw);
    audioSourceBox.addItem ("Server Files", serverFiles);
    const int initial = host.standalone ? (int) serverFiles
                        : session.isConnected() ? session.getUiState().getIntAttribute ("audio_source", daw)
                                                : (int) daw;
    // The listener is added two lines further down, yet comboBoxChanged still hears of this
    // selection: the asynchronous notification goes out only when the message loop runs, after
    // construction. That first call sets the rows' server mode and the channel names.
    audioSourceBox.setSelectedId (initial, juce::sendNotificationAsync);
    audioSourceBox.setColour (juce::ComboBox::textColourId, lightGreen);
    audioSourceBox.addListener (this);
    audioSourceBox.setTooltip ("Set to \"DAW\" for standard bi-directional real time streaming in your DAW.  After "
                               "uploading files, set to \"Server Files\" to use those files as the audio source "
                               "instead of the DAW.");
    addChildComponent (audioSourceBox);
    // Hidden in the standalone program, the box still holds its id, which the rest of the page
    // reads as the current source.
    audioSourceBox.setVisible (! host.standalone);

    uploadButton.setTooltip ("Upload your DAW track audio as a file on the server by clicking this button and playing "
                             "the section of audio you want to upload.");
    uploadButton.addListener (this);
    addChildComponent (uploadButton);
    uploadButton.setVisible (! host.standalone);

    importButton.setTooltip ("Click to accees any previous bounce files that you have stored on the server.  You can "
                             "process a bounce multiple times by importing into the server files area.");
    importButton.addListener (this);
    addAndMakeVisible (importButton);

    addAndMakeVisible (activeFiles);
    addAndMakeVisible (serverFilesLabel);
    clearButton.addListener (this);
    addAndMakeVisible (clearButton);

    // Restored silently and before the listener is added, so no cache command is sent here; the
    // command goes out once the session reports "server connected".
    cacheOption.setToggleState (session.getSettings().getValue ("cacheSourcesOnServer") == "yes", juce::dontSendNotification);
    cacheOption.setTooltip ("Enable to store your uploads on the server for 30 days.  Access uploaded files using the "
                            "recent file button in the server file area.  Disconnecting with this disabled will "
                            "delete all server files.");
    cacheOption.addListener (this);
    addAndMakeVisible (cacheOption);

    syncOption.addListener (this);
    syncOption.setTooltip ("Syncs the server file playback to the DAW playhead.  If the file was uploaded from the DAW, "
                           "it will play in sync.  Playing track audio with this method uses only the downlink "
                           "connection for improved real time streaming.");

    // The option is switched off as well as hidden, because updateUpload and hasSelectedSource
    // read its toggle state. The saved "syncPlaybackToDaw" value is not overwritten.
    if (host.standalone)
    {
        fileStore.setServerPlaybackSync (false);
        syncOption.setToggleState (false, juce::dontSendNotification);
        addChildComponent (syncOption);
    }
    else
    {
        const bool sync = session.getSettings().getValue ("syncPlaybackToDaw") == "yes";
        fileStore.setServerPlaybackSync (sync);
        syncOption.setToggleState (sync, juce::dontSendNotification);
        addAndMakeVisible (syncOption);
    }

    waveform.setTooltip ("When file playback is not synced to the DAW, use the cursor in this area to set the playback "
                         "start point of the server file.");
    addAndMakeVisible (waveform);
    addChildComponent (playhead);
    // The playhead's bounds overlap the waveform's, so it has to lie in front to be seen.
    playhead.toFront (false);

    // Comes last because it calls resized() at once, which needs the background image and places
    // the children set up above.
    setSize (1280, 820);
}

SourceComp::~SourceComp()
{
    session.removeActionListener (this);
    audioSourceBox.removeListener (this);

    for (juce::Button* button : { (juce::Button*) &uploadButton, (juce::Button*) &importButton,
                                  (juce::Button*) &clearButton, (juce::Button*) &cacheOption,
                                  (juce::Button*) &syncOption })
        button->removeListener (this);

    // Ends the modal state with 0, not the 1 of the "Cancel" button, so closing the page cancels
    // no capture. The modal callback holds a SafePointer and does nothing once the page is gone.
    if (isPromptModal())
        uploadPrompt->exitModalState (0);
}

//==============================================================================
void SourceComp::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, origin.x, origin.y);
}

void SourceComp::resized()
{
    // Centres the page, then lifts it by 20 pixels. At 1280 x 820 with a background, x is (1280 -
    // 923) / 2 = 178 and y is (820 - 660) / 2 - 20 = 60. Everything below is placed relative to
    // this point.
    origin = background.isValid() ? juce::Point<int> ((getWidth() - pageWidth) / 2, (getHeight() - pageHeight) / 2 - 20)
                                  : juce::Point<int> (getWidth() / 2, getHeight() / 2 - 20);
    const int x0 = origin.x, y0 = origin.y;

    audioSourceBox.setBounds (x0 + 190, y0 + 55, 120, 30);
    uploadButton.setBounds (x0 + 190, audioSourceBox.getBottom() + 10, 120, 30);
    importButton.setBounds (x0 + 190, uploadButton.getBottom() + 10, 120, 30);
    cacheOption.setBounds (importButton.getX() - 95, importButton.getBottom() + 30, 300, 20);
    syncOption.setBounds (cacheOption.getX(), cacheOption.getBottom() + 12, 300, 20);
    activeFiles.setBounds (x0 + 458, y0 + 60, 410, 416);
    serverFilesLabel.setBounds (activeFiles.getX(), activeFiles.getY() - 25, 100, 20);
    clearButton.setBounds (activeFiles.getRight() - 75, activeFiles.getY() - 30, 70, 25);
    waveform.setBounds (x0 + 5, y0 + 548, 913, 100);
    // The playhead reaches beyond the waveform on every side: 6 pixels left and right, 12 above
    // and 18 below (30 - 12).
    playhead.setBounds (waveform.getX() - 6, waveform.getY() - 12, waveform.getWidth() + 12, waveform.getHeight() + 30);

    if (uploadPrompt != nullptr)
        uploadPrompt->setSize (700, 700);
}

//==============================================================================
void SourceComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &audioSourceBox)
        return;

    auto& state = session.getUiState();
    const int chosen = audioSourceBox.getSelectedId();

    // Only a choice that differs from the stored one resets the session and switches the file
    // store. A notification that repeats the stored choice, such as the one from the constructor,
    // skips this block but still runs the steps after it.
    if (chosen != state.getIntAttribute ("audio_source", daw))
    {
        session.reset (true);
        fileStore.setServerFilesAsSource (chosen == serverFiles);
        state.setAttribute ("audio_source", chosen);
    }

    activeFiles.setServerMode (chosen == serverFiles);

    // "selected_source" holds an Item's key as a number, with 0 for no selection.
    if (chosen == serverFiles)
        playhead.setFileLength (fileStore.getItemLengthMs ((int) fileStore.getSourceDir().getProperty ("selected_source", 0)));

    activeFiles.publishChannelNames();
}

void SourceComp::sendCacheCommand()
{
    // Sent on every click of the option and again on each "server connected", so a new connection
    // learns the current choice without the user touching the option.
    fileStore.sendCfsCmd (cacheOption.getToggleState() ? ClientAudio::RETAIN_ALL_SOURCE_FILES_ON_EXIT
                                                       : ClientAudio::DELETE_ALL_SOURCE_FILES_ON_EXIT);
}

void SourceComp::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
    {
        clearSource();
    }
    else if (button == &uploadButton)
    {
        // The order matters. The selection is cleared first, then the synchronous notification
        // lets comboBoxChanged finish its session reset and its switch to DAW before the capture
        // Item is added. No prompt is opened here; updateUpload does that once it finds the Item
        // in state "arm" or "capture".
        activeFiles.clearSelectedSource();
        audioSourceBox.setSelectedId (daw, juce::sendNotificationSync);
        fileStore.addDawCaptureItem();
    }
    else if (button == &importButton)
    {
        showImportMenu();
    }
    else if (button == &cacheOption)
    {
        sendCacheCommand();
        session.getSettings().setValue ("cacheSourcesOnServer", cacheOption.getToggleState() ? "yes" : "no");
    }
    else if (button == &syncOption)
    {
        const bool sync = syncOption.getToggleState();
        session.getSettings().setValue ("syncPlaybackToDaw", sync ? "yes" : "no");
        session.setUseConnDelay (sync);
        fileStore.setServerPlaybackSync (sync);
    }
}

juce::PopupMenu SourceComp::buildImportMenu()
{
    juce::PopupMenu menu;
    // The entries are a snapshot taken with the menu. A choice is looked up here and not by its
    // position in the tree, which may change while the menu is open.
    importEntries.clear();

    const auto recorder = fileStore.getRecorderDir();

    for (int position = 0; position < juce::jmin (importMenuSize, recorder.getNumChildren()); ++position)
    {
        const auto item = recorder.getChild (position);
        importEntries.push_back ({ item["key"].toString(), (int) item["channels"] });
        // Ids start at 1 because a menu dismissed without a choice returns 0.
        menu.addItem (position + 1, item["name"].toString() + "." + item["extension"].toString());
    }

    return menu;
}

void SourceComp::showImportMenu()
{
    // The call returns at once and the result arrives later, possibly after the page has been
    // deleted, hence the SafePointer.
    buildImportMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&importButton),
                                     [safeThis = juce::Component::SafePointer<SourceComp> (this)] (int result)
    {
        if (safeThis != nullptr)
            safeThis->importChosen (result);
    });
}

void SourceComp::importChosen (int choice)
{
    // Covers the dismissed menu (0) as well as ids beyond the last menu built. Choice 3 then reads
    // entry 2.
    if (choice < 1 || choice > (int) importEntries.size())
        return;

    const auto entry = importEntries[(size_t) choice - 1];

    // The bounce may have gone while the menu was open.
    if (! fileStore.findItem ("key", entry.key).isValid())
        return;

    // Rows are emptied from 0 up, one for each channel of the bounce, before it is loaded: a
    // two-channel bounce clears rows 0 and 1 and leaves row 2 alone. The box is set last with a
    // deferred notification, so comboBoxChanged already finds the new "selected_source" when it
    // looks up the playhead's length.
    activeFiles.unassignRows (0, entry.channels);
    fileStore.loadItemByKey (entry.key, 0, true);
    fileStore.getSourceDir().setProperty ("selected_source", entry.key.getIntValue(), nullptr);
    audioSourceBox.setSelectedId (serverFiles, juce::sendNotificationAsync);
}

void SourceComp::clearSource()
{
    activeFiles.clearSelectedSource();

    if (! host.standalone)
        audioSourceBox.setSelectedId (daw, juce::sendNotificationSync);
}

//==============================================================================
void SourceComp::actionListenerCallback (const juce::String& message)
{
    if (message == "server connected")
    {
        if (! host.standalone)
            audioSourceBox.setSelectedId (daw, juce::sendNotificationAsync);

        // setSelectedId changes the id immediately and defers only the notification, so this
        // already reads DAW in a plug-in that was on "Server Files" a moment ago.
        fileStore.setServerFilesAsSource (audioSourceBox.getSelectedId() == serverFiles);
        sendCacheCommand();
        fileStore.setServerPlaybackSync (syncOption.getToggleState());
    }
    else if (message == "server disconnected")
    {
        waveform.clearWaveform();

        // Result 0 ends the prompt without going through the removal of captures in
        // onUploadPromptClosed.
        if (isPromptModal())
            uploadPrompt->exitModalState (0);

        hidePrompt();
    }
}

void SourceComp::setPromptMessage (const juce::String& text)
{
    // Kept apart from the window so that the text can be read and set while no prompt exists.
    promptMessage = text;

    if (uploadPrompt != nullptr)
        uploadPrompt->setMessage (text);
}

// The prompt, made on first use: one "Cancel" button, kept on the page as a hidden child.
juce::AlertWindow& SourceComp::promptWindow()
{
    if (uploadPrompt == nullptr)
    {
        uploadPrompt = std::make_unique<juce::AlertWindow> (juce::String(), juce::String(),
                                                            juce::MessageBoxIconType::InfoIcon, this);
        // The 1 is the modal result onUploadPromptClosed takes as a cancel; every closing from
        // code passes 0.
        uploadPrompt->addButton ("Cancel", 1);
        // An alert window puts itself on the desktop when built; adding it as a child takes it off
        // again and makes it part of the page.
        addChildComponent (*uploadPrompt);
    }

    return *uploadPrompt;
}

bool SourceComp::isPromptModal() const
{
    return uploadPrompt != nullptr && uploadPrompt->isCurrentlyModal();
}

void SourceComp::hidePrompt()
{
    // Hiding does not end a modal state, so callers with a prompt that is still modal call
    // exitModalState first.
    setPromptMessage ({});

    if (uploadPrompt != nullptr)
    {
        uploadPrompt->setVisible (false);
        uploadPrompt->toBack();
    }
}

void SourceComp::updateUpload()
{
    sourceDirectory = fileStore.getSourceDir();
    const int selected = sourceDirectory.getProperty ("selected_source", 0);
    const bool serverSource = audioSourceBox.getSelectedId() == serverFiles;

    // Shown only when the file runs on its own clock: server source, no sync to the host, and a
    // selected key above 0.
    playhead.setVisible (serverSource && ! syncOption.getToggleState() && selected > 0);

    bool armed = false, capturing = false, busy = false;
    juce::String captureKey;

    for (const auto& item : sourceDirectory)
    {
        const auto state = item["state"].toString();
        armed = armed || state == "arm";
        capturing = capturing || state == "capture";
        // Busy is wider than armed or capturing: any non-empty state of any Item disables both
        // buttons. If several Items are in "arm" or "capture", the last one's key is kept.
        busy = busy || state.isNotEmpty();

        if (state == "arm" || state == "capture")
            captureKey = item["key"].toString();
    }

    uploadButton.setEnabled (! busy);
    importButton.setEnabled (! busy);

    if (armed || capturing)
    {
        const auto text = armed ? "Start DAW playback to begin upload..." : "Stop DAW playback to complete upload...";

        // This runs on every update, so the modal state is entered only if it is not already
        // active. Later runs change just the text, from "Start..." to "Stop..." as the Item goes
        // from "arm" to "capture".
        if (! isPromptModal())
        {
            auto& prompt = promptWindow();
            prompt.setSize (400, 200);
            prompt.setVisible (true);
            prompt.toFront (false);
            // The last argument, false, keeps JUCE from deleting the window when it is dismissed;
            // uploadPrompt owns it and it is used again for the next upload.
            prompt.enterModalState (false, juce::ModalCallbackFunction::create (
                [safeThis = juce::Component::SafePointer<SourceComp> (this)] (int result)
            {
                if (safeThis != nullptr)
                    safeThis->onUploadPromptClosed (result);
            }), false);
        }

        setPromptMessage (text);
        // Remembered because, once the capture has ended, no Item's state points to it any more.
        promptedCaptureKey = captureKey;
    }
    else if (isPromptModal())
    {
        // The capture ended. A finished one (its Item is being stored) becomes the source; one that
        // failed took its Item with it and leaves the page as it was.
        uploadPrompt->exitModalState (0);
        hidePrompt();

        if (fileStore.findItem ("key", promptedCaptureKey).isValid())
            audioSourceBox.setSelectedId (serverFiles, juce::sendNotificationAsync);

        promptedCaptureKey.clear();
    }

    // With sync on, the waveform says so while the host plays outside the file.
    const auto length = fileStore.getLeftLengthHostSamples();
    const auto start = fileStore.getLeftSamplePos();
    const auto position = session.getHostPositionSamples();
    // Both ends count as inside. With start 48000 and length 96000, positions 48000 to 144000 are
    // in range and 144001 is outside. A length of 0 never counts as outside.
    const bool outside = serverSource && syncOption.getToggleState() && length > 0
                      && (position < start || position > start + length);

    // The two flags are opposites, so being equal means the waveform's flag is out of date.
    // Repainting only on such a change avoids a redraw at every update, and setInRange does not
    // repaint by itself.
    if (waveform.getInRange() == outside)
    {
        waveform.setInRange (! outside);
        waveform.repaint();
    }

    activeFiles.refresh (playhead);
}

void SourceComp::onUploadPromptClosed (int result)
{
    if (result != 1)
        return;

    // The keys are collected first, so that no Item is removed from the directory while the loop
    // is walking through it.
    juce::StringArray keys;

    for (const auto& item : fileStore.getSourceDir())
        if (item["state"].toString() == "arm" || item["state"].toString() == "capture")
            keys.add (item["key"].toString());

    for (const auto& key : keys)
    {
        fileStore.removeFileByKey (key, true);
        activeFiles.markForRebuild();
        session.reset (true);
        hidePrompt();
    }
}

//==============================================================================
bool SourceComp::hasSelectedSource()
{
    const int selected = fileStore.getSourceDir().getProperty ("selected_source", 0);

    // All conditions must hold before anything is touched; the rows are asked last, after the
    // cheaper tests.
    if (! host.standalone || selected < 1 || audioSourceBox.getSelectedId() != serverFiles
        || syncOption.getToggleState() || ! activeFiles.hasAssignedFiles())
        return false;

    // This flips the transport and does not set it, so playback starts only if the transport was
    // stopped when the call came.
    toggleServerPlayback();
    return true;
}

bool SourceComp::toggleServerPlayback()
{
    // The length is read again on every toggle because the selected source may have changed since
    // the last one. The audio path is reset before the play state flips, for a start and a stop
    // alike.
    playhead.setFileLength (fileStore.getItemLengthMs ((int) fileStore.getSourceDir().getProperty ("selected_source", 0)));
    session.reset (true);
    session.setStandalonePlaying (! session.isStandalonePlaying());
    return session.isStandalonePlaying();
}
