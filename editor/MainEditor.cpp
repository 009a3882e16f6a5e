/*
 * Builds the editor's tabs and bottom strip, then keeps them current from a 250 ms timer that
 * polls the session and the file store. Connecting, disconnecting and changed settings arrive as
 * action messages instead, and these switch tabs and enable or disable the tab buttons. A
 * processing lock, set and released by the poll, narrows the usable tabs while a bounce is
 * processed. The status label is shared by several writers, so within one tick the last text set
 * is the one that stays.
 */
#include "editor/MainEditor.h"

#include "core/MainProcessor.h"
#include "editor/PageImages.h"

namespace
{
const juce::Colour lightGrey (0xffd3d3d3);
const juce::Colour lightGreen (0xff90ee90);
const juce::Colour amber (0xfffdc714);
const juce::Colour paleRed (0xffff7c7c);
const juce::Colour transparent (0x00000000);

// Both lists are compared with the names of the tab buttons, so they must match the names given to
// addTab() in the constructor.
const juce::StringArray alwaysEnabledTabs { "CONNECTION", "PREFERENCES" };
const juce::StringArray processingTabs { "EQUIPMENT", "BOUNCE" };

juce::Colour darker (juce::Colour colour)
{
    // The cast cuts the fraction off: light grey's 211 / 1.4 is 150.7 and becomes 150. Alpha is
    // passed on unscaled.
    const auto scale = [] (juce::uint8 c) { return (juce::uint8) (c / 1.4f); };
    return juce::Colour (scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()), colour.getAlpha());
}

juce::String countdownText (juce::int64 remaining)
{
    // Takes seconds: 125 gives "02:05". The caller shows it only below 3600, so the minutes stay
    // within two digits.
    return juce::String::formatted ("Server briefly offline: %02d:%02d", (int) (remaining / 60), (int) (remaining % 60));
}
} // namespace

// True while an offline process is being loaded or run on the server.
bool MainEditor::hasQueuedProcess() const
{
    const auto state = fileStore.getCFS().getOfflineProcessState();
    return state == CFS::OfflineProcessState::LOADING || state == CFS::OfflineProcessState::PROCESSING;
}

// True while a result in "Recorder" is being processed.
bool MainEditor::isBounceProcessing() const
{
    for (const auto& item : fileStore.getRecorderDir())
        if (item["state"].toString() == "processing")
            return true;

    return false;
}

void MyShapeButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The outline goes first, so the shape is painted over it.
    g.setColour (lightGrey);
    g.drawRect (getLocalBounds(), 1);
    juce::ShapeButton::paintButton (g, highlighted, down);
}

//==============================================================================
MainEditor::MainEditor (MainProcessor& owner, Session& s)
    : juce::AudioProcessorEditor (owner),
      connectionTab (s),
      sourcePage (s, OfflineHost::of (owner)),
      equipTab (s, sourcePage),
      recorderPage (s, OfflineHost::of (owner)),
      schedulePage (s),
      settingsPage (s),
      tour (s, tabs),
      session (s),
      fileStore (s.getCFSDir())
{
    // The pages are built from the parameter s because the member session is declared after them
    // and is not yet bound at that point.
    session.addActionListener (this);

    isStandalone = owner.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    offlineShown = false;
    applyUiSize();

    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    stopButton.setColours (lightGrey, lightGrey, darker (lightGrey));
    stopButton.setShape (square, true, true, false);
    stopButton.setBorderSize (juce::BorderSize<int> (6));
    stopButton.setAlwaysOnTop (true);
    stopButton.addListener (this);
    addChildComponent (stopButton);

    juce::Path triangle;
    triangle.addTriangle (5.0f, 5.0f, 5.0f, 15.0f, 15.0f, 10.0f);
    playButton.setColours (lightGrey, lightGrey, lightGrey);
    playButton.setOnColours (lightGreen, lightGreen, lightGreen);
    playButton.shouldUseOnColours (true);
    playButton.setShape (triangle, true, true, false);
    playButton.setBorderSize (juce::BorderSize<int> (5));
    // A click flips the toggle state before the listeners hear of it, so buttonClicked() reads the
    // new state.
    playButton.setClickingTogglesState (true);
    playButton.setAlwaysOnTop (true);
    playButton.addListener (this);
    addChildComponent (playButton);

    const bool connected = session.isConnected();
    // Only the starting state: updateStatus() shows the two buttons again on its ticks once a
    // connection exists.
    stopButton.setVisible (isStandalone && connected);
    playButton.setVisible (isStandalone && connected);

    versionLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    versionLabel.setText ("v" + juce::String (JucePlugin_VersionString), juce::dontSendNotification);
    versionLabel.setFont (juce::Font (14.0f));
    versionLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (versionLabel);

    statusLabel.setColour (juce::Label::textColourId, amber);
    statusLabel.setFont (juce::Font (14.0f));
    statusLabel.setJustificationType (juce::Justification::horizontallyCentred);
    addAndMakeVisible (statusLabel);

    tourButton.addListener (this);
    tourButton.setAlwaysOnTop (true);
    addAndMakeVisible (tourButton);

    for (auto* label : { &creditsLabel, &costLabel })
    {
        label->setBorderSize (juce::BorderSize<int> (2));
        label->setJustificationType (juce::Justification::horizontallyCentred);
        label->setColour (juce::Label::backgroundColourId, transparent);
        label->setColour (juce::Label::outlineColourId, transparent);
        label->setFont (juce::Font (14.0f));
        addAndMakeVisible (label);
    }

    rebuildTooltipWindow();
    // This calls resized() at once, so whatever is laid out there must exist by now. The alert
    // window may still be null, and resized() checks for that.
    setSize (defaultWidth, defaultHeight);

    // The tabs hang in the editor before the current page goes into them, so that the page is
    // attached once; they take their place in front of the strip below.
    addChildComponent (tabs);
    // The order must follow the TabIndex enum, which is used to select tabs by number. The last
    // argument keeps the tab component from deleting the pages, which are members of this editor.
    tabs.addTab ("CONNECTION", transparent, &connectionTab, false);
    tabs.addTab ("SOURCE", transparent, &sourcePage, false);
    tabs.addTab ("EQUIPMENT", transparent, &equipTab, false);
    tabs.addTab ("BOUNCE", transparent, &recorderPage, false);
    tabs.addTab ("SCHEDULE", transparent, &schedulePage, false);
    tabs.addTab ("PREFERENCES", transparent, &settingsPage, false);
    tabs.setOutline (0);
    tabs.setColour (juce::TabbedComponent::outlineColourId, transparent);

    // The stored tab counts only while connected; otherwise the editor opens on CONNECTION, whose
    // button stays enabled. The limit guards against an index outside the six tabs: 9 becomes 5
    // and -1 becomes 0.
    const int tab = connected ? session.getUiState().getIntAttribute ("tab", 0) : 0;
    tabs.setCurrentTabIndex (juce::jlimit (0, tabs.getNumTabs() - 1, tab), true);
    // Writes back the index really in use, which can differ from the stored one after the limit or
    // without a connection.
    storeCurrentTab();
    tabs.setTabBarDepth (33);

    auto& bar = tabs.getTabbedButtonBar();
    bar.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0x99ffffff));
    bar.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffaff2af));
    bar.setColour (juce::TabbedButtonBar::tabOutlineColourId, transparent);

    if (connected && hasQueuedProcess())
    {
        // An editor opened while a process is loading or running starts with the narrowed set of
        // tabs, ahead of the first timer tick.
        for (int i = 0; i < bar.getNumTabs(); ++i)
            bar.getTabButton (i)->setEnabled (processingTabs.contains (bar.getTabButton (i)->getName()));
    }
    else if (! connected)
    {
        setTabButtonsForConnection (false);
    }

    // Held through a safe pointer, which turns null if the tab bar deletes the button; the
    // destructor relies on that before it removes the listener.
    scheduleTabButton = bar.getTabButton (scheduleTabIndex);

    if (scheduleTabButton != nullptr)
        scheduleTabButton->addListener (this);

    tabs.toFront (false);
    tabs.setVisible (true);
    addChildComponent (tour);
    tour.setVisible (session.getSettings().getValue ("showWizard") == "yes");
    tour.setAlwaysOnTop (true);

    // Settings messages come from a second broadcaster. Both end in actionListenerCallback(), and
    // both must be unregistered in the destructor.
    session.getSettings().addActionListener (this);
    processingLock = 0;
    startTimer (updateTimer, 250);
}

MainEditor::~MainEditor()
{
    // The view state belongs to the session, so an editor opened later while connected can return
    // to this tab.
    storeCurrentTab();
    stopTimer (updateTimer);
    stopTimer (statusTextTimer);

    // Ends the modal state before the members go, so no modal window is left behind without its
    // editor.
    hideAnnouncement();

    playButton.removeListener (this);
    stopButton.removeListener (this);
    tourButton.removeListener (this);

    if (scheduleTabButton != nullptr)
        scheduleTabButton->removeListener (this);

    // The session is only referenced here, not owned; a listener left registered would be called
    // after the editor is gone.
    session.getSettings().removeActionListener (this);
    session.removeActionListener (this);
    tooltipWindow.reset();
}

MainEditor::LookAndFeelScope::LookAndFeelScope (juce::Component& e, juce::LookAndFeel& l)
    : editor (e), lookAndFeel (l)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    editor.setLookAndFeel (&lookAndFeel);
}

MainEditor::LookAndFeelScope::~LookAndFeelScope()
{
    // The look and feel is declared just before this scope and so is destroyed right after it. The
    // editor must let go of it here, as its base class part lives longer still.
    editor.setLookAndFeel (nullptr);

    // Another editor of the host may have installed its own since.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void MainEditor::setStandaloneForTests (bool standalone)
{
    isStandalone = standalone;
    stopButton.setVisible (isStandalone && session.isConnected());
    playButton.setVisible (isStandalone && session.isConnected());
}

//==============================================================================
void MainEditor::applyUiSize()
{
    switch (session.getSettings().getIntValue ("uiSize"))
    {
        case 1: juce::Desktop::getInstance().setGlobalScaleFactor (0.8f); break;
        case 2: juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); break;
        case 3: juce::Desktop::getInstance().setGlobalScaleFactor (1.2f); break;
        // Another value, such as the 0 read for a missing setting, leaves the current scale as it
        // is.
        default: break;
    }
}

void MainEditor::rebuildTooltipWindow()
{
    // The old window goes first, so switching tooltips off leaves none and switching them on never
    // leaves two. The new one waits 700 ms before it shows a tip.
    tooltipWindow.reset();

    if (session.getSettings().getValue ("showTooltips") == "yes")
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
}

// The announcement is modal, without buttons, and ends only when the server clears it or the
// link goes; the window is made for it here, on top of the editor.
void MainEditor::showAnnouncement (const juce::String& text)
{
    if (alertWindow == nullptr)
    {
        alertWindow = std::make_unique<juce::AlertWindow> (juce::String(), juce::String(),
                                                           juce::MessageBoxIconType::InfoIcon, this);
        alertWindow->setSize (400, 200);
    }

    // updateStatus() calls this on each tick while an announcement stands, so a changed text
    // reaches a window that is already open.
    alertWindow->setMessage (text);

    // Entered once per announcement; without this check each tick would enter the modal state
    // again.
    if (! alertWindow->isCurrentlyModal())
    {
        alertWindow->toFront (false);
        // The last argument keeps JUCE from deleting the window when it is dismissed, since the
        // unique_ptr owns it.
        alertWindow->enterModalState (true, nullptr, false);
    }
}

void MainEditor::hideAnnouncement()
{
    if (alertWindow == nullptr)
        return;

    if (alertWindow->isCurrentlyModal())
        alertWindow->exitModalState (0);

    alertWindow = nullptr;
}

void MainEditor::storeCurrentTab()
{
    session.getUiState().setAttribute ("tab", tabs.getCurrentTabIndex());
}

void MainEditor::setTabButtonsForConnection (bool connected)
{
    auto& bar = tabs.getTabbedButtonBar();

    // With a connection every button is enabled; without one, only those named in
    // alwaysEnabledTabs.
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (auto* button = bar.getTabButton (i))
            button->setEnabled (connected || alwaysEnabledTabs.contains (button->getName()));
}

void MainEditor::showTransientStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
    // Starting a running timer again restarts its interval, so a text repeated on each 250 ms tick
    // stays until 1500 ms after the last one.
    startTimer (statusTextTimer, 1500);
}

//==============================================================================
void MainEditor::timerCallback (int timerId)
{
    if (timerId == statusTextTimer)
    {
        // Without a connection the text stays and the timer keeps firing, so the text is cleared
        // at the first firing after a connection is back.
        if (session.isConnected())
        {
            statusLabel.setText ({}, juce::dontSendNotification);
            stopTimer (statusTextTimer);
        }

        return;
    }

    updateStatus();
    equipTab.getWatchComp().updateAvailability (session);
    connectionTab.updateStatus();
    sourcePage.updateUpload();
    recorderPage.update();

    const bool subscriber = session.getAccountData().subscriber;
    schedulePage.setSubscriber (subscriber);

    if (subscriber)
    {
        // Changes the page only when the subscription state flips, not on each tick.
        if (! schedulePage.isEnabled())
        {
            schedulePage.setEnabled (true);
            schedulePage.setAlpha (1.0f);
        }
    }
    else if (schedulePage.isEnabled())
    {
        schedulePage.setEnabled (false);
        schedulePage.setAlpha (0.7f);
    }
}

void MainEditor::updateStatus()
{
    const bool connected = session.isConnected();

    if (connected)
    {
        const float credits = session.getCredits();
        // The limits themselves fall to the lower colour: 20.0 credits show amber and 5.0 pale
        // red.
        creditsLabel.setColour (juce::Label::textColourId, credits > 20.0f ? juce::Colours::white
                                                           : credits > 5.0f ? amber : paleRed);
        creditsLabel.setText ("Credits:  " + juce::String (credits, 2) + " cr", juce::dontSendNotification);
        costLabel.setText ("Cost:  " + juce::String (session.getCreditsPerHour(), 2) + " cr/hr", juce::dontSendNotification);
        stopButton.setVisible (isStandalone);
        playButton.setVisible (isStandalone);
    }
    else
    {
        creditsLabel.setText ("Credits:  0.00", juce::dontSendNotification);
        costLabel.setText ("Cost:  0.00", juce::dontSendNotification);
    }

    if (session.isClientUnderflow() || session.isServerUnderflow())
        showTransientStatus ("Buffer underflow");

    // While a bounce is processed only EQUIPMENT and BOUNCE can be used.
    const bool processing = isBounceProcessing();
    auto& bar = tabs.getTabbedButtonBar();

    // The lock marks the edges of processing, so buttons are switched once when it starts and once
    // when it ends. In between, ticks leave them alone.
    if (processing && processingLock == 0)
    {
        processingLock = 1;

        for (auto* button : std::initializer_list<juce::Button*> { &tourButton, &stopButton, &playButton })
            button->setEnabled (false);

        // Taken before the loop, because switching the tab inside it changes the current name.
        // From SOURCE the editor moves to BOUNCE; from EQUIPMENT it stays where it is.
        const auto noted = tabs.getCurrentTabName();

        for (int i = 0; i < bar.getNumTabs(); ++i)
        {
            auto* button = bar.getTabButton (i);

            if (! processingTabs.contains (button->getName()))
                button->setEnabled (false);
            else if (! processingTabs.contains (noted) && button->getName() == "BOUNCE")
                tabs.setCurrentTabIndex (i, false);

            storeCurrentTab();
        }
    }
    else if (! processing && processingLock == 1)
    {
        processingLock = 0;

        for (auto* button : std::initializer_list<juce::Button*> { &tourButton, &stopButton, &playButton })
            button->setEnabled (true);

        // Goes by the present connection: if the link was lost during processing, only CONNECTION
        // and PREFERENCES are usable afterwards.
        setTabButtonsForConnection (connected);
        statusLabel.setText ({}, juce::dontSendNotification);
    }

    // The server's announcement stays up until the server clears it or the link goes.
    const auto announcement = juce::String::fromUTF8 (session.getSplashScreen().msg().c_str());

    if (announcement.isNotEmpty())
        showAnnouncement (announcement);
    else
        hideAnnouncement();

    const auto deadline = session.getServerResetTime();

    if (deadline != 0)
    {
        offlineShown = true;
        // The deadline is in seconds since the epoch, so the clock's milliseconds are divided
        // first. A deadline already past counts as 0 and shows "00:00" instead of a negative time.
        const auto remaining = juce::jmax ((juce::int64) 0, deadline - juce::Time::currentTimeMillis() / 1000);

        // The countdown is written on each tick during the last hour before the deadline, and so
        // replaces an underflow text set earlier in the same tick.
        if (connected && remaining < 3600)
            statusLabel.setText (countdownText (remaining), juce::dontSendNotification);
    }
    else if (offlineShown)
    {
        // Dropping the flag makes the clearing happen once; clearing on each tick would wipe the
        // other status texts.
        offlineShown = false;
        statusLabel.setText ({}, juce::dontSendNotification);
    }

    const auto removal = session.getRemovalCountdownText();

    // Written only on a change, so an unchanged countdown does not overwrite newer texts. When it
    // turns empty, this also clears the label.
    if (removal != lastRemovalText)
    {
        lastRemovalText = removal;
        statusLabel.setText (removal, juce::dontSendNotification);
    }

    // Playback may run 8 seconds past the source's length: a 60000 ms file is stopped once the
    // position is above 68000 ms. The click is delivered later as a message and reaches
    // buttonClicked() like a user's click.
    if (isStandalone && session.isStandalonePlaying()
        && session.getPlayPositionMs() > (float) (fileStore.getLeftLengthMs() + 8000))
        stopButton.triggerClick();
}

//==============================================================================
void MainEditor::paint (juce::Graphics& g)
{
    g.drawImageAt (pageimages::editorBackground(), 0, 0);
    g.drawImageAt (pageimages::title(), 1030, tabs.getY() - 7);
    g.setColour (juce::Colour (0x40808080));
    g.fillRect (25, getHeight() - 40, getWidth() - 50, getHeight());
}

void MainEditor::resized()
{
    const int w = getWidth(), h = getHeight();

    // At the default 1330 x 900 the tabs cover 1280 x 849 from (25, 18) and end at y 867, which
    // leaves the bottom 33 pixels for the strip.
    tabs.setBounds (25, 18, w - 50, h - 51);
    stopButton.setBounds (180, h - 31, 28, 23);
    // Placed relative to the stop button, as the version label is to the tabs, so those bounds
    // have to be set first.
    playButton.setBounds (stopButton.getRight() + 10, stopButton.getY(), 28, 23);
    statusLabel.setBounds (w / 2 - 250, h - 34, 500, 30);
    versionLabel.setBounds (w - 100, tabs.getY() + 12, 60, 18);
    tourButton.setBounds (40, h - 32, 60, 25);
    creditsLabel.setBounds (w - 160, h - 32, 120, 25);
    costLabel.setBounds (w - 300, h - 32, 120, 25);

    if (alertWindow != nullptr)
        alertWindow->setSize (400, 200);

    tour.setSize (350, 180);
}

bool MainEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // The lock is tested here because setToggleState() also works on a disabled button; disabling
    // play alone would not stop the space key.
    if (isStandalone && session.isConnected() && processingLock == 0 && key.getKeyCode() == juce::KeyPress::spaceKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        // The notification makes this run through buttonClicked(), as a mouse click does.
        playButton.setToggleState (! playButton.getToggleState(), juce::sendNotification);
        return true;
    }

    // Tells JUCE the key was not used, so it can be offered elsewhere.
    return false;
}

void MainEditor::buttonClicked (juce::Button* button)
{
    if (button == &tourButton)
    {
        tour.show();
    }
    else if (button == scheduleTabButton.getComponent())
    {
        equipTab.storeChainState();
    }
    else if (button == &stopButton)
    {
        // Stop acts through the play button: the notification calls this method again with play
        // now off. If play is off already, the state does not change and nothing is sent.
        playButton.setToggleState (false, juce::sendNotification);
    }
    else if (button == &playButton)
    {
        if (playButton.getToggleState())
        {
            if (! sourcePage.hasSelectedSource())
            {
                // Reset silently, because a notification would come back here with the button off
                // and call toggleServerPlayback() although there is no source.
                playButton.setToggleState (false, juce::dontSendNotification);
                showTransientStatus ("No source audio");
            }
        }
        else
        {
            sourcePage.toggleServerPlayback();
        }
    }
}

void MainEditor::actionListenerCallback (const juce::String& message)
{
    if (message == "settings updated")
    {
        rebuildTooltipWindow();
        applyUiSize();
    }
    else if (message == "server connected")
    {
        setTabButtonsForConnection (true);
        // The standalone program goes to SOURCE, a plug-in to EQUIPMENT. The buttons were enabled
        // first, so the chosen tab is usable at once.
        tabs.setCurrentTabIndex (isStandalone ? sourceTabIndex : equipmentTabIndex, true);
        storeCurrentTab();
        resized();
        repaint();
    }
    else if (message == "server disconnected")
    {
        // The label is cleared below, so the pending timer has nothing left to do; without a
        // connection its callback would only keep firing.
        stopTimer (statusTextTimer);
        // Hidden here because updateStatus() does not touch their visibility while disconnected.
        stopButton.setVisible (false);
        playButton.setVisible (false);
        statusLabel.setText ({}, juce::dontSendNotification);

        hideAnnouncement();
        // Moves to CONNECTION before the other buttons are disabled, so the page in front is one
        // that stays usable.
        tabs.setCurrentTabIndex (connectionTabIndex, true);
        storeCurrentTab();
        setTabButtonsForConnection (false);
        resized();
        repaint();
    }
}
