#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The "Add / Remove..." dialog of the chain presets: adds a preset or a category to one level
// of the user's chain presets, or removes one of its entries. It only collects the choice; the
// equipment page carries it out when the dialog's window closes. [message thread]
class ManageMenuDialog : public juce::Component,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener
{
public:
    enum Action { add = 1, remove = 2 };
    enum Kind { preset = 1, category = 2 };

    // Takes the entries of the level (a "RackPresets" or "Category" element) for the remove
    // list; keeps no reference to it.
    explicit ManageMenuDialog (const juce::XmlElement& level);
    ~ManageMenuDialog() override;

    bool isConfirmed() const noexcept { return confirmed; }
    int getAction() const { return actionBox.getSelectedId(); }
    int getKind() const { return kindBox.getSelectedId(); }
    juce::String getNameText() const { return nameField.getText(); }

    // The chosen entry of the remove list: its position among the level's children (-1 for
    // none) and its name.
    int getRemoveIndex() const { return removeList.getSelectedId() - 1; }
    juce::String getRemoveName() const { return removeList.getText(); }

    juce::ComboBox& getActionBox() noexcept { return actionBox; }
    juce::ComboBox& getKindBox() noexcept { return kindBox; }
    juce::ComboBox& getRemoveList() noexcept { return removeList; }
    juce::Label& getNameField() noexcept { return nameField; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox actionBox, kindBox, removeList;
    juce::Label nameField;
    juce::TextButton cancelButton { "Cancel" }, okButton { "OK" };
    bool confirmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ManageMenuDialog)
};
