#pragma once

#include "core/audio/ServerToClientChan.h"

#include <array>
#include <atomic>

// The levels of the rack's ten slots as the link markers last set them. Written on the audio
// thread when a marker plays out, read by the pages: fixed storage, one atomic per field, so the
// writer never allocates or waits. A reader may see a slot half way through an update (one field
// new, another old), which a meter shows for one frame at most.
class LinkLevelMap
{
public:
    static constexpr int numSlots = 10;

    // [audio thread] A slot outside 0..9 is ignored.
    void set (int slot, const LinkLevels& levels) noexcept
    {
        if (slot < 0 || slot >= numSlots)
            return;

        auto& s = slots[(size_t) slot];
        s.left.store (levels.left, std::memory_order_relaxed);
        s.right.store (levels.right, std::memory_order_relaxed);
        s.leftClip.store (levels.leftClip, std::memory_order_relaxed);
        s.rightClip.store (levels.rightClip, std::memory_order_relaxed);
        s.third.store (levels.third, std::memory_order_relaxed);
        s.written.store (true, std::memory_order_release);
    }

    // [any thread] The slot's levels; all zero for a slot never written or outside 0..9.
    LinkLevels get (int slot) const noexcept
    {
        if (slot < 0 || slot >= numSlots)
            return {};

        const auto& s = slots[(size_t) slot];
        return { s.left.load (std::memory_order_relaxed), s.right.load (std::memory_order_relaxed),
                 s.leftClip.load (std::memory_order_relaxed), s.rightClip.load (std::memory_order_relaxed),
                 s.third.load (std::memory_order_relaxed) };
    }

    // [any thread] Whether a marker ever set the slot.
    bool has (int slot) const noexcept
    {
        return slot >= 0 && slot < numSlots && slots[(size_t) slot].written.load (std::memory_order_acquire);
    }

private:
    struct Slot
    {
        std::atomic<float> left { 0.0f }, right { 0.0f };
        std::atomic<bool> leftClip { false }, rightClip { false }, third { false }, written { false };
    };

    std::array<Slot, numSlots> slots;
};
