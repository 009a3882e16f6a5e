/*
 * Keeps a mutex-guarded copy of the rack's slots in step with a ValueTree. Tree callbacks that
 * concern the rack lead to rebuild, which reads the whole rack anew instead of patching single
 * slots. The getters touch only the copy and return by value, so no caller holds a reference into
 * it.
 */
#include "core/RackMirror.h"

namespace
{
const juce::Identifier rackType ("rack");
const juce::Identifier slotType ("position");
} // namespace

RackMirror::RackMirror (juce::ValueTree& stateToFollow) : state (stateToFollow)
{
    // Listeners are registered with this ValueTree object, not with the data it shares, so the
    // object must outlive the mirror.
    state.addListener (this);
    rebuild();
}

RackMirror::~RackMirror()
{
    state.removeListener (this);
}

RackMirror::Slot RackMirror::readSlot (const juce::ValueTree& node)
{
    Slot slot;
    slot.left = (int) node.getProperty ("left");
    slot.right = (int) node.getProperty ("right");
    slot.midSide = (int) node.getProperty ("mid_side");
    slot.gainLeft = (double) node.getProperty ("gain_left");
    slot.gainRight = (double) node.getProperty ("gain_right");
    slot.mix = (double) node.getProperty ("mix");
    slot.in = (bool) node.getProperty ("in");
    slot.bypass = (bool) node.getProperty ("bypass");
    slot.analog = (bool) node.getProperty ("analog");
    return slot;
}

std::vector<RackMirror::Slot> RackMirror::getSlots() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return slots;
}

int RackMirror::getNumChildren() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return (int) slots.size();
}

RackMirror::Slot RackMirror::getSlot (int index) const
{
    const std::lock_guard<std::mutex> guard (lock);
    // The range check and the read share one lock. A count from an earlier getNumChildren may be
    // outdated by now; getSlots gives one consistent picture.
    return index >= 0 && index < (int) slots.size() ? slots[(size_t) index] : Slot {};
}

void RackMirror::rebuild()
{
    // Without a "rack" this is an invalid tree with no children, and the copy becomes empty.
    const auto rack = state.getChildWithName (rackType);
    std::vector<Slot> copy;
    copy.reserve ((size_t) rack.getNumChildren());

    for (const auto& node : rack)
        copy.push_back (readSlot (node));

    // The tree is read before locking, so readers wait only for the swap. The old slots, now in
    // copy, are freed after the guard is released.
    const std::lock_guard<std::mutex> guard (lock);
    slots.swap (copy);
}

// Trees compare equal when they share the same node, so a "rack" under another parent does not
// count. The state itself does, because the "rack" child may be added to it or removed from it.
bool RackMirror::concernsRack (const juce::ValueTree& tree) const
{
    if (tree == state)
        return true;

    if (tree.hasType (rackType))
        return tree.getParent() == state;

    return tree.hasType (slotType) && tree.getParent().hasType (rackType) && tree.getParent().getParent() == state;
}

void RackMirror::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // concernsRack alone would also accept properties of the state or the rack, which the copy
    // does not hold.
    if (tree.hasType (slotType) && concernsRack (tree))
        rebuild();
}

void RackMirror::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (concernsRack (parent))
        rebuild();
}

void RackMirror::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    // Tests the parent, since the removed child no longer has one.
    if (concernsRack (parent))
        rebuild();
}

void RackMirror::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (concernsRack (parent))
        rebuild();
}

void RackMirror::valueTreeRedirected (juce::ValueTree&)
{
    // Assigning a new tree reports no single changes, so everything is read again.
    rebuild();
}
