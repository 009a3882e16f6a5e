#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The BRIC_M7 reverb's system-exclusive blocks: F0 00 62 63 70 08, the block kind
// (01 program, 02 system), 00, the data (one 4-bit quantity per byte, except the
// program name), the CRC-16/ARC of the data as four nibbles, F7.

using BricByteBlock = std::vector<std::uint8_t>;

constexpr std::size_t bricProgramBlockSize = 157;
constexpr std::size_t bricSystemBlockSize = 77;
constexpr std::size_t bricBlockDataStart = 8;       // first byte covered by the checksum
constexpr std::size_t bricChecksumNibbles = 4;
constexpr std::size_t bricProgramNameLength = 80;   // bytes 8 to 87 of a program block
constexpr std::uint8_t bricProgramBlockKind = 0x01;
constexpr std::uint8_t bricSystemBlockKind = 0x02;

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR.
// A null pointer or a length of 0 gives 0.
std::uint16_t crc16Arc (const std::uint8_t* bytes, std::size_t length) noexcept;

// Computes the checksum of a whole block (program or system) over the bytes from
// bricBlockDataStart up to the checksum and writes it into the four bytes before the
// closing F7, most significant nibble first. Returns false and leaves the block
// alone when it is too short to hold a header, a checksum and F7.
bool writeBricChecksum (BricByteBlock& block) noexcept;

// True when the four checksum nibbles of the block match its contents.
bool bricChecksumMatches (const BricByteBlock& block) noexcept;

// The eighteen program parameters in the order they stand in a program block.
enum class BricProgramField
{
    reverbTime, size, preDelay, diffusion, density, modulation, rolloff,
    hfRtMult, hfRtXover, lfRtMult, lfRtXover, vlf, earlyReverbMix,
    earlyRolloff, earlySelect, delayLevel, delayTime, delayMod
};

constexpr int bricProgramFieldCount = 18;

struct BricFieldSlot
{
    std::size_t position;   // first byte in the program block
    bool isPair;            // two bytes, high nibble first; otherwise one low-nibble byte
};

constexpr std::array<BricFieldSlot, bricProgramFieldCount> bricProgramFieldSlots
{{
    { 100, true }, { 102, true }, { 104, true }, { 107, false }, { 109, false }, { 111, false },
    { 112, true }, { 114, true }, { 116, true }, { 118, true }, { 120, true }, { 122, true },
    { 124, true }, { 126, true }, { 128, true }, { 133, false }, { 134, true }, { 139, false }
}};

constexpr std::size_t bricProgramGroupPosition = 130;
constexpr std::size_t bricProgramCategoryPosition = 137;

// Program values in BricProgramField order; each is the parameter's integer value.
using BricProgramValues = std::array<std::uint8_t, bricProgramFieldCount>;

// Reads or writes one parameter of a program block. Blocks shorter than a program
// block read 0 and are left unchanged.
int readBricProgramField (const BricByteBlock& programBlock, BricProgramField field) noexcept;
void writeBricProgramField (BricByteBlock& programBlock, BricProgramField field, int value) noexcept;

// Builds a complete 157-byte program block: header, name padded with blanks to 80
// characters (longer names are cut), the fixed bytes, group, category code, values
// and checksum.
BricByteBlock makeBricProgramDump (const char* name, int group, int categoryCode,
                                   const BricProgramValues& values);
