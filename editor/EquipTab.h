#pragma once

#include "editor/MenuModel.h"
#include "editor/WatchComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class EquipPanelComp;
class ManageMenuDialog;
class MeterPanelComp;
class PresetStore;
class Session;
class SourceComp;
class TitleComp;

// The EQUIPMENT page: the chain of studio devices the audio runs through. A strip of slot
// tiles with their meters across the top, the selected slot's header and device panel below,
// the favourites at the bottom; the two stored chains "Chain A" and "Chain B", "Bypass All",
// the device and chain menus, and the chain presets.
//
// The code is split by concern: EquipTab.cpp (the page: construction, slot strip, layout,
// drawing, refresh), EquipTabChain.cpp (the command dispatcher, chain edits, stored chains, the
// handlers of buttons, mouse and messages), EquipTabMenus.cpp (the device menu, dual-mono
// pairs, removing slots, clearing), EquipTabPresets.cpp (chain presets), EquipTabState.cpp
// (loading chain elements into the slots).
//
// Everything runs on the message thread. Menus and dialogs answer asynchronously; each answer
// re-checks what it acts on.
class EquipTab : public juce::Component,
                 private juce::Timer,
                 private juce::ActionListener,
                 private juce::Button::Listener,
                 private juce::ComboBox::Listener
{
public:
    static constexpr int pageWidth = 1230;
    static constexpr int pageHeight = 670;
    static constexpr int refreshMs = 30;

    EquipTab (Session& session, SourceComp& sourcePage);
    ~EquipTab() override;

    //==============================================================================
    // The chain model.

    // Carries out a command of the page's menus and buttons at a slot position, then sends the
    // configuration, rebuilds the strip, turns "Bypass All" off and sends device states.
    void handleMenuCommand (int id, int slot);

    void insertDevice (int id, int position);
    void insertChain (int id, int position);
    void insertDualMonoPair (int id, int position);
    void removeSlot (int slot);
    void clearChain();

    // Empties the rack and builds the stored chain ("RackA" or "RackB") into it; returns the
    // stored element (owned by the view state).
    juce::XmlElement* loadStoredChain (const juce::String& name, bool& hadChildren);

    // Writes the shown chain into its stored chain.
    void storeChainState();

    // Where a new slot goes: before the terminator (0 for an empty rack).
    int getAppendPosition() const;

    //==============================================================================
    // Menus. The models are what the menus show; the show functions open them.

    MenuNode buildDeviceMenuModel();
    void showDeviceMenu (juce::PopupMenu& menu);
    MenuNode buildChainPresetMenuModel();
    void buildChainPresetMenu (juce::PopupMenu& menu);
    void showSlotMenu (int slot);

    //==============================================================================
    // Chain presets.

    std::unique_ptr<juce::XmlElement> loadFactoryChainPreset (int id, bool& filled);
    std::unique_ptr<juce::XmlElement> loadUserChainPreset (int id, bool& filled);
    void saveChainPreset (juce::XmlElement* level);
    void overwriteChainPreset();

    // Carries out a closed "Add / Remove..." dialog on its level. [message thread]
    void finishManageDialog (ManageMenuDialog& dialog, juce::XmlElement* level, int generation);

    //==============================================================================
    // Chain elements.

    void buildSlotsFromChain (const juce::XmlElement& chain);
    void applyDeviceStates (const juce::XmlElement* chain);

    //==============================================================================
    // The strip.

    void buildSlotPanels();
    void refresh (int what);

    //==============================================================================
    // What the editor and the tests reach.

    juce::ValueTree getRack() const { return rack; }
    int getSelected() const noexcept { return selected; }
    int getNumSlotPanels() const noexcept { return slotPanels.size(); }
    EquipPanelComp* getSlotPanel (int index) const noexcept { return slotPanels[index]; }
    int getNumMeterPanels() const noexcept { return meterPanels.size(); }
    MeterPanelComp* getMeterPanel (int index) const noexcept { return meterPanels[index]; }
    WatchComp& getWatchComp() noexcept { return watchComp; }
    juce::ComboBox& getChainBox() noexcept { return chainBox; }
    juce::TextButton& getBypassAllButton() noexcept { return bypassAllButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getPresetsButton() noexcept { return presetsButton; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::Label& getPresetNameLabel() noexcept { return presetNameLabel; }
    juce::Rectangle<int> getFreeArea() const noexcept { return freeArea; }
    ManageMenuDialog* getOpenDialog() const noexcept { return manageDialog.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    void showSelection (bool withMeters);
    void destroyPanels();
    void writeSelected();
    void endChainPreset();
    void showPresetName();
    void resetPartnerSource();
    void takeReceivedConfig();
    void loadStoredChainAndSend (int which, bool writeRackSelection);
    void finishChainChange (bool appendTerminator, const juce::XmlElement* chain);
    void showMenuForCommand (juce::PopupMenu menu, juce::PopupMenu::Options options);
    void clearMaps();
    juce::XmlElement* findMapped (const presetmenu::ElementMap& map, int id) const;
    juce::XmlElement* findCurrentUserPreset() const;
    void writeUserPresets();
    int getRackSelection() const;
    TitleComp* getHeader (int slot) const;

    Session& session;
    PresetStore& presets;
    SourceComp& sourcePage;
    juce::ValueTree rack;
    int selected = -1;

    // Command id to the element behind a menu row, valid while the presets trees are those of
    // `mapGeneration`; and the dual-mono pairs by command id.
    presetmenu::ElementMap factoryMap, userMap;
    int mapGeneration = -1;
    std::map<int, std::pair<int, int>> dualMonoMap;

    // The user chain preset loaded last, by identity, for "Save".
    juce::XmlElement* currentPreset = nullptr;
    int currentPresetGeneration = -1;

    juce::OwnedArray<EquipPanelComp> slotPanels;
    juce::OwnedArray<MeterPanelComp> meterPanels;
    juce::Rectangle<int> freeArea;

    juce::ComboBox chainBox;
    juce::TextButton bypassAllButton { "Bypass All" };
    juce::TextButton clearButton { "Clear" }, presetsButton { "Chain Presets..." }, addButton { "+" };
    juce::Label presetLabel, presetNameLabel;
    juce::TextButton saveButton { "Save" };
    WatchComp watchComp;

    std::unique_ptr<ManageMenuDialog> manageDialog;
    juce::Component::SafePointer<juce::DialogWindow> manageWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EquipTab)
};
