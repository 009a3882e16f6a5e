#pragma once

#include <juce_data_structures/juce_data_structures.h>

class Session;

// The chain element: the form in which chain presets and the equipment page's stored chains
// ("RackA", "RackB") keep a chain. Its children are one "Single" or "Dual" element per slot,
// written by the slot headers, then one "Audio" element per rack slot (the terminator
// included) with the slot's link settings. Other children are ignored by the readers.
//
// Everything here works on the message thread, on the rack tree of the processor's state.
namespace chainstate
{
// Appends one "Audio" element holding the slot's eight link settings.
void appendAudio (juce::XmlElement& chain, const juce::ValueTree& slot);

// Appends one "Audio" element per child of the rack, in order.
void appendAudioForRack (juce::XmlElement& chain, const juce::ValueTree& rack);

// Copies the "Audio" elements into the rack slots in order. The k-th "Audio" belongs to the
// k-th device element; when that element's devices are not on the server (so that
// appendSlotsFromChain built no slot for it), its "Audio" is skipped, and every other slot
// keeps its own settings. "Audio" elements past the device elements (the terminator's) go to
// the slots that remain. Missing attributes read as their defaults; every property set
// notifies, without undo.
void applyChainAudio (juce::ValueTree rack, const juce::XmlElement& chain, const Session& session);

// Appends one rack slot per device element whose devices the server offers ("Single" with a
// known "id"; "Dual" with two children whose ids are both known), in document order. Returns
// the slot to select: 0 when the element has any child element, else -1.
int appendSlotsFromChain (juce::ValueTree rack, const juce::XmlElement& chain, const Session& session);

// True when the device element builds a slot: its ids name devices the server offers.
bool isUsable (const juce::XmlElement& deviceElement, const Session& session);

// True for "Single" and "Dual": the children that stand for one slot each.
bool isDeviceElement (const juce::XmlElement& element);

// The ids a device element names: (id, id) for "Single", (first child's id, second child's
// id) for "Dual" with two children; missing ids read as 0. False for anything else.
bool getDeviceIds (const juce::XmlElement& deviceElement, int& left, int& right);

// Depth first in document order over the descendants of `root` (not `root` itself): the first
// whose "name" equals `name` exactly, a parent before its children; a child without the
// attribute counts as named "". Null when none matches. Use under the presets' lock.
juce::XmlElement* findElementByName (juce::XmlElement* root, const juce::String& name);
} // namespace chainstate
