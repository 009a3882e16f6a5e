#pragma once

#include "editor/CreateAccountDialog.h"
#include "panels/framework/BufferGraph.h"
#include "panels/framework/RadioButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The CONNECTION page: the account's e-mail address and password, the studio rack, the network
// route, the buffer time and the streaming format; Connect and Disconnect, the account dialog,
// the stream reset, two buffer graphs and the measured round trip. It shows the session's status
// text and turns the session's action messages into button states and error alerts.
//
// The password is never shown: the field holds one asterisk per character, and what is typed
// goes straight to the credential store (through the settings) as Base64 text. Building the page
// never asks the credential store: the length comes from what the process last learnt of it (the
// lookup the session makes when it starts, or a password stored since), and the field follows it,
// empty until the first lookup has answered.
//
// Message thread only.
class ConnectionTab : public juce::Component,
                      public juce::Timer,
                      public juce::Label::Listener,
                      public juce::ActionListener,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener
{
public:
    static constexpr int graphIntervalMs = 150;

    explicit ConnectionTab (Session& session);
    ~ConnectionTab() override;

    // The page's 250 ms update, driven by the editor.
    void updateStatus();

    // One rack button per server of the list, the chosen one on.
    void buildServerButtons();

    void resized() override;
    void timerCallback() override;
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    //==============================================================================
    // What the editor, the tour and the tests reach.

    juce::TextButton& getConnectButton() noexcept { return connectButton; }
    juce::TextButton& getCreateAccountButton() noexcept { return createAccountButton; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::Label& getEmailField() noexcept { return emailField; }
    juce::Label& getPasswordField() noexcept { return passwordField; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::Label& getRoundTripLabel() noexcept { return roundTripLabel; }
    juce::ComboBox& getRoutingBox() noexcept { return routingBox; }
    juce::ComboBox& getBufferBox() noexcept { return bufferBox; }
    juce::ComboBox& getFormatBox() noexcept { return formatBox; }
    BufferGraph& getUplinkGraph() noexcept { return uplinkGraph; }
    BufferGraph& getDownlinkGraph() noexcept { return downlinkGraph; }
    int getNumRackButtons() const noexcept { return rackButtons.size(); }
    RadioButton* getRackButton (int index) const noexcept { return rackButtons[index]; }
    CreateAccountDialog& getAccountDialog() noexcept { return accountDialog; }
    juce::DialogWindow* getAccountWindow() const noexcept { return accountWindow.getComponent(); }

private:
    // What a press of the connect button waits for.
    enum class Pending
    {
        none,
        connecting,
        disconnecting
    };

    void showAccountDialog();
    void showErrorAlert (const juce::String& text);
    bool isStandaloneProgram() const;
    void clearUnderflowMarks();
    void stopGraphs();
    void outcomeArrived();
    void setRackButtonsEnabled (bool enabled);
    void showStoredPasswordLength();
    juce::String asterisks() const { return juce::String::repeatedString ("*", passwordLength); }

    Session& session;
    int passwordLength = 0;
    Pending pending = Pending::none;
    juce::TextButton connectButton, createAccountButton;
    CreateAccountDialog accountDialog;
    juce::Component::SafePointer<juce::DialogWindow> accountWindow;
    float lastBlockMs = 0.0f;
    juce::Label emailField, emailLabel, passwordField, passwordLabel, statusLabel, rackLabel;
    juce::OwnedArray<RadioButton> rackButtons;
    juce::Label routingLabel;
    juce::ComboBox routingBox;
    juce::Label bufferLabel;
    juce::ComboBox bufferBox;
    juce::Label formatLabel;
    juce::ComboBox formatBox;
    BufferGraph uplinkGraph { "Uplink", juce::Font (10.0f) }, downlinkGraph { "Downlink", juce::Font (10.0f) };
    juce::TextButton resetButton;
    juce::Label roundTripLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectionTab)
};
