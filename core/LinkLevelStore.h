#pragma once

#include "core/audio/ServerToClientChan.h"

#include <array>
#include <atomic>

// The levels of the rack's slots as the studio last reported them (AUDIO_LINK_IND), for the slot
// meters. A fixed set of ten slots, one atomic per field: a write never allocates or waits, and a
// read never inserts. A reader may see one field of a newer report beside one of an older.
class LinkLevelStore
{
public:
    static constexpr int numSlots = 10;

    static constexpr bool isValidSlot (int slot) noexcept { return slot >= 0 && slot < numSlots; }

    // [any thread, audio thread included] False, with nothing changed, for a slot outside 0..9.
    bool store (int slot, const LinkLevels& levels) noexcept
    {
        if (! isValidSlot (slot))
            return false;

        auto& s = slots[(size_t) slot];
        s.left.store (levels.left, std::memory_order_relaxed);
        s.right.store (levels.right, std::memory_order_relaxed);
        s.leftClip.store (levels.leftClip, std::memory_order_relaxed);
        s.rightClip.store (levels.rightClip, std::memory_order_relaxed);
        s.third.store (levels.third, std::memory_order_relaxed);
        return true;
    }

    // [any thread] All zero for a slot outside 0..9.
    LinkLevels load (int slot) const noexcept
    {
        if (! isValidSlot (slot))
            return {};

        const auto& s = slots[(size_t) slot];
        return { s.left.load (std::memory_order_relaxed), s.right.load (std::memory_order_relaxed),
                 s.leftClip.load (std::memory_order_relaxed), s.rightClip.load (std::memory_order_relaxed),
                 s.third.load (std::memory_order_relaxed) };
    }

private:
    struct Slot
    {
        std::atomic<float> left { 0.0f }, right { 0.0f };
        std::atomic<bool> leftClip { false }, rightClip { false }, third { false };
    };

    std::array<Slot, numSlots> slots;
};
