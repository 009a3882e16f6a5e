#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// The account creation dialog: a new user asks for an account with an e-mail address alone; the
// web service then mails a link for setting the password. The connection page owns one and shows
// it in a dialog window; the outcome comes back as the session's account text, which the page
// copies into the dialog's message line. [message thread]
class CreateAccountDialog : public juce::Component,
                            public juce::Button::Listener
{
public:
    static constexpr int width = 500;
    static constexpr int height = 195;

    explicit CreateAccountDialog (Session& session);
    ~CreateAccountDialog() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    // The outcome line, written by the connection page.
    juce::Label& getMessageLabel() noexcept { return messageLabel; }

    juce::Label& getEmailField() noexcept { return emailField; }
    juce::TextButton& getCreateButton() noexcept { return createButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

private:
    Session& session;
    juce::Label introLabel, emailField, emailLabel, messageLabel;
    juce::TextButton createButton { "Create" }, okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreateAccountDialog)
};
