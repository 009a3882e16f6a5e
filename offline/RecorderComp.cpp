/*
 * Runs the page that bounces source files through the rack and lists the results. The boxes and
 * toggles write their values to the settings. A click on the bounce button passes through the
 * checks in bounceClicked() and perhaps a question to startBounce(), which hands the job to the
 * file store. Progress comes back through the store's trees: update() has to be called repeatedly
 * to read them, switch the button between "Bounce" and "Cancel", and note the names of running
 * work. Session messages about failures use those names for the notice.
 */
#include "offline/RecorderComp.h"

#include "core/Session.h"
#include "offline/BatchComp.h"
#include "offline/OfflineChecks.h"
#include "offline/OfflineImages.h"

namespace
{
const juce::Colour bounceRed (0xffbf0000);
const juce::Colour noticeRed (0xffff7c7c);

const char* const reservationWarning = "There is a reservation that will remove equipment before the bounce completes.  "
                                       "Would you like to continue with the bounce anyway?\n";
const char* const creditWarning = "You might not have enough time and/or credits to complete the bounce.  Would you like "
                                  "to continue with the bounce anyway?\n";
const char* const sourceError = "To prevent glitches due to connection issues, your audio must be loaded to the \"Server "
                                "Files\" area of the source panel.  You can either drag a file to that area, or upload "
                                "your DAW audio track using the button in the source panel.";

struct Choice
{
    const char* text;
    int id;
};

// Fills a choice box; selects the stored setting when it names one of its items, otherwise the
// default (a setting that matches nothing would otherwise be rewritten as 0 and sent as such).
void fillBox (juce::ComboBox& box, std::initializer_list<Choice> choices, int stored, int fallback)
{
    for (const auto& choice : choices)
        box.addItem (choice.text, choice.id);

    // A stored rate of 22050, which the rate box does not offer, selects the fallback 48000. The
    // notification is asynchronous, so it reaches the listener that the constructor adds after
    // this call, and comboBoxChanged() writes the selected value to the settings.
    box.setSelectedId (box.indexOfItemId (stored) >= 0 ? stored : fallback, juce::sendNotificationAsync);
}

void styleCaption (juce::Label& caption, juce::Component& owner, juce::Justification justification)
{
    caption.setFont (juce::Font (14.0f, juce::Font::plain));
    caption.setJustificationType (justification);
    // An attached caption follows its box and joins the box's parent by itself, which is why the
    // captions are not added to the page one by one.
    caption.attachToComponent (&owner, true);
}

// Whether a directory has an Item fed to a server channel ("left" or "right" 0 or more, a
// missing property reading as 0).
bool hasActiveItem (const juce::ValueTree& directory)
{
    // An Item with -1 on both sides is not active; 0 on one side is enough.
    for (const auto& item : directory)
        if ((int) item.getProperty ("left", 0) >= 0 || (int) item.getProperty ("right", 0) >= 0)
            return true;

    return false;
}
} // namespace

RecorderComp::RecorderComp (Session& s, OfflineHost hostFacts)
    : session (s), fileStore (s.getCFSDir()), host (hostFacts), bouncedFiles (s, waveform)
{
    auto& settings = session.getSettings();
    session.addActionListener (this);

    // The name is noted as soon as a row reports its download, without waiting for the next
    // update(), so a failure in between can still be put down to the right file.
    bouncedFiles.onDownloadStarted = [this] (const juce::String& fileName)
    {
        showNotice ({});
        downloadingName = fileName;
    };

    background = offlineimages::pageBackground();
    // The viewport must not delete the list, which is a member of this page.
    listViewport.setViewedComponent (&bouncedFiles, false);
    listViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (listViewport);

    bouncedFilesCaption.setFont (juce::Font (14.0f, juce::Font::plain));
    bouncedFilesCaption.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (bouncedFilesCaption);

    // The format: the host decides it except in Ableton Live, Reaper and the standalone program.
    formatLocked = ! host.formatChoiceFree;
    formatBox.addItem ("Mono", 1);
    formatBox.addItem ("Stereo", 2);
    styleCaption (formatCaption, formatBox, juce::Justification::centredLeft);
    formatBox.setTooltip ("The format of the bounced file.  On some DAWs this is restricted to the format of the track "
                          "that the plugin is inserted on.");
    formatBox.addListener (this);

    if (formatLocked)
    {
        formatBox.setEnabled (false);
        // The item ids equal the channel counts, so the number of outputs selects the format
        // directly. A count other than 1 or 2 leaves the box empty, and comboBoxChanged() then
        // stores nothing.
        formatBox.setSelectedId (session.getNumOutputs(), juce::sendNotificationAsync);
    }
    else
    {
        const int stored = settings.getIntValue ("bounceChannelFormat");
        // Without a usable stored choice the format is Mono.
        formatBox.setSelectedId (formatBox.indexOfItemId (stored) >= 0 ? stored : 1, juce::sendNotificationAsync);
    }

    addAndMakeVisible (formatBox);

    fillBox (bitDepthBox, { { "16 Bit", 16 }, { "24 Bit", 24 }, { "32 Bit", 32 } }, settings.getIntValue ("wavBitsPerSample"), 24);
    styleCaption (bitDepthCaption, bitDepthBox, juce::Justification::centredLeft);
    bitDepthBox.setTooltip ("Sets the final bit depth of the bounced file.");
    bitDepthBox.addListener (this);
    addAndMakeVisible (bitDepthBox);

    fillBox (sampleRateBox, { { "44100 Hz", 44100 }, { "48000 Hz", 48000 }, { "88200 Hz", 88200 }, { "96000 Hz", 96000 } },
             settings.getIntValue ("offlineSampleRate"), 48000);
    styleCaption (sampleRateCaption, sampleRateBox, juce::Justification::centredLeft);
    sampleRateBox.setTooltip ("Sets the final sample rate of the bounced file.");
    sampleRateBox.addListener (this);
    addAndMakeVisible (sampleRateBox);

    bounceButton.setColour (juce::TextButton::textColourOffId, bounceRed);
    bounceButton.setColour (juce::TextButton::textColourOnId, bounceRed);
    bounceButton.setTooltip ("Starts the server bounce process, using the currently active source file(s) as the input "
                             "to the equipment rack.");
    bounceButton.addListener (this);
    addAndMakeVisible (bounceButton);

    // The listener is registered in every host, but the button is shown just in the standalone
    // program.
    multiFileButton.addListener (this);

    if (host.standalone)
        addAndMakeVisible (multiFileButton);

    // The ids are the tail in milliseconds plus one, since a combo box reserves 0 for "nothing
    // selected". "2 Secs" has id 2001, and users of the box subtract 1 to get 2000 ms. The setting
    // stores the id, not the milliseconds.
    fillBox (tailBox, { { "0 Secs", 1 }, { "2 Secs", 2001 }, { "4 Secs", 4001 }, { "8 Secs", 8001 } },
             settings.getIntValue ("fileTailSize"), 1);
    styleCaption (tailCaption, tailBox, juce::Justification::centredLeft);
    tailBox.setTooltip ("Extend processing time to capture reverb tail.");
    tailBox.addListener (this);
    addAndMakeVisible (tailBox);

    downloadPathLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    downloadPathLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff222222));
    downloadPathLabel.setColour (juce::Label::outlineColourId, juce::Colours::white.withAlpha (0.5f));
    downloadPathLabel.setJustificationType (juce::Justification::centredLeft);
    downloadPathLabel.setFont (juce::Font (14.0f));
    downloadPathLabel.setText (settings.getValue ("recorderWavDir"), juce::dontSendNotification);
    addAndMakeVisible (downloadPathLabel);
    downloadCaption.setFont (juce::Font (14.0f));
    downloadCaption.setJustificationType (juce::Justification::centredRight);
    downloadCaption.attachToComponent (&downloadPathLabel, true);
    browseButton.addListener (this);
    addAndMakeVisible (browseButton);

    // A setting other than "yes", a missing one included, switches the toggle off. Nothing is
    // notified here or for the toggle below, so opening the page neither rewrites the settings nor
    // sends the server a command.
    autoDownloadToggle.setToggleState (settings.getValue ("autoDownloadBounces") == "yes", juce::dontSendNotification);
    autoDownloadToggle.addListener (this);
    addAndMakeVisible (autoDownloadToggle);
    keepOnServerToggle.setToggleState (settings.getValue ("storeBouncesOnServer") == "yes", juce::dontSendNotification);
    keepOnServerToggle.addListener (this);
    addAndMakeVisible (keepOnServerToggle);

    noticeLabel.setColour (juce::Label::textColourId, noticeRed);
    noticeLabel.setFont (juce::Font (14.0f));
    noticeLabel.setJustificationType (juce::Justification::topLeft);
    // Keeps a long notice at its normal letter width instead of squeezing it to fit.
    noticeLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (noticeLabel);

    addAndMakeVisible (waveform);
    // Comes last because it calls resized(), which needs the background picture and places the
    // children set up above.
    setSize (1280, 820);
}

RecorderComp::~RecorderComp()
{
    session.removeActionListener (this);

    // The dialog works on the session this page was given: it never outlives the page.
    delete batchWindow.getComponent();

    for (auto* box : { &sampleRateBox, &tailBox, &formatBox, &bitDepthBox })
        box->removeListener (this);

    // The casts give the list one element type; without them the compiler could not deduce it from
    // the different button classes.
    for (juce::Button* button : { (juce::Button*) &bounceButton, (juce::Button*) &multiFileButton,
                                  (juce::Button*) &browseButton, (juce::Button*) &autoDownloadToggle,
                                  (juce::Button*) &keepOnServerToggle })
        button->removeListener (this);
}

//==============================================================================
void RecorderComp::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, origin.x, origin.y);

    g.setColour (juce::Colour (0x33d3d3d3));
    g.drawRect (listViewport.getBounds(), 1);
}

void RecorderComp::resized()
{
    // The page picture is centred and raised by 20 px. The children are placed relative to this
    // origin, and paint() draws the picture there, so both move together when the window changes
    // size.
    origin = background.isValid() ? juce::Point<int> ((getWidth() - pageWidth) / 2, (getHeight() - pageHeight) / 2 - 20)
                                  : juce::Point<int> (getWidth() / 2, getHeight() / 2 - 20);
    const int x0 = origin.x, y0 = origin.y;

    sampleRateBox.setBounds (x0 + 188, y0 + 40, 120, 30);
    bitDepthBox.setBounds (x0 + 188, y0 + 80, 120, 30);
    formatBox.setBounds (x0 + 188, y0 + 120, 120, 30);
    tailBox.setBounds (x0 + 188, y0 + 160, 120, 30);
    bounceButton.setBounds (x0 + 158, y0 + 250, 120, 30);
    multiFileButton.setBounds (x0 + 158, y0 + 290, 120, 30);
    keepOnServerToggle.setBounds (x0 + 68, y0 + 350, 280, 20);
    autoDownloadToggle.setBounds (x0 + 68, y0 + 382, 300, 20);
    noticeLabel.setBounds (x0 + 68, y0 + 414, 370, 44);

    // The same height as in RecorderBouncedFiles::rebuild(): 88 px for three rows. The viewport
    // below is 10 px wider than the list, to leave room for the scroll bar.
    bouncedFiles.setBounds (3, 3, 374, 26 * bouncedFiles.getNumRows() + 10);
    listViewport.setBounds (x0 + 468, y0 + 65, bouncedFiles.getWidth() + 10, 320);
    bouncedFilesCaption.setBounds (x0 + 468, y0 + 40, 350, 20);
    downloadPathLabel.setBounds (x0 + 543, y0 + 410, 263, 25);
    browseButton.setBounds (x0 + 814, y0 + 408, 28, 28);
    waveform.setBounds (x0, y0 + 548, 913, 100);
}

//==============================================================================
void RecorderComp::comboBoxChanged (juce::ComboBox* box)
{
    const int id = box->getSelectedId();

    // A box that shows nothing leaves its setting alone: 0 is no rate, depth, format or tail.
    if (id <= 0)
        return;

    auto& settings = session.getSettings();

    if (box == &sampleRateBox)
        settings.setValue ("offlineSampleRate", id);
    else if (box == &formatBox)
        settings.setValue ("bounceChannelFormat", id);
    else if (box == &tailBox)
        settings.setValue ("fileTailSize", id);
    else if (box == &bitDepthBox)
        settings.setValue ("wavBitsPerSample", id);
}

void RecorderComp::buttonClicked (juce::Button* button)
{
    auto& settings = session.getSettings();

    if (button == &keepOnServerToggle)
    {
        const bool keep = keepOnServerToggle.getToggleState();
        // The server is told at once, because it is the one that keeps or deletes the files on
        // exit; the setting remembers the choice for the next time the page is built.
        fileStore.sendCfsCmd (keep ? ClientAudio::RETAIN_ALL_RECORDER_FILES_ON_EXIT
                                   : ClientAudio::DELETE_ALL_RECORDER_FILES_ON_EXIT);
        settings.setValue ("storeBouncesOnServer", keep ? "yes" : "no");
    }
    else if (button == &autoDownloadToggle)
    {
        settings.setValue ("autoDownloadBounces", autoDownloadToggle.getToggleState() ? "yes" : "no");
    }
    else if (button == &browseButton)
    {
        chooseFolder();
    }
    else if (button == &multiFileButton)
    {
        openBatchDialog();
    }
    else if (button == &bounceButton)
    {
        bounceClicked();
    }
}

void RecorderComp::chooseFolder()
{
    // The chooser's parent is the component two levels up, or null when the page is not nested
    // that deep.
    auto* editor = getParentComponent() != nullptr ? getParentComponent()->getParentComponent() : nullptr;
    // The chooser is a member because launchAsync() returns while the dialog is still open, and
    // the chooser must live until the dialog closes.
    folderChooser = std::make_unique<juce::FileChooser> ("Select directory",
                                                         juce::File (session.getSettings().getValue ("recorderWavDir")),
                                                         "*", false, false, editor);
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [safeThis = juce::Component::SafePointer<RecorderComp> (this)] (const juce::FileChooser& chooser)
    {
        if (safeThis != nullptr)
            safeThis->folderChosen (chooser);
    });
}

void RecorderComp::folderChosen (const juce::FileChooser& chooser)
{
    const auto folder = chooser.getResult();
    const auto path = folder.getFullPathName();

    // A cancelled dialog gives an empty path; the old folder then stays in the settings and on the
    // label.
    if (path.isEmpty() || ! folder.isDirectory())
        return;

    session.getSettings().setValue ("recorderWavDir", path);
    downloadPathLabel.setText (path, juce::dontSendNotification);
}

void RecorderComp::openBatchDialog()
{
    bool mono = false, summing = false;
    // May also switch the format box to Mono, just as it does before a single bounce.
    getBounceModes (mono, summing);

    auto batch = std::make_unique<BatchComp> (session, mono, summing, sampleRateBox.getSelectedId(),
                                              tailBox.getSelectedId() - 1, bitDepthBox.getSelectedId());
    batch->setSize (BatchComp::dialogWidth, BatchComp::dialogHeight);

    juce::DialogWindow::LaunchOptions options;
    // Ownership passes to the dialog window, which deletes the batch component when it is itself
    // deleted.
    options.content.setOwned (batch.release());
    options.dialogTitle = "Batch Processing";
    options.dialogBackgroundColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.componentToCentreAround = getTopLevelComponent();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;

    auto* window = options.launchAsync();

    // The title bar's close button is hidden, while the Escape key stays enabled through the
    // options above.
    if (window != nullptr)
        if (auto* close = window->getCloseButton())
            close->setVisible (false);

    // Kept so that the destructor can take down a dialog that is still open.
    batchWindow = window;
}

//==============================================================================
double RecorderComp::getLongestSourceSeconds() const
{
    // Starting from the lower limit means an empty source directory still yields a usable length
    // for the checks.
    double longest = shortestSourceSeconds;

    for (const auto& item : fileStore.getSourceDir())
    {
        // Items with a negative "left" are passed over; a missing one reads as 0 and counts.
        if ((int) item.getProperty ("left", 0) < 0)
            continue;

        const auto samples = (double) filestore::itemFrames (item.getProperty ("samples", 0));
        const auto rate = (double) (juce::int64) filestore::itemRate (item.getProperty ("sample_rate", 0));

        // 480000 frames at 48000 Hz count as 10 seconds. An Item without a rate is left out, as it
        // would divide by zero.
        if (rate > 0.0)
            longest = juce::jmax (longest, samples / rate);
    }

    // The server's numbers may say anything: the checks count in whole seconds.
    return juce::jmin (longest, longestSourceSeconds);
}

bool RecorderComp::hasReservationConflict()
{
    return offlinechecks::hasReservationConflict (session, getLongestSourceSeconds());
}

bool RecorderComp::mayExceedCredits()
{
    return offlinechecks::mayExceedCredits (session, getLongestSourceSeconds());
}

// Works out whether the bounce is mono and whether it is a summing bounce. Summing depends on the
// device in the rack's first slot. Mono depends on the host's channel counts when the format is
// locked, otherwise on the second-to-last slot and the format box. It is more than a query: it can
// change the format box.
void RecorderComp::getBounceModes (bool& mono, bool& summing)
{
    mono = summing = false;

    const auto rack = session.getParameterState().state.getChildWithName ("rack");
    const int first = rack.getNumChildren() > 0 ? (int) rack.getChild (0).getProperty ("left", 0) : 0;

    if (auto device = session.getEquip (first))
        summing = device->getShortName().contains ("RND_SUM");

    int left = 0, right = 0;

    // With fewer than two slots both sides stay 0 and count as equal, so the session's number of
    // inputs decides below.
    if (rack.getNumChildren() >= 2)
    {
        const auto slot = rack.getChild (rack.getNumChildren() - 2);
        left = slot.getProperty ("left", 0);
        right = slot.getProperty ("right", 0);
    }

    int channels = session.getNumInputs();

    if (left > 0)
        if (auto device = session.getEquip (left))
            channels = device->monoMode;

    const bool monoChosen = formatBox.getSelectedId() == 1;

    if (formatLocked)
    {
        // One input and one output give mono, and two inputs give stereo. The box is consulted
        // just for one input with two outputs.
        mono = session.getNumInputs() == 1 && session.getNumOutputs() == 2 ? monoChosen : session.getNumInputs() == 1;
        return;
    }

    // The same device on both sides, or none on the right, lets that device's channel count
    // decide; two different devices count as 2. With left 5, right 5 and a monoMode of 1 the
    // bounce is forced to mono, while left 5 and right 7 leave the choice to the box.
    const int deciding = (left == right || right == equips::noDevice) ? channels : 2;

    if (deciding == 1)
    {
        // The box is moved to show what will be bounced, and its notification stores Mono as the
        // new setting.
        formatBox.setSelectedId (1, juce::sendNotificationAsync);
        mono = true;
    }
    else
    {
        mono = monoChosen;
    }
}

void RecorderComp::bounceClicked()
{
    // A missing "audio_source" counts as 1 and is refused like any value other than 2.
    const int source = session.getUiState().getIntAttribute ("audio_source", 1);
    const bool anyActive = hasActiveItem (fileStore.getSourceDir()) || hasActiveItem (fileStore.getRecorderDir());

    if (source != 2 || ! anyActive)
    {
        offlinedialogs::tell (*this, "Error", sourceError);
        return;
    }

    // A bounce runs (the button reads "Cancel"): it is cancelled without a question.
    if (fileStore.getQueueSizes().process > 0)
    {
        fileStore.cancelCurrentProcess();
        return;
    }

    // The answer to a question may come after the page has been closed; the safe pointer then
    // turns the start into nothing.
    const auto start = [safeThis = juce::Component::SafePointer<RecorderComp> (this)]
    {
        if (safeThis != nullptr)
            safeThis->startBounce();
    };

    // At most one question is asked. A reservation conflict comes first, and a "Yes" to it starts
    // the bounce without the credit check.
    if (hasReservationConflict())
        offlinedialogs::askYes (*this, reservationWarning, true, start);
    else if (mayExceedCredits())
        offlinedialogs::askYes (*this, creditWarning, true, start);
    else
        startBounce();
}

void RecorderComp::startBounce()
{
    bool mono = false, summing = false;
    // Read here rather than in bounceClicked(), so that changes made to the rack or the boxes
    // while a question was open are taken into account.
    getBounceModes (mono, summing);

    const int rate = sampleRateBox.getSelectedId();
    // An empty box has id 0 and gives -1, which the test below refuses; "0 Secs" has id 1 and
    // gives a valid 0 ms.
    const int tailMs = tailBox.getSelectedId() - 1;
    const int bits = bitDepthBox.getSelectedId();

    // The choices came from the boxes; a box that shows nothing has no value to bounce with.
    if (rate <= 0 || tailMs < 0 || bits <= 0)
        return;

    // Both paths below end here, with or without a local file. The result's name is noted before
    // the process starts, so a failure that arrives before the tree shows the bounce can still
    // name it.
    const auto begin = [this, rate, mono, summing, tailMs, bits] (std::shared_ptr<juce::File> target)
    {
        showNotice ({});
        bouncingName = fileStore.makeResultName (summing, true);
        fileStore.startSingleOfflineProcess (rate, mono, summing, tailMs, bits, std::move (target));
    };

    if (! autoDownloadToggle.getToggleState())
    {
        // No target means that the result is not downloaded automatically.
        begin (nullptr);
        return;
    }

    // Without a result name there is no file to download into, so nothing is started.
    if (fileStore.makeResultName (summing, true).isEmpty())
        return;

    // The result's own safe name in the download folder; a folder that cannot take it is refused
    // by the file store, which tells the user.
    const auto target = fileStore.makeResultFile (juce::File (session.getSettings().getValue ("recorderWavDir")), summing);

    if (target.getFullPathName().isEmpty() || ! target.exists())
    {
        begin (std::make_shared<juce::File> (target));
        return;
    }

    // "Yes" keeps the old file until the new one is complete: the bounce replaces it then.
    offlinedialogs::askYes (*this, "Are you sure you want to overwrite \n" + target.getFullPathName(), false,
                            [this, target, summing, begin]
    {
        // The result's name may have changed while the question was open. The user agreed to
        // overwrite this one file, so the bounce starts just when the store would still choose it.
        if (fileStore.makeResultFile (target.getParentDirectory(), summing) == target)
            begin (std::make_shared<juce::File> (target));
    });
}

//==============================================================================
void RecorderComp::updateBounceButton()
{
    bool processing = false;

    for (const auto& item : recorderDirectory)
        processing = processing || item["state"].toString() == "processing";

    // The page is touched when a bounce starts or ends, not at each update. bounceRunning
    // remembers which of the two states the controls show.
    if (processing && bounceRunning == 0)
    {
        bounceRunning = 1;
        bounceButton.setButtonText ("Cancel");

        // During a bounce the settings must not change, so everything but the button that cancels
        // it is disabled.
        for (auto* child : getChildren())
            if (child != &bounceButton)
                child->setEnabled (false);
    }
    else if (! processing && bounceRunning == 1)
    {
        bounceRunning = 0;
        bounceButton.setButtonText ("Bounce");

        for (auto* child : getChildren())
            child->setEnabled (true);

        // The loop has enabled the format box too, so the host's lock has to be applied again.
        formatBox.setEnabled (! formatLocked);
    }
}

void RecorderComp::noteRunningWork()
{
    // Once the link is going, the tree no longer shows what it broke: keep what ran last.
    if (session.getLinkState() != Session::granted)
        return;

    // Cleared before the scan, so that the name of finished work is not blamed for a later
    // failure. If several Items share a state, the last one in the tree is kept.
    bouncingName.clear();
    downloadingName.clear();

    for (const auto& item : recorderDirectory)
    {
        const auto state = item["state"].toString();
        const auto name = item["name"].toString() + "." + item["extension"].toString();

        if (state == "processing")
            bouncingName = name;
        else if (state == "download")
            downloadingName = name;
    }
}

void RecorderComp::update()
{
    // Fetched first, because updateBounceButton() and noteRunningWork() read this tree, and the
    // store may have replaced it since the last update.
    recorderDirectory = fileStore.getRecorderDir();
    sourceDirectory = fileStore.getSourceDir();
    updateBounceButton();
    bouncedFiles.refresh();

    // The refresh may have rebuilt the rows, so the size is checked after it and set again when it
    // differs from the layout in resized().
    if (bouncedFiles.getHeight() != 26 * bouncedFiles.getNumRows() + 10 || bouncedFiles.getWidth() != 374)
        bouncedFiles.setBounds (3, 3, 374, 26 * bouncedFiles.getNumRows() + 10);

    // A bounce or download that starts takes the last failure's notice away.
    const auto previousBounce = bouncingName, previousDownload = downloadingName;
    noteRunningWork();

    // A name that became empty means that work has ended and leaves the notice standing; a new
    // name clears it.
    if ((bouncingName.isNotEmpty() && bouncingName != previousBounce)
        || (downloadingName.isNotEmpty() && downloadingName != previousDownload))
        showNotice ({});
}

void RecorderComp::showNotice (const juce::String& text)
{
    if (noticeLabel.getText() != text)
        noticeLabel.setText (text, juce::dontSendNotification);
}

void RecorderComp::actionListenerCallback (const juce::String& message)
{
    if (message == "server disconnected")
    {
        // A bounce takes precedence over a download when both were running. If neither was, losing
        // the connection shows no notice here.
        if (bouncingName.isNotEmpty())
            showNotice ("The bounce of " + bouncingName + " failed: the connection to the server was lost.");
        else if (downloadingName.isNotEmpty())
            showNotice ("The download of " + downloadingName + " failed: the connection to the server was lost.");

    }
    else if (message == "local file write failed" || message == "local file location unwritable")
    {
        // Here a notice appears even when no name is known, since a failed write concerns the
        // user's folder in any case.
        showNotice (bouncingName.isNotEmpty() ? "The bounce of " + bouncingName + " could not be written to disk."
                    : downloadingName.isNotEmpty() ? "The download of " + downloadingName + " could not be written to disk."
                                                   : "A file could not be written to the download folder.");
    }
    else if (message == "download failed")
    {
        showNotice (downloadingName.isNotEmpty() ? "The download of " + downloadingName + " failed: the server's file did not match its entry."
                                                 : "A download failed: the server's file did not match its entry.");
    }
}
