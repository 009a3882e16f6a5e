#pragma once

#include "core/Equip.h"
#include "editor/MenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// A popup-menu row with a name on the left and a status on the right, chosen by its own mouse
// press (never by the menu's mouse-up or Return) and only while it is enabled. Its two labels are
// made when the menu first lays the row out: a menu of many devices holds only each row's data,
// and only the rows of the sub-menus the user opens get their labels. [message thread]
class MenuItem : public juce::PopupMenu::CustomComponent
{
public:
    explicit MenuItem (const juce::String& text);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void getIdealSize (int& width, int& height) override;

    juce::String getName() const { return rowName; }
    juce::String getStatusText() const { return status != nullptr ? status->getText() : juce::String(); }
    juce::Colour getStatusColour() const;

protected:
    // The labels, made (both at once) on first use.
    juce::Label& statusLabel();
    juce::Label& nameLabel();

private:
    void makeLabels();

    const juce::String rowName;
    std::unique_ptr<juce::Label> status, nameText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuItem)
};

// A device (or a server chain, shown with its first device's state) in the device menu.
class EquipMenuItem : public MenuItem
{
public:
    EquipMenuItem (const juce::String& name, EquipPtr device, Session& session);

    void paint (juce::Graphics&) override;
    void resized() override;
    void getIdealSize (int& width, int& height) override;

protected:
    Session* session;

private:
    EquipPtr device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EquipMenuItem)
};

// A dual-mono pair or a chain preset: the state of all its devices together, and their cost.
class ChainMenuItem : public EquipMenuItem
{
public:
    ChainMenuItem (const juce::String& name, EquipList devices, Session& session, int dualMono);

    void resized() override;
    void updateStatus();

private:
    int dualMono;
    EquipList devices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChainMenuItem)
};

// Turns a menu model into a popup menu with the custom rows above.
juce::PopupMenu makePopupMenu (const MenuNode& model, Session& session);

// Appends the model's rows to an existing menu.
void appendToPopupMenu (juce::PopupMenu& menu, const MenuNode& model, Session& session);
