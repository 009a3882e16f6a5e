// The equipment page's chain model: the command dispatcher, inserting devices and server
// chains, the stored chains A and B, "Bypass All", and the handlers of the page's buttons,
// mouse clicks and action messages.

#include "editor/EquipTab.h"

#include "core/Session.h"
#include "editor/ChainState.h"
#include "offline/SourceComp.h"
#include "panels/framework/EquipPanelComp.h"
#include "panels/framework/TitleComp.h"

// The terminator is the last child, so a new slot goes to the index it holds: two devices and the
// terminator make 3 children, which gives position 2. An empty rack would give -1, which is raised
// to 0.
int EquipTab::getAppendPosition() const
{
    return juce::jmax (0, rack.getNumChildren() - 1);
}

// Whichever branch runs, finishChainChange follows, so the branches edit the rack and leave
// sending and rebuilding to it. The fixed ids of clear, remove and save are tested first, then the
// ranges from the highest base down, so an id belongs to the last base at or below it. A new range
// must take its place in that order.
void EquipTab::handleMenuCommand (int id, int slot)
{
    // Read before any edit. A device put into an empty rack leaves 1 child and gets the terminator
    // behind it; in a rack that already held slots, filled stays false and no second terminator is
    // added.
    const bool wasEmpty = rack.getNumChildren() == 0;
    bool filled = wasEmpty;
    bool appendTerminator = true;
    std::unique_ptr<juce::XmlElement> element;

    if (id == commands::clear)
    {
        clearChain();
        appendTerminator = false;
    }
    else if (id == commands::removeSlot)
    {
        // removeSlot looks its slot up among the panels, so it is called only for an index that
        // has one.
        appendTerminator = slot < 0 || slot >= slotPanels.size();

        if (! appendTerminator)
            removeSlot (slot);
    }
    else if (id == commands::savePreset)
    {
        overwriteChainPreset();
        appendTerminator = false;
    }
    else if (id >= commands::dualMono)
        insertDualMonoPair (id, slot);
    else if (id >= commands::userPreset)
        element = loadUserChainPreset (id, filled);
    else if (id >= commands::factoryPreset)
        element = loadFactoryChainPreset (id, filled);
    else if (id >= commands::serverChain)
        insertChain (id, slot);
    else if (id >= commands::device)
        insertDevice (id, slot);
    else if (id == commands::takeReceivedConfig)
    {
        takeReceivedConfig();
        appendTerminator = false;
    }

    // A command that filled an empty rack ends it with the terminator. Only the preset commands
    // load a chain, and they all leave appendTerminator set.
    finishChainChange (appendTerminator && filled, element.get());
}

// After the rack changed: the terminator when asked for (and the rack holds a slot), the
// chain's audio settings and device states when a chain was loaded, the configuration sent and
// the slots built anew with "Bypass All" off.
void EquipTab::finishChainChange (bool appendTerminator, const juce::XmlElement* chain)
{
    // The count check matters when an insert was refused, for instance for an unlisted device: the
    // empty rack then stays empty instead of holding a lone terminator.
    if (appendTerminator && rack.getNumChildren() > 0)
        rack.appendChild (session.createSlot (equips::noDevice, equips::noDevice), nullptr);

    if (chain != nullptr)
        chainstate::applyChainAudio (rack, *chain, session);

    session.sendConfig();
    buildSlotPanels();
    // If the button was on, the notification reaches buttonClicked, which lifts the bypass in the
    // session and writes "master_bypass" as "0". If it was already off, nothing is sent.
    bypassAllButton.setToggleState (false, juce::sendNotification);
    applyDeviceStates (chain);
}

// Replaces the contents of the rack and keeps the tree object itself, so other handles to the same
// ValueTree, such as those given out by getRack, go on seeing the current chain.
void EquipTab::takeReceivedConfig()
{
    auto received = session.getServerRack();

    // The idle timers edit the live rack themselves and then announce it like a received
    // configuration: with nothing received, the live rack is what stands.
    if (! session.takeReceivedConfig())
        return;

    clearChain();

    // ValueTree's == asks whether both handles refer to the same tree, not whether the contents
    // match. For one and the same tree there is nothing to copy across.
    if (received == rack)
        return;

    rack.copyPropertiesFrom (received, nullptr);
    rack.removeAllChildren (nullptr);

    // A ValueTree child can have only one parent, so each slot is copied. Adding the originals
    // would take them out of the tree this loop walks.
    for (const auto& slot : received)
        rack.appendChild (slot.createCopy(), nullptr);

    received.removeAllChildren (nullptr);
}

// Both sides of the new slot get the same device id. The current chain preset stays current here,
// unlike after insertChain or insertDualMonoPair, so "Save" still refers to it.
void EquipTab::insertDevice (int id, int position)
{
    const int device = id - commands::device;

    // A device the server does not list gets no slot.
    if (session.getEquip (device) == nullptr)
        return;

    position = juce::jlimit (0, rack.getNumChildren(), position);
    auto slot = session.createSlot (device, device);
    rack.addChild (slot, position, nullptr);

    // True when exactly one child follows the new one. With A and the terminator, inserting at 1
    // gives 3 children and 3 == 1 + 2; inserting at 0 also gives 3, but 3 != 2, so the gains stay
    // where they are. The first slot of an empty rack gives 1 != 2, as its terminator comes later.
    if (rack.getNumChildren() == position + 2)
    {
        // The new slot stands before the terminator: it takes over the gains of the output
        // link, and the output link starts again at unity.
        auto last = rack.getChild (position + 1);
        slot.setProperty ("gain_left", last.getProperty ("gain_left"), nullptr);
        slot.setProperty ("gain_right", last.getProperty ("gain_right"), nullptr);
        last.setProperty ("link", true, nullptr);
        last.setProperty ("gain_left", 0, nullptr);
        last.setProperty ("gain_right", 0, nullptr);
    }

    selected = position;
    writeSelected();
}

// Puts the rows of a server chain into the rack as consecutive slots. The source, the selection
// and the current chain preset are reset even when the id matches no chain; in that case nothing
// is added and the selection stays at -1.
void EquipTab::insertChain (int id, int position)
{
    sourcePage.clearSource();

    const auto chains = session.getChainMap();
    const auto found = chains.find (id - commands::serverChain);

    selected = -1;
    writeSelected();

    if (found != chains.end() && found->second != nullptr)
    {
        position = juce::jlimit (0, rack.getNumChildren(), position);
        int k = 0;

        for (const auto& [left, right] : found->second->rows)
        {
            if (session.getEquip (left) == nullptr)
                continue;

            // k advances only for rows that get a slot, so skipped rows leave no gap: with
            // position 1 and three rows of which the second is unlisted, the slots land at 1 and
            // 2. The selection stays on the first of them.
            rack.addChild (session.createSlot (left, right), position + k++, nullptr);
            selected = position;
            writeSelected();
        }
    }

    endChainPreset();
}

// The result can be null, or an element without children; both leave the rack empty and set
// hadChildren to false. No terminator is added and nothing is sent here: the caller does that
// through finishChainChange.
juce::XmlElement* EquipTab::loadStoredChain (const juce::String& name, bool& hadChildren)
{
    auto* element = session.getUiState().getChildByName (name);
    clearChain();

    hadChildren = element != nullptr && element->getNumChildElements() > 0;

    if (hadChildren)
        buildSlotsFromChain (*element);

    endChainPreset();
    return element;
}

// The slots are saved through the headers of the strip, not from the rack, so the panels must
// still be those of the shown chain. Call this before the rack is emptied or replaced.
void EquipTab::storeChainState()
{
    auto* element = session.getUiState().getChildByName (getRackSelection() == 1 ? "RackA" : "RackB");

    if (element == nullptr)
        return;

    element->deleteAllChildElements();

    for (int i = 0; i < slotPanels.size(); ++i)
        if (auto* header = getHeader (i))
            header->saveState (*element);

    chainstate::appendAudioForRack (*element, rack);
}

void EquipTab::loadStoredChainAndSend (int which, bool writeRackSelection)
{
    bool hadChildren = false;
    auto* element = loadStoredChain (which == 1 ? "RackA" : "RackB", hadChildren);

    // The element is passed on even when it had no children, so its audio settings and device
    // states are still applied, but an empty stored chain gets no terminator.
    finishChainChange (hadChildren, element);

    if (writeRackSelection)
        session.getUiState().setAttribute ("rack_sel", which);
}

void EquipTab::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &chainBox)
        return;

    // This has to come first: loading a chain empties the rack, and edits made since the last
    // store would be lost. It also means that the copies below start from the chain as it is
    // shown.
    storeChainState();
    auto& state = session.getUiState();
    const int id = chainBox.getSelectedId();

    const auto copyChildren = [&state] (const char* from, const char* to)
    {
        auto* source = state.getChildByName (from);
        auto* target = state.getChildByName (to);

        if (source == nullptr || target == nullptr)
            return;

        target->deleteAllChildElements();

        // The target owns its children, so it gets deep copies. The attributes of the target
        // element are left as they are.
        for (auto* child : source->getChildIterator())
            target->addChildElement (new juce::XmlElement (*child));
    };

    if (id == 1 || id == 2)
    {
        loadStoredChainAndSend (id, true);
    }
    else if (id == 3)
    {
        copyChildren ("RackA", "RackB");

        // While A is shown, overwriting B changes nothing on the page. While B is shown, its
        // stored chain has just been replaced by that of A, so it must be loaded again.
        if (getRackSelection() == 1)
        {
            // Puts the name of the chain in use back in place of the copy entry. Being
            // asynchronous, the notification arrives after this handler has returned, not in the
            // middle of it.
            chainBox.setText ("Chain A", juce::sendNotificationAsync);
        }
        else
        {
            chainBox.setText ("Chain B", juce::sendNotificationAsync);
            loadStoredChainAndSend (2, false);
        }
    }
    else if (id == 4)
    {
        copyChildren ("RackB", "RackA");

        // The mirror case: only a page that shows A has to reload after B was copied over it.
        if (getRackSelection() == 1)
        {
            chainBox.setText ("Chain A", juce::sendNotificationAsync);
            loadStoredChainAndSend (1, false);
        }
        else
        {
            chainBox.setText ("Chain B", juce::sendNotificationAsync);
        }
    }
}

//==============================================================================
void EquipTab::showMenuForCommand (juce::PopupMenu menu, juce::PopupMenu::Options options)
{
    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<EquipTab> (this)] (int result)
    {
        // The position is taken when the answer comes: the chain may have changed meanwhile.
        if (safeThis != nullptr && result > 0)
            safeThis->handleMenuCommand (result, safeThis->getAppendPosition());
    });
}

void EquipTab::buttonClicked (juce::Button* button)
{
    if (button == &bypassAllButton)
    {
        // Also reached when finishChainChange switches the button off, so the session and the
        // stored attribute follow the button in both cases.
        const bool on = bypassAllButton.getToggleState();
        session.setRackBypass (on);
        session.getUiState().setAttribute ("master_bypass", on ? "1" : "0");
    }
    else if (button == &clearButton)
    {
        handleMenuCommand (commands::clear, 0);
    }
    else if (button == &saveButton)
    {
        handleMenuCommand (commands::savePreset, 0);
    }
    else if (button == &addButton)
    {
        juce::PopupMenu menu;
        showDeviceMenu (menu);
        showMenuForCommand (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&addButton));
    }
    else if (button == &presetsButton)
    {
        juce::PopupMenu menu;
        buildChainPresetMenu (menu);
        showMenuForCommand (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&presetsButton));
    }
}

void EquipTab::mouseDown (const juce::MouseEvent& event)
{
    if (! session.isConnected())
        return;

    // The event can come from a child component with its own coordinates, while the slot bounds
    // and freeArea are in those of the page.
    const auto e = event.getEventRelativeTo (this);
    const auto point = e.getPosition();
    const bool menuClick = e.mods.isRightButtonDown() || (e.mods.isLeftButtonDown() && e.mods.isCtrlDown());

    int slot = -1;

    for (int i = 0; i < slotPanels.size(); ++i)
        if (slotPanels[i]->getBounds().contains (point))
            slot = i;

    if (menuClick)
    {
        // The free area is tested before the slots. Its menu answers through showMenuForCommand,
        // so a device chosen there is appended before the terminator.
        if (freeArea.contains (point))
        {
            juce::PopupMenu menu;
            menu.addItem (commands::clear, "Clear All");
            menu.addSeparator();
            showDeviceMenu (menu);
            showMenuForCommand (std::move (menu), juce::PopupMenu::Options());
        }
        else if (slot >= 0)
        {
            showSlotMenu (slot);
        }
    }
    else if (slot >= 0)
    {
        selected = slot;
        writeSelected();
        repaint();
    }

    showSelection (false);
    resized();
    repaint();
}

void EquipTab::showSlotMenu (int slot)
{
    // The device ids are read now and captured by the callback, which compares them with the rack
    // when the answer comes.
    const auto entry = rack.getChild (slot);
    const int left = entry.getProperty ("left");
    const int right = entry.getProperty ("right");
    const auto device = session.getEquip (left);

    juce::PopupMenu menu;
    menu.addItem (commands::removeSlot, "Remove");

    // A device chosen under "Insert" goes to the index of the clicked slot and pushes that slot to
    // the right: inserting N at 1 in A, B gives A, N, B. Slots of a server chain offer no insert,
    // which would split the chain.
    if (device != nullptr && device->category != "chain" && device->model != "RND_SUM")
    {
        juce::PopupMenu insert;
        showDeviceMenu (insert);
        menu.addSeparator();
        menu.addSubMenu ("Insert", insert);
    }

    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safeThis = juce::Component::SafePointer<EquipTab> (this), slot, left, right] (int result)
    {
        if (safeThis == nullptr || result <= 0)
            return;

        // The answer applies only to the slot it was asked for: still there, same devices.
        const auto now = safeThis->rack.getChild (slot);

        if (! now.isValid() || (int) now.getProperty ("left") != left || (int) now.getProperty ("right") != right)
            return;

        safeThis->handleMenuCommand (result, slot);
    });
}

void EquipTab::actionListenerCallback (const juce::String& message)
{
    if (message == "received config")
    {
        // The panels go before the rack beneath them is replaced; finishChainChange builds new
        // ones, also when there turns out to be no received configuration to take.
        destroyPanels();
        handleMenuCommand (commands::takeReceivedConfig, 0);
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Alert",
                                                "The availability of your devices has changed.", "OK", this);
    }
    else if (message.startsWith ("append equip"))
    {
        // The number after the last space is the device id, so "append equip 12" becomes
        // commands::device + 12, the same id a menu row would give.
        handleMenuCommand (commands::device + message.fromLastOccurrenceOf (" ", false, false).getIntValue(),
                           getAppendPosition());
    }
    else if (message.startsWith ("append chain"))
    {
        handleMenuCommand (commands::serverChain + message.fromLastOccurrenceOf (" ", false, false).getIntValue(),
                           getAppendPosition());
    }
    else if (message == "server connected")
    {
        selected = -1;
        writeSelected();
        clearMaps();
    }
    else if (message == "server disconnected")
    {
        selected = -1;
        writeSelected();
        destroyPanels();
        stopTimer();
        // No notification here: buttonClicked would call the session and overwrite the stored
        // "master_bypass", while this change only resets the display.
        bypassAllButton.setToggleState (false, juce::dontSendNotification);
        presets.setCurrentPresetName (nullptr);
        currentPreset = nullptr;
        // The rack is emptied directly, without finishChainChange, so no configuration is sent
        // after the disconnect.
        rack.removeAllChildren (nullptr);
        clearMaps();
        resized();
        repaint();
    }
}
