#pragma once

#include "core/Chain.h"
#include "core/Equip.h"
#include "editor/MenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

// One favourite in the favourites strip: a device, or a server chain shown with its first
// device's state. It takes no mouse clicks: they reach the strip behind it.
class WatchItem : public juce::Component
{
public:
    WatchItem (EquipPtr device, const juce::String& displayName, juce::ValueTree rack);

    EquipPtr getDevice() const { return device; }
    juce::String getStateText() const { return stateLabel.getText(); }
    juce::Colour getStateColour() const { return stateLabel.findColour (juce::Label::textColourId); }
    juce::String getDisplayName() const { return nameLabel.getText(); }

    // The message that puts the favourite into the chain: "append equip " and the device id,
    // or, for a chain's device, "append chain " and the key of the chain that starts with it
    // (empty when no chain does).
    juce::String getAppendCommand (const ChainMap& chains) const;

    // True when the state text lets the favourite go into the chain.
    bool canBeAdded() const;

    // Shows the device's state; true when it just became available after being unavailable.
    bool refresh (bool chainEmpty, float credits);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    EquipPtr device;
    juce::ValueTree rack;
    juce::Label nameLabel, stateLabel;
    juce::Image thumbnail;
    bool wasAvailable = false, refreshed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WatchItem)
};

// The favourites strip at the bottom of the equipment page: the connected server's favourite
// devices and chains with their availability, kept per server in user.xml. It sends "append
// equip N" and "append chain N" to the page. [message thread]
class WatchComp : public juce::Component,
                  public juce::ActionBroadcaster,
                  private juce::ActionListener,
                  private juce::Button::Listener
{
public:
    static constexpr int maxTilesWithAddButton = 8;

    explicit WatchComp (Session& session);
    ~WatchComp() override;

    // Refreshes every tile's state; plays the alert sound once when a favourite became
    // available and "watchAudioAlert" is "yes". Called every 250 ms by the editor.
    void updateAvailability (Session& session);

    // Creates the tiles of the connected server's favourites.
    void rebuild();

    // The add menu's rows: devices by category (a device once per category word), the server's
    // chains, and after a separator the analog switches.
    static MenuNode buildAddMenu (const EquipList& devices, const ChainMap& chains);

    // Carries out a choice of the add menu (1000 + device id, 20000 + chain key).
    void addFavourite (int menuId);

    // Carries out a choice of a tile's popup: 1 removes the favourite, 2 adds it to the chain.
    void handleTileCommand (WatchItem& tile, int command);

    // The tile under a point of the strip, or null.
    WatchItem* getTileAt (juce::Point<int> position) const;

    int getNumTiles() const noexcept { return tiles.size(); }
    WatchItem* getTile (int index) const noexcept { return tiles[index]; }
    juce::TextButton& getAddButton() noexcept { return addButton; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;

private:
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button*) override;
    void showAddMenu();
    void appendTile (EquipPtr device, const juce::String& name);
    void layOut();
    bool isFavourite (int equipId) const;
    void showWriteFailure();

    Session& session;
    juce::OwnedArray<WatchItem> tiles;
    juce::ValueTree rack;
    juce::TextButton addButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WatchComp)
};
