/*
 * Compares a snapshot of the look and its two colours at each change of parents and rebuilds the
 * label only when they differ.
 */
#include "panels/framework/SteadyComboBox.h"

SteadyComboBox::SteadyComboBox (const juce::String& name)
    : juce::ComboBox (name),
      built (currentLook())   // the toolkit's constructor built the label with what holds now
{
}

SteadyComboBox::Look SteadyComboBox::currentLook()
{
    return { &getLookAndFeel(), findColour (juce::ComboBox::textColourId), findColour (juce::TextEditor::highlightColourId) };
}

bool SteadyComboBox::isBuiltWith (const Look& look) const
{
    // A deleted look and feel reads as null here and counts as changed, so a new one at the same
    // address is not taken for it.
    return built.lookAndFeel.get() != nullptr && built.lookAndFeel.get() == look.lookAndFeel.get()
           && built.text == look.text && built.highlight == look.highlight;
}

void SteadyComboBox::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    built = currentLook();
}

void SteadyComboBox::parentHierarchyChanged()
{
    const auto look = currentLook();

    if (! isBuiltWith (look))
        lookAndFeelChanged();
}
