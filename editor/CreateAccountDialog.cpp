#include "editor/CreateAccountDialog.h"

#include "core/Session.h"

namespace
{
const juce::Colour black (0xff000000);
const juce::Colour white (0xffffffff);
const juce::Colour darkGrey (0xff555555);

// The look of the page's editable fields.
void styleField (juce::Label& field)
{
    field.setColour (juce::Label::textColourId, black);
    field.setColour (juce::Label::textWhenEditingColourId, black);
    field.setColour (juce::Label::backgroundColourId, white);
    field.setColour (juce::Label::outlineColourId, white);
    field.setColour (juce::TextEditor::highlightColourId, darkGrey);
    field.setJustificationType (juce::Justification::left);
    field.setFont (juce::Font (14.0f));
    field.setEditable (true, false, false);
}
} // namespace

CreateAccountDialog::CreateAccountDialog (Session& s)
    : session (s)
{
    styleField (emailField);
    addAndMakeVisible (emailField);

    emailLabel.setText ("Email: ", juce::dontSendNotification);
    emailLabel.setFont (juce::Font (14.0f));
    emailLabel.setJustificationType (juce::Justification::right);
    emailLabel.attachToComponent (&emailField, true);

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

        if (! address.containsChar ('@'))
        {
            session.setAccountText ("Error - invalid email");
            return;
        }

        session.createAccount (address.toLowerCase().trim());
    }
    else if (button == &okButton)
    {
        session.setAccountText ({});
        emailField.setText ({}, juce::dontSendNotification);

        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (0);
    }
}
