#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <mutex>
#include <vector>

// A copy of the processor's rack (the child "rack" of the parameter-state tree) that any thread
// may read. The tree belongs to the message thread; this listener copies the slots whenever the
// rack, one of its slots or the whole state changes, so the "Session" thread reads the rack
// without touching the tree. On the thread that edits the tree the copy is current at once.
class RackMirror : private juce::ValueTree::Listener
{
public:
    // One slot node's properties as the messages to the server use them; a property the node
    // lacks reads as 0 or false.
    struct Slot
    {
        int left = 0;
        int right = 0;
        int midSide = 0;
        double gainLeft = 0.0;
        double gainRight = 0.0;
        double mix = 0.0;
        bool in = false;
        bool bypass = false;
        bool analog = false;
    };

    // [message thread] Follows `state` (the tree object itself: a new state assigned to it, as a
    // restore does, is followed too).
    explicit RackMirror (juce::ValueTree& state);
    ~RackMirror() override;

    // [any thread] Every child of the rack in order, the terminator included.
    std::vector<Slot> getSlots() const;

    // [any thread] The rack's child count.
    int getNumChildren() const;

    // [any thread] Child `index`, or a slot with every property void for an index outside.
    Slot getSlot (int index) const;

    static Slot readSlot (const juce::ValueTree& node);

private:
    void rebuild();
    bool concernsRack (const juce::ValueTree& tree) const;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    juce::ValueTree& state;
    mutable std::mutex lock;
    std::vector<Slot> slots;   // under lock

    JUCE_DECLARE_NON_COPYABLE (RackMirror)
};
