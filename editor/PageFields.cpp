/*
 * Sets fonts, colours and placement on labels so that fields and captions look alike; both
 * functions change the label passed in and keep no state.
 */
#include "editor/PageFields.h"

namespace pagefields
{
void styleField (juce::Label& field, bool editable)
{
    const juce::Colour black (0xff000000), white (0xffffffff), darkGrey (0xff555555);

    field.setColour (juce::Label::textColourId, black);
    field.setColour (juce::Label::textWhenEditingColourId, black);
    field.setColour (juce::Label::backgroundColourId, white);
    field.setColour (juce::Label::outlineColourId, white);
    field.setColour (juce::TextEditor::highlightColourId, darkGrey);
    field.setJustificationType (juce::Justification::left);
    field.setFont (juce::Font (14.0f));

    // A false flag leaves the field's present setting alone rather than switching editing off.
    if (editable)
        field.setEditable (true, false, false);
}

void attachCaption (juce::Label& caption, const juce::String& text, juce::Component& owner,
                    juce::Justification justification)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (juce::Font (14.0f));
    caption.setJustificationType (justification);
    // Comes last, since attaching sizes the caption from its text and font.
    caption.attachToComponent (&owner, true);
}
} // namespace pagefields
