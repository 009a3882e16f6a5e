#pragma once

#include "Common/ClientAudioIntf.pb.h"
#include "core/Equip.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One fixed chain of devices that the studio offers as a unit (a `chain_info` of a granted
// CONN_RSP). It keeps a copy of the session's device map taken when it was built: the same
// shared records, so what the chain spreads over its devices reaches the session's records.
//
// Built and updated on the "Session" thread; the pages read copies of the chain map.
struct Chain
{
    static constexpr int maxRows = 9;

    // [Session thread] Takes the first maxRows rows and marks the first and last row's left
    // devices (an id the copy does not hold marks nothing).
    Chain (const ClientAudio::chain_info& info, EquipMap devicesNow);

    // [Session thread] Spreads the chain's state over all its devices: the largest preview and
    // free seconds of the rows' left devices go to every left and right device, and one device
    // used by another account makes every device of the chain used by another account.
    void update();

    std::int32_t chainId = 0;
    juce::String name;
    juce::String category;
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;   // (left, right) device ids
    EquipMap devices;
};

using ChainPtr = std::shared_ptr<Chain>;
using ChainMap = std::map<std::int32_t, ChainPtr>;   // by chain id
