#pragma once

#include "core/Equip.h"

// What the chain-slot pieces ask of a slot's device record; an empty record answers false.
namespace slotdevices
{
// One channel: the slot gets mono gain strips, one level meter and the right id 200.
inline bool isOneChannel (const EquipPtr& device) noexcept
{
    return device != nullptr && device->channels == 1;
}

// A wired chain of the studio, offered as one unit.
inline bool isChain (const EquipPtr& device)
{
    return device != nullptr && device->category == "chain";
}

// A long name without the instance number that the rack adds to a device it holds twice:
// "Twin Pre (#2)" gives "Twin Pre"; a name without " (#" is kept whole.
inline juce::String withoutInstanceNumber (const juce::String& longName)
{
    const int at = longName.indexOf (" (#");
    return at >= 0 ? longName.substring (0, at) : longName;
}
} // namespace slotdevices
