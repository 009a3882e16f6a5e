#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Session;

// The PREFERENCES page: a column of toggles, two choices and three text fields, each bound to
// one user setting and written through the settings the moment it changes (user.xml is
// rewritten and "settings updated" broadcast). The page reflects the settings as they were
// when it was built. Message thread only.
class Settings : public juce::Component,
                 public juce::Button::Listener,
                 public juce::Label::Listener
{
public:
    explicit Settings (Session& session);
    ~Settings() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;

    // Tests only: the file chooser of "..." as the toolkit's own dialog rather than the
    // platform's, so that a test can answer it on the screen.
    void useToolkitChooserForTests() noexcept { platformChooser = false; }

    //==============================================================================
    juce::ToggleButton& getWatchAlertToggle() noexcept { return watchAlertToggle; }
    juce::ToggleButton& getBounceAlertToggle() noexcept { return bounceAlertToggle; }
    juce::ToggleButton& getFtrtAlertToggle() noexcept { return ftrtAlertToggle; }
    juce::ToggleButton& getTooltipsToggle() noexcept { return tooltipsToggle; }
    juce::ToggleButton& getCustomServerToggle() noexcept { return customServerToggle; }
    juce::ToggleButton& getLoggingToggle() noexcept { return loggingToggle; }
    juce::ToggleButton& getIdleToggle() noexcept { return idleToggle; }
    juce::ComboBox& getIdleTimeoutBox() noexcept { return idleTimeoutBox; }
    juce::ComboBox& getUiSizeBox() noexcept { return uiSizeBox; }
    juce::TextButton& getBrowseButton() noexcept { return browseButton; }
    juce::Label& getLogFileField() noexcept { return logFileField; }
    juce::Label& getServerAddrField() noexcept { return serverAddrField; }
    juce::Label& getServerAddrLabel() noexcept { return serverAddrLabel; }
    juce::Label& getServerPortField() noexcept { return serverPortField; }
    juce::Label& getServerPortLabel() noexcept { return serverPortLabel; }
    juce::Point<int> getImagePosition() const noexcept { return { imageX, imageY }; }

private:
    void setYesNo (const char* key, bool on);
    void setCustomServerEnabled (bool enabled);
    void chooseLogFile();
    void applyLogFile(); // the settings' log file taken up by the session; a file it cannot open is told

    Session& session;
    juce::ToggleButton watchAlertToggle, bounceAlertToggle, tooltipsToggle, customServerToggle, loggingToggle,
        idleToggle;
    juce::ComboBox idleTimeoutBox;
    int imageX = 0, imageY = 0;
    juce::Image settingsImage;
    juce::Label uiSizeLabel;
    juce::ComboBox uiSizeBox;
    juce::TextButton browseButton;
    juce::Label logFileField, logFileLabel;
    std::unique_ptr<juce::FileChooser> logFileChooser;
    juce::Label serverAddrField, serverAddrLabel;
    juce::Label serverPortField, serverPortLabel;
    juce::ToggleButton ftrtAlertToggle;
    bool platformChooser = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Settings)
};
