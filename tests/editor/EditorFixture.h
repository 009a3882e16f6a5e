/*
 * Builds device and chain objects from protocol messages without a session, and turns a menu level
 * into strings that a test can compare. makeDevice wraps a filled equip_info in an Equip.
 * makeChain takes a map of such devices, so the devices and the map come first. rowsOf is separate
 * and reads a finished MenuNode.
 */
#pragma once

// Device records and chains as the studio announces them, for the editor's tests.

#include "core/Chain.h"
#include "core/Equip.h"
#include "editor/MenuModel.h"

#include <string>
#include <vector>

namespace tessivox::test
{
inline EquipPtr makeDevice (int id, const std::string& longName, const std::string& category = "compressor",
                            const std::string& model = "API_2500P", int channels = 2)
{
    ClientAudio::equip_info info;
    info.set_equip_id (id);
    // Joining model and id keeps two devices of one model apart: id 5 with the default model gives
    // "API_2500P_5".
    info.set_short_name (model + "_" + std::to_string (id));
    info.set_model (model);
    info.set_long_name (longName);
    info.set_category (category);
    info.set_channels (channels);
    info.set_enabled (true);
    return std::make_shared<Equip> (info, false);
}

inline ChainPtr makeChain (int id, const std::string& name, const std::vector<std::pair<int, int>>& rows,
                           const EquipMap& devices)
{
    ClientAudio::chain_info info;
    info.set_chain_id (id);
    info.set_name (name);

    for (auto [left, right] : rows)
    {
        auto& row = *info.add_rows();
        row.set_left (left);
        row.set_right (right);
    }

    return std::make_shared<Chain> (info, devices);
}

// The rows of a menu level as "text=id" (sub-menus as "[name]", separators as "-").
inline std::vector<std::string> rowsOf (const MenuNode& menu)
{
    std::vector<std::string> rows;

    // Only this level is listed; a sub-menu gives its name, and its own children need another
    // call.
    for (const auto& child : menu.children)
    {
        if (child.kind == MenuNode::Kind::subMenu)
            rows.push_back ("[" + child.text.toStdString() + "]");
        else if (child.kind == MenuNode::Kind::separator)
            rows.push_back ("-");
        else
            rows.push_back (child.text.toStdString() + "=" + std::to_string (child.id));
    }

    return rows;
}
} // namespace tessivox::test
