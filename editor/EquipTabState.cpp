// Chain elements into the page's slots: building the slots, and handing the device settings to
// the slot headers.

#include "editor/EquipTab.h"

#include "core/Session.h"
#include "editor/ChainState.h"
#include "panels/framework/EquipPanelComp.h"
#include "panels/framework/TitleComp.h"

void EquipTab::buildSlotsFromChain (const juce::XmlElement& chain)
{
    selected = chainstate::appendSlotsFromChain (rack, chain, session);
    writeSelected();
}

// With no chain, slots are walked by position and each is handled once. With a chain, its elements
// are matched to panels by device ids, so position plays no part.
void EquipTab::applyDeviceStates (const juce::XmlElement* chain)
{
    if (chain == nullptr)
    {
        // Every new slot sends its current values once.
        for (int i = 0; i < slotPanels.size(); ++i)
        {
            // Panels and rack children share an index. An index past the last child gives an
            // invalid tree, which the next check skips.
            auto slot = rack.getChild (i);

            if (! slot.isValid() || (bool) slot.getProperty ("initialized"))
                continue;

            // Set even when the slot has no header, so a later call without a chain passes it
            // over.
            slot.setProperty ("initialized", true, nullptr);

            if (auto* header = getHeader (i))
                header->applyState (nullptr);
        }

        return;
    }

    for (auto* child : chain->getChildIterator())
    {
        int left = 0, right = 0;

        if (! chainstate::getDeviceIds (*child, left, right))
            continue;

        const bool dual = child->hasTagName ("Dual");

        for (int i = 0; i < slotPanels.size(); ++i)
        {
            auto* panel = slotPanels[i];

            // There is no early exit: two panels holding the same device both get this element.
            if (panel->getLeftEquipId() != left || (dual && panel->getRightEquipId() != right))
                continue;

            if (auto* header = getHeader (i))
                header->applyState (child);
        }
    }
}
