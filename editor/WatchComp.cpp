/*
 * Shows a strip of favourite devices as tiles and lets the user add them, remove them or send them
 * to the chain. The tiles are made from the stored watch list when the server connects and dropped
 * when it disconnects. updateAvailability refreshes every tile's state text, and that text then
 * decides whether the tile can be added to the chain. Menus run asynchronously, so their answers
 * are checked against the current tiles and session data before they take effect. Requests to
 * extend the chain leave as action messages for the strip's listeners.
 */
#include "editor/WatchComp.h"

#include "core/Session.h"
#include "panels/framework/ImageRoots.h"

namespace
{
// The state texts that count as available, both for the alert sound and for adding to the chain. A
// text has to match one of them in full.
const juce::StringArray availableTexts { "Free", "Available", "Reserved" };

// The order of the submenus. The analog switches are not listed, since buildAddMenu puts them
// after a separator.
const char* const addMenuSections[] = { "Compressors", "Limiters", "Equalizers", "Multi Function", "Reverbs",
                                        "Saturation", "Utilities", "Other", "Chains" };

juce::String addMenuSectionFor (const juce::String& word)
{
    // Tried from the top, and the first text found anywhere in the word wins: "tube_compressor"
    // goes to "Compressors".
    static const std::pair<const char*, const char*> containing[] = {
        { "compressor", "Compressors" }, { "limiter", "Limiters" },   { "equalizer", "Equalizers" },
        { "multi_function", "Multi Function" }, { "reverb", "Reverbs" }, { "saturation", "Saturation" },
        { "utility", "Utilities" }
    };

    for (auto [text, section] : containing)
        if (word.contains (text))
            return section;

    // Compared as a whole word: "switch3" gives "Analog Switch (#3)", while "switch6" falls
    // through to "Other".
    for (int n = 1; n <= 5; ++n)
        if (word == "switch" + juce::String (n))
            return "Analog Switch (#" + juce::String (n) + ")";

    return "Other";
}
} // namespace

//==============================================================================
WatchItem::WatchItem (EquipPtr equip, const juce::String& displayName, juce::ValueTree rackTree)
    : device (std::move (equip)), rack (std::move (rackTree))
{
    // Lets clicks fall through to the strip, which finds the tile by position in getTileAt.
    setInterceptsMouseClicks (false, false);

    for (auto* label : { &nameLabel, &stateLabel })
    {
        label->setFont (juce::Font (12.0f));
        label->setJustificationType (juce::Justification::centredTop);
        addAndMakeVisible (label);
    }

    nameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    // A given name wins over the device's own. A tile with neither name nor device stays blank,
    // and the null test keeps the device from being read.
    nameLabel.setText (displayName.isNotEmpty() || device == nullptr ? displayName : device->displayName,
                       juce::dontSendNotification);

    if (device != nullptr)
        thumbnail = images::loadThumbnail (device->model);
}

juce::String WatchItem::getAppendCommand (const ChainMap& chains) const
{
    if (device == nullptr)
        return {};

    if (device->category != "chain")
        return "append equip " + juce::String (device->equipId);

    // The tile knows a chain just by its first device, so the chain's key is looked up here. If
    // chain 7 starts with device 42, the tile of device 42 gives "append chain 7".
    for (const auto& [key, chain] : chains)
        if (chain != nullptr && ! chain->rows.empty() && chain->rows.front().first == device->equipId)
            return "append chain " + juce::String (key);

    // No chain starts with this device; the empty text makes handleTileCommand send nothing.
    return {};
}

bool WatchItem::canBeAdded() const
{
    // Reads the label that refresh fills, so a tile that has not been refreshed yet cannot be
    // added.
    return availableTexts.contains (getStateText());
}

bool WatchItem::refresh (bool chainEmpty, float credits)
{
    if (device == nullptr)
        return false;

    // Starts from what is shown now, so whatever the call leaves unchanged stays on the tile.
    auto text = stateLabel.getText();
    auto colour = getStateColour();
    device->getAvailabilityText (text, colour, chainEmpty, credits);

    stateLabel.setColour (juce::Label::textColourId, colour);
    stateLabel.setText (text, juce::dontSendNotification);

    // Only a change from a state that was shown: the first refresh of a tile sounds nothing.
    const bool available = availableTexts.contains (text);
    // Going from "Free" to "Available" is no change, as both count as available. Both flags are
    // updated after this line because it needs their former values.
    const bool becameAvailable = refreshed && available && ! wasAvailable;
    wasAvailable = available;
    refreshed = true;
    return becameAvailable;
}

void WatchItem::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x0dffffff));

    // The limit keeps the width from turning negative on a tile narrower than 4 pixels.
    if (thumbnail.isValid())
        g.drawImageWithin (thumbnail, 2, 46, juce::jmax (0, getWidth() - 4), 40,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}

void WatchItem::resized()
{
    nameLabel.setBounds (0, 5, getWidth(), 18);
    stateLabel.setBounds (0, 23, getWidth(), 18);
}

//==============================================================================
WatchComp::WatchComp (Session& s)
    : session (s)
{
    session.addActionListener (this);
    // A ValueTree refers to shared data, so this handle, and the copies given to the tiles, follow
    // later changes to the rack. The null argument means that creating the child cannot be undone.
    rack = session.getParameterState().state.getOrCreateChildWithName ("rack", nullptr);

    // With the server already connected, the "server connected" message may have passed, so the
    // tiles are made here.
    if (session.isConnected())
        rebuild();

    addButton.setButtonText ("+");
    addButton.addListener (this);
    addAndMakeVisible (addButton);
}

WatchComp::~WatchComp()
{
    addButton.removeListener (this);
    session.removeActionListener (this);
}

// Adds to the tiles that are there, so they must be cleared beforehand. A favourite whose device
// the session does not return gets no tile but stays in the stored list.
void WatchComp::rebuild()
{
    // Only reads the favourites: user.xml is written where they change.
    for (const auto& [equipId, name] : session.getSettings().getWatchList (session.getServerName()))
        if (auto device = session.getEquip (equipId))
            appendTile (std::move (device), name);
}

void WatchComp::appendTile (EquipPtr device, const juce::String& name)
{
    // The array owns the tile.
    addAndMakeVisible (tiles.add (new WatchItem (std::move (device), name, rack)));
}

// Compares device ids, so a chain's tile also counts as the favourite of its first device.
bool WatchComp::isFavourite (int equipId) const
{
    for (auto* tile : tiles)
        if (tile->getDevice() != nullptr && tile->getDevice()->equipId == equipId)
            return true;

    return false;
}

void WatchComp::updateAvailability (Session& s)
{
    const bool alertOn = s.getSettings().getValue ("watchAudioAlert") == "yes";
    const bool chainEmpty = rack.getNumChildren() == 0;
    const float credits = s.getCredits();

    // refresh must stand first in the condition: with the alert off it would otherwise be skipped,
    // and the tiles would keep showing old states.
    for (auto* tile : tiles)
        if (tile->refresh (chainEmpty, credits) && alertOn)
            tile->getLookAndFeel().playAlertSound();
}

// Builds the menu as plain data from its arguments, without touching the session or the screen.
MenuNode WatchComp::buildAddMenu (const EquipList& devices, const ChainMap& chains)
{
    std::map<juce::String, MenuNode> sections;

    const auto add = [&sections] (const juce::String& section, int id, const juce::String& text)
    {
        // The map creates a section on first use, so a section without entries never exists.
        auto& sub = sections[section];
        sub.kind = MenuNode::Kind::subMenu;
        sub.text = section;
        MenuNode item;
        item.text = text;
        item.id = id;
        sub.children.push_back (std::move (item));
    };

    // A category can hold several words, and the device is listed under each:
    // "compressor/equalizer" puts it into both submenus.
    for (const auto& device : devices)
        if (device != nullptr)
            for (const auto& word : juce::StringArray::fromTokens (device->category, "/", {}))
                add (addMenuSectionFor (word), commands::device + device->equipId, device->displayName);

    // The offset keeps chain keys apart from device ids in the shared range of menu ids;
    // addFavourite subtracts it again.
    for (const auto& [key, chain] : chains)
        if (chain != nullptr && devicemenu::firstDevice (*chain) != nullptr)
            add ("Chains", commands::serverChain + key, chain->name);

    MenuNode menu = MenuNode::subMenu ({});

    // Checked with count first, because reading with [] would create an empty section.
    for (const auto* name : addMenuSections)
        if (sections.count (name) > 0)
            menu.children.push_back (sections[name]);

    // Makes sure that one separator at most is added, just before the first analog switch that has
    // entries.
    bool separated = false;

    for (int n = 1; n <= 5; ++n)
    {
        const auto name = "Analog Switch (#" + juce::String (n) + ")";

        if (sections.count (name) == 0)
            continue;

        if (! separated)
            menu.children.push_back (MenuNode::separator());

        separated = true;
        menu.children.push_back (sections[name]);
    }

    return menu;
}

void WatchComp::showAddMenu()
{
    const auto model = buildAddMenu (session.getEquipList(), session.getChainMap());

    // Favourites already in the strip are shown ticked and cannot be added twice.
    std::function<juce::PopupMenu (const MenuNode&)> toMenu = [&] (const MenuNode& node)
    {
        juce::PopupMenu menu;

        for (const auto& child : node.children)
        {
            if (child.kind == MenuNode::Kind::subMenu)
                menu.addSubMenu (child.text, toMenu (child));
            else if (child.kind == MenuNode::Kind::separator)
                menu.addSeparator();
            else
            {
                // Ids below serverChain are devices. A chain's entry is never ticked here, but
                // addFavourite turns it away if its first device already has a tile.
                const bool known = child.id < commands::serverChain && isFavourite (child.id - commands::device);
                menu.addItem (child.id, child.text, ! known, known);
            }
        }

        return menu;
    };

    toMenu (model).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&addButton),
                                  [safeThis = juce::Component::SafePointer<WatchComp> (this)] (int result)
    {
        if (safeThis != nullptr)
            safeThis->addFavourite (result);
    });
}

void WatchComp::addFavourite (int menuId)
{
    EquipPtr device;
    juce::String name;

    // The chain range is tested first because its ids also pass the device test below.
    if (menuId >= commands::serverChain)
    {
        // Fetched anew, since the chains may have changed while the menu was open.
        const auto chains = session.getChainMap();
        const auto found = chains.find (menuId - commands::serverChain);

        if (found == chains.end() || found->second == nullptr)
            return;

        device = devicemenu::firstDevice (*found->second);
        // A single device leaves the name empty, and its tile then falls back on the device's own
        // name.
        name = found->second->name;
    }
    else if (menuId >= commands::device)
    {
        device = session.getEquip (menuId - commands::device);
    }

    // Also covers a device that has gone since the menu was built.
    if (device == nullptr || isFavourite (device->equipId))
        return;

    // The tile appears even if saving fails; the user is then told that the favourite was not
    // stored.
    appendTile (device, name);

    if (! session.getSettings().addWatch (session.getServerName(), device->equipId, name))
        showWriteFailure();

    layOut();
    repaint();
}

void WatchComp::showWriteFailure()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error",
                                            "The favorites could not be saved to " + session.getSettings().getFile().getFullPathName(),
                                            "OK", this);
}

WatchItem* WatchComp::getTileAt (juce::Point<int> position) const
{
    // Tile bounds and mouse position are both relative to the strip. A click in the gap between
    // two tiles finds none.
    for (auto* tile : tiles)
        if (tile->getBounds().contains (position))
            return tile;

    return nullptr;
}

void WatchComp::handleTileCommand (WatchItem& tile, int command)
{
    if (command == 1)
    {
        // The id is taken from the tile, so this has to come before the tile is removed.
        if (auto device = tile.getDevice())
            if (! session.getSettings().removeWatch (session.getServerName(), device->equipId))
                showWriteFailure();

        // Deletes the tile, so the reference must not be used after this line.
        tiles.removeObject (&tile);
        layOut();
        repaint();
    }
    else if (command == 2 && tile.canBeAdded())
    {
        // Whether the tile can be added was tested again above, as its state may have changed
        // while the menu was open.
        const auto text = tile.getAppendCommand (session.getChainMap());

        if (text.isNotEmpty())
            sendActionMessage (text);
    }
}

void WatchComp::mouseDown (const juce::MouseEvent& e)
{
    // Control with the left button counts as a right click.
    const bool menuClick = e.mods.isRightButtonDown() || (e.mods.isLeftButtonDown() && e.mods.isCtrlDown());
    auto* tile = menuClick ? getTileAt (e.getPosition()) : nullptr;

    if (tile == nullptr)
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Remove Favorite");

    if (tile->canBeAdded())
        menu.addItem (2, "Add To Chain");

    // The tile may be gone when the answer comes (a disconnect deletes every tile).
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safeThis = juce::Component::SafePointer<WatchComp> (this),
                         safeTile = juce::Component::SafePointer<WatchItem> (tile)] (int result)
    {
        if (safeThis != nullptr && safeTile != nullptr)
            safeThis->handleTileCommand (*safeTile, result);
    });
}

void WatchComp::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Takes the same path as "Add To Chain" in the menu.
    if (auto* tile = getTileAt (e.getPosition()); tile != nullptr && tile->canBeAdded())
        handleTileCommand (*tile, 2);
}

void WatchComp::resized()
{
    layOut();
}

void WatchComp::layOut()
{
    const int height = juce::jmax (0, getHeight());

    // Tiles are 147 wide with gaps of 11: tile 2 starts at x = 329.
    for (int i = 0; i < tiles.size(); ++i)
        tiles[i]->setBounds (13 + 158 * i, 0, 147, height);

    const int n = tiles.size();

    // The button sits after the last tile, at x = 524 for three tiles. Once the strip is full it
    // gets an empty area, which hides it and keeps it from being clicked.
    if (n < maxTilesWithAddButton)
        addButton.setBounds (50 + 158 * n, 35, 25, 25);
    else
        addButton.setBounds (0, 0, 0, 0);
}

void WatchComp::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
        showAddMenu();
}

void WatchComp::actionListenerCallback (const juce::String& message)
{
    if (message == "server connected")
    {
        // Cleared first, since the favourites are stored per server and rebuild merely appends.
        tiles.clear();
        rebuild();
        layOut();
        repaint();
    }
    else if (message == "server disconnected")
    {
        tiles.clear();
        layOut();
        repaint();
    }
}
