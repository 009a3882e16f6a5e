/*
 * Builds a chain from the server's message and keeps the state of its devices in step. Rows hold
 * only device IDs, looked up in the device map at each use, and IDs it lacks are skipped. The
 * constructor marks the end devices; update then writes shared values into the records themselves.
 */
#include "core/Chain.h"

#include <algorithm>

Chain::Chain (const ClientAudio::chain_info& info, EquipMap devicesNow)
    : chainId (info.chain_id()),
      name (juce::String::fromUTF8 (info.name().data(), (int) info.name().size())),
      category (juce::String::fromUTF8 (info.category().data(), (int) info.category().size())),
      devices (std::move (devicesNow))
{
    // Rows beyond maxRows are dropped, so the last device marked below is that of the last row
    // kept.
    const int count = std::min (info.rows_size(), maxRows);

    for (int i = 0; i < count; ++i)
        rows.emplace_back (info.rows (i).left(), info.rows (i).right());

    if (rows.empty())
        return;

    if (auto first = equips::find (devices, rows.front().first))
        first->chainFirst = true;

    if (auto last = equips::find (devices, rows.back().first))
        last->chainLast = true;
}

void Chain::update()
{
    // Both maxima must be complete before the next loop overwrites the records they come from.
    std::int32_t preview = 0, freeSeconds = 0;

    for (const auto& row : rows)
        if (auto left = equips::find (devices, row.first))
        {
            preview = std::max (preview, left->preview.load());
            freeSeconds = std::max (freeSeconds, left->freeSeconds.load());
        }

    bool usedByOther = false;

    for (const auto& row : rows)
        for (auto id : { row.first, row.second })
            if (auto record = equips::find (devices, id))
            {
                record->preview = preview;
                record->freeSeconds = freeSeconds;
                usedByOther = usedByOther || record->usage.load() == ClientAudio::USED_BY_OTHER;
            }

    if (! usedByOther)
        return;

    // One device used by another marks the whole chain.
    for (const auto& row : rows)
        for (auto id : { row.first, row.second })
            if (auto record = equips::find (devices, id))
                record->usage = ClientAudio::USED_BY_OTHER;
}
