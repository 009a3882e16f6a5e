/*
 * Binds the controls of a preferences page to string and integer settings. The constructor loads
 * each control from its setting, and from then on button clicks, label edits and combo box changes
 * write the new value straight back. Changes to logging take one more step: the setting is stored
 * first, then applyLogFile has the session take it up and checks that the log is being written.
 * The file chooser answers later, through a callback that may find the page already gone.
 */
#include "editor/Settings.h"

#include "PageArt.h"
#include "core/Folders.h"
#include "core/Session.h"
#include "editor/PageFields.h"
#include "panels/framework/PictureCache.h"

namespace
{
// Where "..." opens: the default log file, in the nearest folder above it that exists should its
// own be missing, so the chooser never opens on a folder that is not there.
juce::File chooserStart()
{
    const auto file = Folders::defaultLogFile();

    // Without a default log file the chooser gets no starting place.
    if (file == juce::File())
        return {};

    auto folder = file.getParentDirectory();

    // A root folder is its own parent, so the second test ends the climb there; without it the
    // loop could run for ever. If just /a exists, /a/b/c/log.txt becomes /a/log.txt.
    while (! folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    return folder.getChildFile (file.getFileName());
}
} // namespace

Settings::Settings (Session& s)
    : session (s)
{
    auto& settings = session.getSettings();
    // Exactly "yes" means on; a missing value or any other text reads as off.
    const auto isYes = [&settings] (const char* key) { return settings.getValue (key) == "yes"; };

    settingsImage = pictures::fromMemory (PageArt::settings_picture_png, PageArt::settings_picture_pngSize);

    // These keys must match the ones buttonClicked writes, or a toggle would load one setting and
    // change another.
    const std::pair<juce::ToggleButton*, std::pair<const char*, const char*>> toggles[] = {
        { &watchAlertToggle, { " Play system alert when favorites become available", "watchAudioAlert" } },
        { &bounceAlertToggle, { " Play system alert when bounce completes", "bounceCompleteAudioAlert" } },
        { &ftrtAlertToggle, { " Play system alert when audio is out of sync", "detectFTRT" } },
        { &tooltipsToggle, { " Show tool tips", "showTooltips" } },
        { &customServerToggle, { " Use custom server IP address", "setServerAddr" } },
        { &loggingToggle, { " Enable logging", "logToFile" } },
    };

    for (const auto& [toggle, textAndKey] : toggles)
    {
        addAndMakeVisible (toggle);
        toggle->setButtonText (textAndKey.first);
        // Set without notification, so that building the page does not write the settings back.
        toggle->setToggleState (isYes (textAndKey.second), juce::dontSendNotification);
        toggle->addListener (this);
    }

    // The log file is chosen with "...", not typed.
    pagefields::styleField (logFileField, false);
    pagefields::attachCaption (logFileLabel, "File: ", logFileField);
    logFileField.addListener (this);
    // Shows the full path that the stored name resolves to, which need not be the stored text
    // itself.
    logFileField.setText (Folders::logFileFor (settings.getValue ("logFileName")).getFullPathName(),
                          juce::dontSendNotification);
    logFileField.setEnabled (isYes ("logToFile"));
    addAndMakeVisible (logFileField);

    const bool customServer = isYes ("setServerAddr");

    for (auto [field, caption, text, key] : { std::tuple { &serverAddrField, &serverAddrLabel, "Address: ", "serverAddr" },
                                              std::tuple { &serverPortField, &serverPortLabel, "Port: ", "serverPort" } })
    {
        pagefields::styleField (*field, true);
        pagefields::attachCaption (*caption, text, *field);
        field->setText (settings.getValue (key), juce::dontSendNotification);
        field->addListener (this);
        addAndMakeVisible (field);
    }

    setCustomServerEnabled (customServer);

    addAndMakeVisible (browseButton);
    browseButton.setButtonText ("...");
    browseButton.addListener (this);

    addAndMakeVisible (idleToggle);
    idleToggle.setButtonText (" Auto-remove equipment when idle longer than ");
    idleToggle.setToggleState (isYes ("enableIdleTimeout"), juce::dontSendNotification);
    idleToggle.addListener (this);

    addAndMakeVisible (idleTimeoutBox);
    idleTimeoutBox.clear (juce::dontSendNotification);
    idleTimeoutBox.addSectionHeading ("Idle Timeout");

    // The setting holds the item id, not the minutes: id 3 is "15 min" and id 6 is "30 min".
    for (int id = 1; id <= 6; ++id)
    {
        idleTimeoutBox.addSeparator();
        idleTimeoutBox.addItem (juce::String (id * 5) + " min", id);
    }

    // The notification is asynchronous, so it arrives once onChange below is in place. A stored id
    // that matches no item leaves the box without a selection.
    idleTimeoutBox.setSelectedId (settings.getIntValue ("userTimeout"), juce::sendNotificationAsync);
    idleTimeoutBox.onChange = [this]
    {
        // An id of 0 means that no item is selected, and the stored choice is then left alone.
        if (const int id = idleTimeoutBox.getSelectedId(); id != 0)
            session.getSettings().setValue ("userTimeout", id);
    };

    addAndMakeVisible (uiSizeBox);
    uiSizeBox.clear (juce::dontSendNotification);
    uiSizeBox.addSectionHeading ("Interface Size");
    uiSizeBox.addItem ("Small", 1);
    uiSizeBox.addItem ("Medium", 2);
    uiSizeBox.addItem ("Large", 3);
    uiSizeBox.setSelectedId (settings.getIntValue ("uiSize"), juce::sendNotificationAsync);
    uiSizeLabel.setText ("User interface size: ", juce::dontSendNotification);
    uiSizeLabel.setFont (juce::Font (14.0f));
    uiSizeLabel.setJustificationType (juce::Justification::right);
    // The attached label follows the box to its left, which is why resized never places it.
    uiSizeLabel.attachToComponent (&uiSizeBox, true);
    uiSizeBox.onChange = [this]
    {
        if (const int id = uiSizeBox.getSelectedId(); id != 0)
            session.getSettings().setValue ("uiSize", id);
    };
}

Settings::~Settings()
{
    // From here on no control calls back into a page that is being taken apart.
    for (auto* toggle : { &watchAlertToggle, &bounceAlertToggle, &tooltipsToggle, &customServerToggle, &loggingToggle,
                          &idleToggle, &ftrtAlertToggle })
        toggle->removeListener (this);

    browseButton.removeListener (this);

    for (auto* field : { &logFileField, &serverAddrField, &serverPortField })
        field->removeListener (this);

    // These handlers capture the page, so they are dropped before the members go.
    idleTimeoutBox.onChange = nullptr;
    uiSizeBox.onChange = nullptr;
}

//==============================================================================
void Settings::paint (juce::Graphics& g)
{
    if (settingsImage.isValid())
        g.drawImageAt (settingsImage, imageX, imageY);
}

void Settings::resized()
{
    const int w = getWidth(), h = getHeight();

    // Rows from the top; on a page too small for them they gather at its bottom edge.
    int y = juce::jmin (110, h);
    // Moves y down and returns it, so the calls below depend on their order; inserting a row
    // shifts all that follow. With h = 300 the rows land at 170, 210, 250, 290 and then stay at
    // 300.
    const auto row = [&y, h] (int step) { y = juce::jmin (y + step, h); return y; };
    const int x = juce::jmin (440, w);
    const int fieldX = x + 70;

    // The 195 pixels to the left of the box leave room for its attached label.
    uiSizeBox.setBounds (x + 195, y, 120, 30);
    bounceAlertToggle.setBounds (x, row (60), 370, 30);
    watchAlertToggle.setBounds (x, row (40), 370, 30);
    ftrtAlertToggle.setBounds (x, row (40), 370, 30);
    tooltipsToggle.setBounds (x, row (40), 370, 30);
    idleToggle.setBounds (x, row (40), 310, 30);
    idleTimeoutBox.setBounds (idleToggle.getRight() + 4, idleToggle.getY() + 2, 90, idleToggle.getHeight());
    customServerToggle.setBounds (x, row (40), 300, 30);
    serverAddrField.setBounds (fieldX, row (40), 120, 20);
    serverPortField.setBounds (fieldX, row (30), 120, 20);
    loggingToggle.setBounds (x, row (40), 300, 20);
    // The width shrinks with the page and never turns negative: a page 800 wide gives 245, one 600
    // wide gives 90, and one 400 wide gives 0.
    logFileField.setBounds (fieldX, row (35), juce::jlimit (0, 245, w - fieldX), 25);
    browseButton.setBounds (logFileField.getRight() + 10, logFileField.getY(), 25, 25);

    if (settingsImage.isValid())
    {
        // Centred across, and 50 pixels above the middle. paint uses the stored position, so it
        // has to be worked out again whenever the size changes.
        imageX = (w - settingsImage.getWidth()) / 2;
        imageY = (h - settingsImage.getHeight()) / 2 - 50;
    }
    else
    {
        // Without a picture the position is that of one with no size.
        imageX = w / 2;
        imageY = h / 2 - 50;
    }
}

//==============================================================================
void Settings::setYesNo (const char* key, bool on)
{
    // Writes the same two words that the constructor's isYes reads back.
    session.getSettings().setValue (key, on ? "yes" : "no");
}

void Settings::setCustomServerEnabled (bool enabled)
{
    // The captions are switched along with the fields, so the whole group looks disabled.
    for (auto* part : { &serverAddrField, &serverAddrLabel, &serverPortField, &serverPortLabel })
        part->setEnabled (enabled);
}

void Settings::buttonClicked (juce::Button* button)
{
    // A toggle has already changed when its click is reported, so this is the new state. It has no
    // meaning for the browse button.
    const bool on = button->getToggleState();

    if (button == &tooltipsToggle)
    {
        setYesNo ("showTooltips", on);
    }
    else if (button == &bounceAlertToggle)
    {
        setYesNo ("bounceCompleteAudioAlert", on);
    }
    else if (button == &watchAlertToggle)
    {
        setYesNo ("watchAudioAlert", on);
    }
    else if (button == &ftrtAlertToggle)
    {
        setYesNo ("detectFTRT", on);
    }
    else if (button == &customServerToggle)
    {
        setYesNo ("setServerAddr", on);
        setCustomServerEnabled (on);
    }
    else if (button == &loggingToggle)
    {
        // Stored before applyLogFile, which hands the session no value and relies on the settings
        // being up to date.
        setYesNo ("logToFile", on);
        logFileField.setEnabled (on);
        applyLogFile();
    }
    else if (button == &idleToggle)
    {
        setYesNo ("enableIdleTimeout", on);

        // The repaint goes to the parent, beyond this page's own area; a page that stands alone
        // has none.
        if (auto* parent = getParentComponent())
            parent->repaint();
    }
    else if (button == &browseButton)
    {
        chooseLogFile();
    }
}

void Settings::labelTextChanged (juce::Label* label)
{
    // Address and port lose surrounding spaces, while the log file name is stored exactly as
    // shown. Text set by the page itself sends no notification and does not come through here.
    auto& settings = session.getSettings();

    if (label == &serverAddrField)
        settings.setValue ("serverAddr", serverAddrField.getText().trim());
    else if (label == &serverPortField)
        settings.setValue ("serverPort", serverPortField.getText().trim());
    else if (label == &logFileField)
        settings.setValue ("logFileName", logFileField.getText());
}

void Settings::chooseLogFile()
{
    // The log appends to the file it is given: choosing one that exists asks first.
    logFileChooser = std::make_unique<juce::FileChooser> ("Select File", chooserStart(), juce::String(), platformChooser);

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting;

    // The call returns at once, so the chooser is kept in a member to stay alive while its dialog
    // is open. The safe pointer turns null if the page is deleted meanwhile.
    logFileChooser->launchAsync (chooserFlags, [safeThis = juce::Component::SafePointer<Settings> (this)] (const juce::FileChooser& chooser)
    {
        if (safeThis == nullptr)
            return;

        const auto file = chooser.getResult();

        // Cancelled: nothing changes.
        if (file == juce::File())
            return;

        // The setting comes first for the session to take up, then the field, whose text
        // applyLogFile shows in its warning.
        safeThis->session.getSettings().setValue ("logFileName", file.getFullPathName());
        safeThis->logFileField.setText (file.getFullPathName(), juce::dontSendNotification);
        safeThis->applyLogFile();
    });
}

void Settings::applyLogFile()
{
    // Has to precede the isWriting check, which would otherwise tell of the former file. With
    // logging off there is no warning, so a file can be chosen in advance.
    session.updateLogFile();

    // The log makes no folder and takes no file it cannot write: the user is told, since nothing
    // else would show that no line reaches the file.
    if (loggingToggle.getToggleState() && ! session.getLogger().isWriting())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error",
                                                "The log file could not be written:\n" + logFileField.getText(),
                                                "OK", this);
}
