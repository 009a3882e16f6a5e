// The equipment page's device menu and the slot edits it leads to: dual-mono pairs, removing a
// slot, clearing the chain.

#include "editor/EquipTab.h"

#include "core/PresetStore.h"
#include "core/Session.h"
#include "editor/MenuItems.h"
#include "panels/framework/EquipPanelComp.h"

// Showing the menu also prepares the commands: the pairs behind the dual-mono rows go into
// dualMonoMap, where insertDualMonoPair finds them by id. Entries are added or replaced, and stay
// until clearMaps.
MenuNode EquipTab::buildDeviceMenuModel()
{
    const auto lookup = [this] (int id) { return session.getEquip (id); };
    devicemenu::DualMonoRows dualMono;

    {
        const auto hold = presets.lock();
        auto* server = presets.getFactoryServer();
        auto* element = server->getChildByName ("DualMono");

        // Created in memory only: the factory file is never written.
        if (element == nullptr)
            element = server->createNewChildElement ("DualMono");

        dualMono = devicemenu::buildDualMono (element, lookup);
    }

    for (const auto& [id, pair] : dualMono.pairs)
        dualMonoMap[id] = pair;

    return devicemenu::build (session.getEquipList(), session.getChainMap(), dualMono.menu);
}

void EquipTab::showDeviceMenu (juce::PopupMenu& menu)
{
    appendToPopupMenu (menu, buildDeviceMenuModel(), session);
}

// An id without an entry in dualMonoMap changes nothing. Otherwise the pair takes one slot with a
// different device allowed on each side, and the chain no longer counts as the loaded preset.
void EquipTab::insertDualMonoPair (int id, int position)
{
    const auto found = dualMonoMap.find (id);

    if (found == dualMonoMap.end())
        return;

    const auto [left, right] = found->second;

    // A pair whose devices left the server since the menu was built gets no slot.
    if (session.getEquip (left) == nullptr || session.getEquip (right) == nullptr)
        return;

    position = juce::jlimit (0, rack.getNumChildren(), position);
    rack.addChild (session.createSlot (left, right), position, nullptr);
    selected = position;
    writeSelected();
    endChainPreset();
}

void EquipTab::removeSlot (int slot)
{
    const auto isChainSlot = [this] (int index)
    {
        auto* panel = slotPanels[index];
        return panel != nullptr && panel->isChain();
    };

    // A server chain is removed as a whole. Clicking c2 in A, c1, c2, c3 walks back to index 1,
    // then removes index 1 three times as the rest moves up. The start is found first, because
    // panel and rack indices agree only until the first removal.
    if (isChainSlot (slot))
    {
        int start = slot;

        while (start > 0 && isChainSlot (start - 1))
            --start;

        while (rack.getNumChildren() > 0 && start < rack.getNumChildren())
        {
            const auto device = session.getEquip (rack.getChild (start).getProperty ("left"));

            if (device == nullptr || device->category != "chain")
                break;

            rack.removeChild (start, nullptr);
        }

        // A single remaining child can only be the terminator, which does not stand alone.
        if (rack.getNumChildren() < 2)
            rack.removeAllChildren (nullptr);

        endChainPreset();
        selected = -1;
        writeSelected();
        return;
    }

    // Two children are one device and the terminator, so both go.
    if (rack.getNumChildren() == 2)
        rack.removeAllChildren (nullptr);
    else
        rack.removeChild (slot, nullptr);

    // The selection keeps its index unless that is now past the end: with 4 slots and the last one
    // selected, removal leaves 3 and index 3 becomes 0.
    const int slots = rack.getNumChildren();

    if (slots == 0)
        selected = -1;
    else if (selected >= slots)
        selected = 0;

    writeSelected();
}

void EquipTab::clearChain()
{
    rack.removeAllChildren (nullptr);
    selected = -1;
    writeSelected();
    endChainPreset();
}

// Forgets which preset the chain came from; the preset itself and the rack are untouched.
void EquipTab::endChainPreset()
{
    presets.setCurrentPresetName (nullptr);
    currentPreset = nullptr;
    presetNameLabel.setText ({}, juce::dontSendNotification);
    presetNameLabel.setEnabled (false);
    saveButton.setEnabled (false);
}

// The preset maps hold raw pointers into the trees, so they are dropped together with the
// generation that vouches for them.
void EquipTab::clearMaps()
{
    factoryMap.clear();
    userMap.clear();
    dualMonoMap.clear();
    mapGeneration = -1;
}
