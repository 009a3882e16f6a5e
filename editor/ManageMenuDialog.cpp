/*
 * Lets the user pick an action, then either a kind and a name or an entry to remove, and keeps the
 * result in its widgets and the confirmed flag for the getters. Only the action box's selection is
 * listened to among the boxes, and it decides which inputs are visible. Either button ends the
 * modal state of the surrounding window, so isConfirmed is what tells OK from Cancel.
 */
#include "editor/ManageMenuDialog.h"

ManageMenuDialog::ManageMenuDialog (const juce::XmlElement& level)
{
    actionBox.addItem ("Add", add);
    actionBox.addItem ("Remove", remove);
    actionBox.addListener (this);
    addAndMakeVisible (actionBox);

    kindBox.addItem ("Preset", preset);
    kindBox.addItem ("Category", category);
    addChildComponent (kindBox);

    // One entry per named child; its id is the child's position among all children plus one.
    int index = 0;

    for (auto* child : level.getChildIterator())
    {
        const auto name = child->getStringAttribute ("name");

        if (name.isNotEmpty())
            removeList.addItem (name, index + 1);

        // Unnamed children are counted too, so ids stay tied to positions: children A, unnamed and
        // C give ids 1 and 3, which getRemoveIndex turns into 0 and 2.
        ++index;
    }

    addChildComponent (removeList);

    nameField.setEditable (true, false, false);
    nameField.setFont (juce::Font (12.0f));
    nameField.setJustificationType (juce::Justification::centredLeft);
    nameField.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    nameField.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xff000000));
    nameField.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffffff));
    nameField.setColour (juce::Label::outlineColourId, juce::Colour (0xffffffff));
    nameField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff555555));
    addChildComponent (nameField);

    for (auto* button : { &cancelButton, &okButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // The kind box and the name field start hidden; this notification arrives later in
    // comboBoxChanged, which shows them.
    actionBox.setSelectedId (add, juce::sendNotificationAsync);
    kindBox.setSelectedId (preset, juce::sendNotificationAsync);

    removeList.setSelectedId (1, juce::sendNotificationAsync);
}

ManageMenuDialog::~ManageMenuDialog()
{
    for (auto* button : { &cancelButton, &okButton })
        button->removeListener (this);

    actionBox.removeListener (this);
}

void ManageMenuDialog::resized()
{
    const int centre = getWidth() / 2;
    const auto place = [] (juce::Component& c, int w, int h, int x, int y)
    {
        c.setSize (w, h);
        c.setCentrePosition (x, y);
    };

    place (actionBox, 160, 25, centre, 30);
    place (kindBox, 160, 25, centre, 60);
    // Shares the kind box's place, as comboBoxChanged never shows both.
    place (removeList, 160, 25, centre, 60);
    place (nameField, 160, 25, centre, 95);
    place (cancelButton, 60, 25, centre - 50, 135);
    place (okButton, 60, 25, centre + 50, 135);
}

void ManageMenuDialog::buttonClicked (juce::Button* button)
{
    // A name still being typed counts as typed.
    if (nameField.isBeingEdited())
        nameField.hideEditor (false);

    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
    {
        // Both buttons exit with 0, so this flag alone tells them apart, and it is set before the
        // window is told to close.
        confirmed = button == &okButton;
        window->exitModalState (0);
    }
}

void ManageMenuDialog::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &actionBox)
        return;

    const bool adding = actionBox.getSelectedId() == add;
    kindBox.setVisible (adding);
    nameField.setVisible (adding);
    removeList.setVisible (! adding);
    repaint();
}
