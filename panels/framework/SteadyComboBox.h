#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A combo box that builds its text label again only when the look it draws with, or a colour the
// label copies, has changed. The toolkit's box builds it again whenever the box or any parent of
// it is put into or taken out of another component, so a box several parents deep in a slot was
// built again at every level as a chain was put together. [message thread]
class SteadyComboBox : public juce::ComboBox
{
public:
    explicit SteadyComboBox (const juce::String& name = {});

    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    // What the label is built from.
    struct Look
    {
        juce::WeakReference<juce::LookAndFeel> lookAndFeel;
        juce::Colour text, highlight;
    };

    Look currentLook();
    bool isBuiltWith (const Look& look) const;

    Look built;
};
