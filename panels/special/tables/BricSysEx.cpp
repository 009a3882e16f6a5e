/*
 * Builds, edits and checks the reverb's system-exclusive blocks in place. makeBricProgramDump
 * fills a block from header to values through writeBricProgramField and seals it with
 * writeBricChecksum; bricChecksumMatches repeats the same calculation on a finished block.
 * Changing a field does not renew the checksum, so writeBricChecksum must run again after the last
 * edit.
 */
#include "panels/special/tables/BricSysEx.h"

#include <cstring>

std::uint16_t crc16Arc (const std::uint8_t* bytes, std::size_t length) noexcept
{
    if (bytes == nullptr)
        return 0;

    std::uint16_t crc = 0;

    for (std::size_t i = 0; i < length; ++i)
    {
        crc ^= bytes[i];

        // The lowest bit goes first, hence the right shift. A single byte 0x01 ends as 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? static_cast<std::uint16_t> ((crc >> 1) ^ 0xA001u)
                                  : static_cast<std::uint16_t> (crc >> 1);
    }

    return crc;
}

namespace
{
    // 8 + 4 + 1 = 13 bytes, a block without data. Both callers of blockChecksum test for it, which
    // keeps the unsigned subtractions there from wrapping round.
    constexpr std::size_t minimumBlockSize = bricBlockDataStart + bricChecksumNibbles + 1;

    // Covers bytes 8 to 151 of a program block and 8 to 71 of a system block.
    std::uint16_t blockChecksum (const BricByteBlock& block) noexcept
    {
        const auto checksumStart = block.size() - 1 - bricChecksumNibbles;
        return crc16Arc (block.data() + bricBlockDataStart, checksumStart - bricBlockDataStart);
    }
}

bool writeBricChecksum (BricByteBlock& block) noexcept
{
    if (block.size() < minimumBlockSize)
        return false;

    const auto crc = blockChecksum (block);
    const auto at = block.size() - 1 - bricChecksumNibbles;

    // The shifts are 12, 8, 4 and 0, so 0xC0C1 is stored as 0C 00 0C 01.
    for (std::size_t i = 0; i < bricChecksumNibbles; ++i)
        block[at + i] = static_cast<std::uint8_t> ((crc >> (12 - 4 * i)) & 0x0F);

    return true;
}

bool bricChecksumMatches (const BricByteBlock& block) noexcept
{
    if (block.size() < minimumBlockSize)
        return false;

    const auto at = block.size() - 1 - bricChecksumNibbles;
    unsigned stored = 0;

    for (std::size_t i = 0; i < bricChecksumNibbles; ++i)
    {
        // A larger byte is no nibble, and its upper bits would spill into the digits already read.
        if (block[at + i] > 0x0F)
            return false;

        stored = (stored << 4) | block[at + i];
    }

    return stored == blockChecksum (block);
}

int readBricProgramField (const BricByteBlock& programBlock, BricProgramField field) noexcept
{
    if (programBlock.size() < bricProgramBlockSize)
        return 0;

    const auto& slot = bricProgramFieldSlots[static_cast<std::size_t> (field)];

    if (slot.isPair)
        return ((programBlock[slot.position] & 0x0F) << 4) | (programBlock[slot.position + 1] & 0x0F);

    return programBlock[slot.position] & 0x0F;
}

void writeBricProgramField (BricByteBlock& programBlock, BricProgramField field, int value) noexcept
{
    if (programBlock.size() < bricProgramBlockSize)
        return;

    const auto& slot = bricProgramFieldSlots[static_cast<std::size_t> (field)];

    // Higher bits are dropped without notice: a pair keeps 0 to 255, a single byte 0 to 15, so 18
    // becomes 2 there.
    if (slot.isPair)
    {
        programBlock[slot.position] = static_cast<std::uint8_t> ((value >> 4) & 0x0F);
        programBlock[slot.position + 1] = static_cast<std::uint8_t> (value & 0x0F);
    }
    else
    {
        programBlock[slot.position] = static_cast<std::uint8_t> (value & 0x0F);
    }
}

BricByteBlock makeBricProgramDump (const char* name, int group, int categoryCode,
                                   const BricProgramValues& values)
{
    // Starting from zeros gives a defined value to the positions that nothing below writes.
    BricByteBlock block (bricProgramBlockSize, 0x00);

    static constexpr std::uint8_t header[] { 0xF0, 0x00, 0x62, 0x63, 0x70, 0x08, bricProgramBlockKind, 0x00 };
    std::memcpy (block.data(), header, sizeof (header));

    // Name field: ASCII, left-aligned, blank padded, no terminator.
    const auto nameStart = bricBlockDataStart;
    std::memset (block.data() + nameStart, ' ', bricProgramNameLength);

    if (name != nullptr)
        for (std::size_t i = 0; i < bricProgramNameLength && name[i] != 0; ++i)
            block[nameStart + i] = static_cast<std::uint8_t> (name[i] & 0x7F);

    // Fixed bytes of the parameter area.
    block[89] = 0x0B;
    block[94] = 0x08;
    block[131] = 0x02;

    block[bricProgramGroupPosition] = static_cast<std::uint8_t> (group & 0x0F);
    block[bricProgramCategoryPosition] = static_cast<std::uint8_t> (categoryCode & 0x0F);

    for (int i = 0; i < bricProgramFieldCount; ++i)
        writeBricProgramField (block, static_cast<BricProgramField> (i), values[static_cast<std::size_t> (i)]);

    block.back() = 0xF7;
    // Must come after the name, fixed bytes and values, all of which it covers. It cannot fail
    // here, as 157 bytes exceed the minimum.
    writeBricChecksum (block);
    return block;
}
