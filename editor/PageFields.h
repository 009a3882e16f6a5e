#pragma once

// The look the connection, preferences and account pages give their text fields and captions.
// [message thread]

#include <juce_gui_basics/juce_gui_basics.h>

namespace pagefields
{
// Black on white in 14 pt, left-aligned; `editable` lets a single click start editing.
void styleField (juce::Label& field, bool editable);

// The caption in 14 pt, attached to the left of `owner` (a field or a box).
void attachCaption (juce::Label& caption, const juce::String& text, juce::Component& owner,
                    juce::Justification justification = juce::Justification::right);
} // namespace pagefields
