/*
 * Collects an e-mail address and asks the session to create an account for it. Create and OK both
 * arrive in one click handler. No outcome is returned here: errors and results alike travel
 * through the session's account text, so the message line is never written in this code.
 */
#include "editor/CreateAccountDialog.h"

#include "core/Session.h"
#include "editor/PageFields.h"

namespace
{
const juce::Colour white (0xffffffff);
} // namespace

CreateAccountDialog::CreateAccountDialog (Session& s)
    : session (s)
{
    pagefields::styleField (emailField, true);
    addAndMakeVisible (emailField);
    pagefields::attachCaption (emailLabel, "Email: ", emailField);

    introLabel.setText ("Enter your email address below to create your account.  You will receive an email that "
                        "allows you to set your password.",
                        juce::dontSendNotification);
    introLabel.setJustificationType (juce::Justification::horizontallyCentred);
    addAndMakeVisible (introLabel);

    messageLabel.setFont (juce::Font (14.0f));
    messageLabel.setJustificationType (juce::Justification::horizontallyCentred);
    messageLabel.setColour (juce::Label::textColourId, white);
    addAndMakeVisible (messageLabel);

    for (auto* button : { &createButton, &okButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }
}

CreateAccountDialog::~CreateAccountDialog()
{
    createButton.removeListener (this);
    okButton.removeListener (this);
}

void CreateAccountDialog::resized()
{
    const int w = getWidth();

    introLabel.setSize (280, 60);
    introLabel.setCentrePosition (w / 2, 40);

    emailField.setSize (240, 20);
    // Each row hangs from the one above. At width 500 the field spans x 98 to 338 and the button
    // 346 to 446; the 32 pixel shift makes room for that button.
    emailField.setCentrePosition (w / 2 - 32, introLabel.getBottom() + 30);

    createButton.setBounds (emailField.getRight() + 8, emailField.getY() - 2, 100, 25);

    messageLabel.setSize (w, 20);
    messageLabel.setCentrePosition (w / 2, emailField.getBottom() + 25);

    okButton.setSize (100, 25);
    okButton.setCentrePosition (w / 2, messageLabel.getBottom() + 30);
}

void CreateAccountDialog::buttonClicked (juce::Button* button)
{
    if (button == &createButton)
    {
        const auto address = emailField.getText();

        // An '@' is all that is tested, so an empty field stops here and the session gets no
        // request.
        if (! address.containsChar ('@'))
        {
            session.setAccountText ("Error - invalid email");
            return;
        }

        session.createAccount (address.toLowerCase().trim());
    }
    else if (button == &okButton)
    {
        // The dialog object outlives its window, so old text would still be there at the next
        // opening.
        session.setAccountText ({});
        emailField.setText ({}, juce::dontSendNotification);

        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (0);
    }
}
