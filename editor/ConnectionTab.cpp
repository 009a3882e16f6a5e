#include "editor/ConnectionTab.h"

#include "core/LogLine.h"
#include "core/Session.h"
#include "editor/PageFields.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
const juce::Colour white (0xffffffff);
const juce::Colour lightGreen (0xff90ee90);
const juce::Colour dimWhite (0x80ffffff);
const juce::Colour faintWhite (0x66ffffff);
const juce::Colour errorRed (0xffbf0000);

// Status texts of a link that is fine or on its way; any other text is a failure.
const juce::StringArray calmStatusTexts { "Not Connected", "Authorizing...", "Connecting to audio server...", "Connected" };

// The buffer choices and the block length below which each of the first four may be chosen.
struct BufferChoice
{
    int id;
    const char* text;
    float maxBlockMs;   // 0: always possible
};

constexpr BufferChoice bufferChoices[] = { { 2, "340ms", 340.0f },   { 3, "600ms", 600.0f },  { 4, "1000ms", 1000.0f },
                                           { 5, "1200ms", 1200.0f }, { 6, "1800ms", 0.0f },   { 7, "2500ms", 0.0f } };
constexpr int largestBufferId = 7;

const char* const formatNames[] = { "Lossless, 44.1kHz, 24bit", "Lossless, 48kHz, 24bit",   "Lossless, 88.2kHz, 24bit",
                                    "Lossless, 96kHz, 24bit",   "Lossless, 44.1kHz, 16bit", "Lossless, 48kHz, 16bit",
                                    "Lossless, 88.2kHz, 16bit", "Lossless, 96kHz, 16bit",   "Compressed, 48kHz, 512kBit",
                                    "Compressed, 48kHz, 256kBit", "Compressed, 48kHz, 128kBit" };

// The alerts that action messages raise: the message, then the text (for a plug-in).
struct Alert
{
    const char* message;
    const char* text;
};

constexpr Alert alerts[] = {
    { "preset recall, equipment not available", "One or more devices in this preset are not currently available" },
    { "preset recall, not enough credits", "Not enough credits to use this preset" },
    { "file load fail", "File channel format does not match plugin channel count, insert plugin on a different track" },
    { "file load fail - format", "Invalid wav file format, possibly wrong sample format" },
    { "file load fail - missing", "File not found, it may have been moved or deleted" },
    { "file load fail - server", "The server stopped the file transfer, try again" },
    { "file load fail - changed", "The file changed while it was being sent, add it again" },
    { "capture samples dropped", "Upload from DAW failed, audio was dropped - try again" },
    { "local file location unwritable", "Local download file location unwritable - check permissions" },
    { "post ftrt detected", "DAW sample rate has exceeded real-time" },
};

using tessivox::log;

// The page's editable fields, captioned on their left.
void styleField (juce::Label& field, juce::Label& caption, const juce::String& captionText)
{
    pagefields::styleField (field, true);
    pagefields::attachCaption (caption, captionText, field);
}

void captionBox (juce::Label& caption, const juce::String& text, juce::ComboBox& box)
{
    pagefields::attachCaption (caption, text, box, juce::Justification::left);
}

} // namespace

//==============================================================================
ConnectionTab::ConnectionTab (Session& s)
    : session (s),
      accountDialog (s)
{
    session.addActionListener (this);
    session.getSettings().addActionListener (this);

    auto& settings = session.getSettings();

    styleField (emailField, emailLabel, "Email: ");
    emailField.addListener (this);
    emailField.setText (settings.getValue ("email"), juce::dontSendNotification);
    addAndMakeVisible (emailField);

    // The field shows one asterisk per character of the stored password, never the password. The
    // keyring is never asked here: the session's background lookup, started by the first page,
    // tells the length, maybe later.
    styleField (passwordField, passwordLabel, "Password: ");
    passwordField.addListener (this);
    session.lookUpPasswordOnce();
    showStoredPasswordLength();
    addAndMakeVisible (passwordField);

    statusLabel.setFont (juce::Font (14.0f));
    statusLabel.setJustificationType (juce::Justification::horizontallyCentred);
    statusLabel.setColour (juce::Label::textColourId, white);
    addAndMakeVisible (statusLabel);

    rackLabel.setText ("Rack: ", juce::dontSendNotification);
    rackLabel.setJustificationType (juce::Justification::right);
    addAndMakeVisible (rackLabel);

    buildServerButtons();

    routingBox.addItem ("Standard Routing", 1);
    routingBox.addItem ("AWS Routing", 2);
    routingBox.setSelectedId (settings.getIntValue ("route"), juce::sendNotificationAsync);
    captionBox (routingLabel, "Routing:", routingBox);
    routingBox.addListener (this);
    routingBox.setTooltip ("The internet routing to use when connecting.  You can connect via the (Standard) public "
                           "internet, or you can connect through the Amazon Web Services (AWS) global network. The AWS "
                           "connection may provide better performance depending on your location. Note, AWS "
                           "connection is free to new users, subscribers, or anyone with a recent paid order.");
    addAndMakeVisible (routingBox);

    connectButton.addListener (this);
    connectButton.setColour (juce::TextButton::textColourOffId, lightGreen);
    connectButton.setColour (juce::TextButton::textColourOnId, lightGreen);
    connectButton.setExplicitFocusOrder (4);
    addAndMakeVisible (connectButton);

    createAccountButton.addListener (this);
    createAccountButton.setColour (juce::TextButton::textColourOffId, white);
    createAccountButton.setColour (juce::TextButton::textColourOnId, white);
    createAccountButton.setButtonText ("Create Account...");
    addAndMakeVisible (createAccountButton);

    for (const auto& choice : bufferChoices)
        bufferBox.addItem (choice.text, choice.id);

    bufferBox.setSelectedId (settings.getIntValue ("delaySize"), juce::sendNotificationAsync);
    captionBox (bufferLabel, "Buffer:", bufferBox);
    addAndMakeVisible (bufferBox);
    bufferBox.addListener (this);
    bufferBox.setTooltip ("The amount of buffering/delay through the entire system.  Higher buffer sizes improve "
                          "streaming while lower sizes reduce latency.");
    bufferBox.setExplicitFocusOrder (1);

    for (int i = 0; i < (int) std::size (formatNames); ++i)
        formatBox.addItem (formatNames[i], i + 1);

    formatBox.setSelectedId (settings.getIntValue ("format"), juce::sendNotificationAsync);
    formatBox.setTooltip ("The audio streaming format.  Set this to the DAW sample rate for best quality.  If "
                          "connection problems occur, use lower bit depths or compressed formats.  This does not "
                          "affect your final bounce.");
    captionBox (formatLabel, "Format:", formatBox);
    addAndMakeVisible (formatBox);
    formatBox.addListener (this);

    resetButton.addListener (this);
    resetButton.setExplicitFocusOrder (4);
    resetButton.setButtonText ("Reset Stream");
    resetButton.setTooltip ("Reset audio stream to clear streaming issues");
    addAndMakeVisible (resetButton);

    for (auto* graph : { &uplinkGraph, &downlinkGraph })
    {
        graph->setTooltip ("One or more overlayed plots of the buffer size at the plugin and the server. Click graph "
                           "to clear the history and underflow.");
        addAndMakeVisible (graph);
    }

    roundTripLabel.setColour (juce::Label::textColourId, faintWhite);
    roundTripLabel.setFont (juce::Font (14.0f));
    roundTripLabel.setJustificationType (juce::Justification::horizontallyCentred);
    addAndMakeVisible (roundTripLabel);
    lastBlockMs = 0.0f;

    if (session.isConnected())
    {
        // The rack cannot change while connected, also on a page opened since.
        connectButton.setButtonText ("Disconnect");
        setRackButtonsEnabled (false);
        startTimer (graphIntervalMs);
    }
    else
    {
        connectButton.setButtonText ("Connect");
    }
}

ConnectionTab::~ConnectionTab()
{
    stopTimer();
    session.removeActionListener (this);
    session.getSettings().removeActionListener (this);

    for (auto* box : { &routingBox, &bufferBox, &formatBox })
        box->removeListener (this);

    for (auto* button : { &connectButton, &resetButton, &createAccountButton })
        button->removeListener (this);

    for (auto* button : rackButtons)
        button->removeListener (this);

    emailField.removeListener (this);
    passwordField.removeListener (this);

    // The dialog lives in this page: its window goes first.
    delete accountWindow.getComponent();
}

//==============================================================================
void ConnectionTab::buildServerButtons()
{
    juce::StringArray names;
    int chosen = 0;

    {
        auto& settings = session.getSettings();
        const juce::ScopedLock sl (settings.getLock());

        for (const auto& server : settings.getServerList())
            names.add (server.name);

        chosen = settings.getIntValue ("server");
    }

    for (auto* button : rackButtons)
        button->removeListener (this);

    rackButtons.clear();

    // A group of its own, so that no other radio group on the screen joins it.
    const int group = juce::Random::getSystemRandom().nextInt ({ 1000, 1 << 30 });

    for (int i = 0; i < names.size(); ++i)
    {
        auto* button = rackButtons.add (new RadioButton (names[i]));
        button->setRadioGroupId (group, juce::sendNotification);
        button->addListener (this);
        addAndMakeVisible (button);

        if (i == chosen)
            button->setToggleState (true, juce::sendNotification);
    }

    resized();
}

void ConnectionTab::resized()
{
    emailField.setBounds (140, 90, 210, 25);
    const int x = emailField.getX();

    createAccountButton.setBounds (x, emailField.getY() - 45, 150, 30);
    passwordField.setBounds (x, emailField.getBottom() + 10, 210, 25);
    routingBox.setBounds (x, passwordField.getBottom() + 15, 205, 30);
    bufferBox.setBounds (x, routingBox.getBottom() + 10, 205, 30);
    formatBox.setBounds (x, bufferBox.getBottom() + 10, 205, 30);

    for (int i = 0; i < rackButtons.size(); ++i)
        rackButtons[i]->setBounds (x + 10, formatBox.getBottom() + 29 + 22 * i, 120, 20);

    // Without servers there is no rack to choose: Connect follows the format box.
    if (rackButtons.isEmpty())
    {
        rackLabel.setVisible (false);
        connectButton.setBounds (x, formatBox.getBottom() + 25, 150, 30);
    }
    else
    {
        const auto first = rackButtons.getFirst()->getBounds();
        rackLabel.setVisible (true);
        rackLabel.setBounds (first.getX() - 112, first.getY() - 3, 100, 25);
        connectButton.setBounds (x, rackButtons.getLast()->getBottom() + 25, 150, 30);
    }

    statusLabel.setBounds (x - 70, connectButton.getBottom() + 7, 300, 25);
    uplinkGraph.setBounds (x - 55, statusLabel.getBottom() + 30, 130, 90);
    downlinkGraph.setBounds (uplinkGraph.getRight() + 10, uplinkGraph.getY(), 130, 90);
    resetButton.setBounds (uplinkGraph.getX() + 73, uplinkGraph.getBottom() + 20, 120, 30);
    roundTripLabel.setBounds (x + 10, resetButton.getBottom() + 10, 140, 25);
}

//==============================================================================
void ConnectionTab::updateStatus()
{
    showStoredPasswordLength();

    const bool connected = session.isConnected();

    if (connected)
        uplinkGraph.setEnabled (session.getUiState().getIntAttribute ("audio_source", 1) == 1);

    if (session.isClientUnderflow())
        downlinkGraph.setUnderflow();

    if (session.isServerUnderflow())
        uplinkGraph.setUnderflow();

    const auto status = session.getStatusText();

    if (statusLabel.getText() != status)
    {
        statusLabel.setText (status, juce::dontSendNotification);
        statusLabel.setColour (juce::Label::textColourId, calmStatusTexts.contains (status) ? dimWhite : errorRed);
    }

    auto& message = accountDialog.getMessageLabel();
    const auto accountText = session.getAccountText();

    if (message.getText() != accountText)
    {
        message.setText (accountText, juce::dontSendNotification);
        message.setColour (juce::Label::textColourId, accountText.contains ("Error") ? errorRed : lightGreen);
    }

    // A server that takes the link but never answers the request must not leave the user
    // waiting: once the link is open, Connect becomes Disconnect.
    if (pending == Pending::connecting && connected && ! connectButton.isEnabled())
    {
        connectButton.setButtonText ("Disconnect");
        connectButton.setEnabled (true);
    }

    const auto rate = session.getSampleRate();
    const float blockMs = rate > 0.0 ? (float) (session.getBlockSize() / rate * 1000.0) : 0.0f;

    if (blockMs != lastBlockMs)
    {
        lastBlockMs = blockMs;
        log ("audio buffer (ms): " + juce::String (juce::roundToInt (blockMs)));

        for (const auto& choice : bufferChoices)
            bufferBox.setItemEnabled (choice.id, choice.maxBlockMs == 0.0f || blockMs < choice.maxBlockMs);

        const int selected = bufferBox.getSelectedId();

        if (selected == 0 || ! bufferBox.isItemEnabled (selected))
            bufferBox.setSelectedId (largestBufferId, juce::sendNotificationAsync);
    }
}

void ConnectionTab::timerCallback()
{
    const auto delayMs = session.getDelayMs();

    if (delayMs > 0.0)
    {
        const auto fraction = [delayMs] (double ms)
        {
            const auto value = ms / delayMs;
            return std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : 0.0f;
        };

        uplinkGraph.addValue (fraction (session.getServerQueueTimeMs()));
        downlinkGraph.addValue (fraction (session.getReceiveBufferedMs()));
    }

    roundTripLabel.setText ("Round Trip: " + juce::String (session.getFilteredRtdMs()) + " ms",
                            juce::dontSendNotification);
}

//==============================================================================
void ConnectionTab::labelTextChanged (juce::Label* label)
{
    if (label == &passwordField)
        passwordField.setText (asterisks(), juce::dontSendNotification);
}

void ConnectionTab::editorShown (juce::Label* label, juce::TextEditor& editor)
{
    if (label == &passwordField)
        editor.setPasswordCharacter ('*');
}

void ConnectionTab::editorHidden (juce::Label* label, juce::TextEditor& editor)
{
    if (label == &emailField)
    {
        session.getSettings().setValue ("email", editor.getText().toLowerCase().trim());
    }
    else if (label == &passwordField)
    {
        // Leaving the field without typing keeps the stored password.
        const auto typed = editor.getText();

        if (typed == asterisks())
            return;

        passwordLength = typed.length();
        const auto utf8 = typed.toRawUTF8();
        session.getSettings().setValue ("password", juce::Base64::toBase64 (utf8, std::strlen (utf8)));
        passwordField.setText (asterisks(), juce::dontSendNotification);
    }
}

//==============================================================================
void ConnectionTab::buttonClicked (juce::Button* button)
{
    if (button == &connectButton)
    {
        const bool connected = session.isConnected();
        log ("connect button pressed, isConnected: " + juce::String (connected ? 1 : 0));

        if (connected)
        {
            pending = Pending::disconnecting;
            connectButton.setEnabled (false);
            session.disconnect();
        }
        else
        {
            pending = Pending::connecting;
            connectButton.setEnabled (false);
            session.signIn();
        }
    }
    else if (button == &resetButton)
    {
        session.reset (true);
        clearUnderflowMarks();
    }
    else if (button == &createAccountButton)
    {
        showAccountDialog();
    }
    else if (const int index = rackButtons.indexOf (dynamic_cast<RadioButton*> (button)); index >= 0)
    {
        // Both the button switched on and the one switched off report; the choice is the one on.
        if (button->getToggleState())
        {
            // The chosen rack's button is switched on as the page is built, and "server" may be
            // missing from the file, which reads as the first rack: store only another choice.
            auto& settings = session.getSettings();

            if (settings.getIntValue ("server") != index)
                settings.setValue ("server", index);

            if (auto* parent = getParentComponent())
                parent->repaint();
        }
    }
}

void ConnectionTab::comboBoxChanged (juce::ComboBox* box)
{
    const int id = box->getSelectedId();

    if (id == 0)
        return;

    if (box == &routingBox)
        session.getSettings().setValue ("route", id);
    else if (box == &bufferBox)
        session.setDelaySize (id);
    else if (box == &formatBox)
        session.setFormat (id);
}

//==============================================================================
void ConnectionTab::actionListenerCallback (const juce::String& message)
{
    if (message == "session reset")
    {
        clearUnderflowMarks();
    }
    else if (message == "server connected")
    {
        outcomeArrived();
        connectButton.setButtonText ("Disconnect");
        setRackButtonsEnabled (false);
        startTimer (graphIntervalMs);

        // The session may have chosen another format for this server.
        formatBox.setSelectedId (session.getSettings().getIntValue ("format"), juce::dontSendNotification);
    }
    else if (message == "server disconnected")
    {
        outcomeArrived();
        connectButton.setButtonText ("Connect");
        uplinkGraph.setEnabled (true);
        setRackButtonsEnabled (true);
        roundTripLabel.setText ({}, juce::dontSendNotification);
        stopGraphs();
    }
    else if (message == "connect failed")
    {
        outcomeArrived();

        // A failed sign-in leaves no link: the button offers to connect again.
        if (! session.isConnected())
            connectButton.setButtonText ("Connect");
    }
    else if (message == "account created")
    {
        // The new account has no password yet: the field is empty, as is what is stored.
        emailField.setText (session.getSettings().getValue ("email"), juce::dontSendNotification);
        passwordLength = 0;
        passwordField.setText ({}, juce::dontSendNotification);
    }
    else if (message == UserSettings::passwordKnownMessage)
    {
        showStoredPasswordLength();
    }
    else if (message == "invalid channel count")
    {
        showErrorAlert (isStandaloneProgram() ? "Error, select a stereo output device"
                                              : "Invalid number of channels, try using plugin on a different track");
    }
    else if (message == "capture start" || message == "processing start")
    {
        stopGraphs();
    }
    else if (message == "capture stop" || message == "processing stop")
    {
        startTimer (graphIntervalMs);
    }
    else
    {
        for (const auto& alert : alerts)
        {
            if (message == alert.message)
            {
                showErrorAlert (alert.text);
                break;
            }
        }
    }
}

//==============================================================================
void ConnectionTab::showStoredPasswordLength()
{
    // What is being typed is not replaced; the next update shows the length instead.
    if (passwordField.isBeingEdited())
        return;

    const auto mask = UserSettings::getPasswordMask();

    if (! mask.known || (mask.length == passwordLength && passwordField.getText() == asterisks()))
        return;

    passwordLength = mask.length;
    passwordField.setText (asterisks(), juce::dontSendNotification);
}

void ConnectionTab::outcomeArrived()
{
    pending = Pending::none;
    connectButton.setEnabled (true);
}

void ConnectionTab::setRackButtonsEnabled (bool enabled)
{
    for (auto* button : rackButtons)
        button->setEnabled (enabled);
}

void ConnectionTab::clearUnderflowMarks()
{
    uplinkGraph.clearUnderflow();
    downlinkGraph.clearUnderflow();
}

void ConnectionTab::stopGraphs()
{
    clearUnderflowMarks();

    if (isTimerRunning())
    {
        stopTimer();
        uplinkGraph.reset();
        downlinkGraph.reset();
    }
}

void ConnectionTab::showAccountDialog()
{
    if (auto* open = accountWindow.getComponent())
    {
        open->toFront (true);
        return;
    }

    accountDialog.setSize (CreateAccountDialog::width, CreateAccountDialog::height);

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (&accountDialog);
    options.dialogTitle = "Create Account";
    options.dialogBackgroundColour = findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.componentToCentreAround = this;

    // The window deletes itself when it closes; the dialog stays with the page.
    accountWindow = options.launchAsync();
}

void ConnectionTab::showErrorAlert (const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error", text, "OK",
                                            getTopLevelComponent());
}

bool ConnectionTab::isStandaloneProgram() const
{
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        if (auto* processor = editor->getAudioProcessor())
            return processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;

    return false;
}
