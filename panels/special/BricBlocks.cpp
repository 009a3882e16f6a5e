/*
 * Keeps the panel's copies of two byte blocks and hands them out one at a time for sending. The
 * setters write into a block and raise its dirty flag; takeBlockToSend lowers the flag, writes the
 * checksum and returns a pointer to the member itself. Several changes between two takes therefore
 * leave in one block. From a setter until the next take the stored checksum may not match the
 * bytes, so what goes to the device should come from takeBlockToSend, not from the plain getters.
 */
#include "panels/special/BricBlocks.h"

#include "panels/special/tables/BricPrograms.h"
#include "panels/special/tables/BricTimeRanges.h"   // the system block template

namespace bric
{
namespace
{
// Indexed by Control, so the order must follow the enum; a missing entry would still compile and
// leave a null pointer at the end. Trailing blanks belong to the name, as each one becomes "_" in
// the parameter ID.
const char* const controlNames[numControls]
{
    "Input Gain", "Modulation", "Diffusion", "Density", "VLF", "Size", "Rolloff", "Early Rolloff",
    "Early Select", "Erly Rvb Mix", "Delay Level", "Delay Mod", "HF RT Mult", "HF RT Xover",
    "LF RT Mult", "LF RT Xover", "Wet Mix    ", "Dry Mix    ", "Reverb Time", "Pre Delay",
    "Delay Time", "Audio Format", "Factory Preset"
};
} // namespace

juce::String displayName (int control)
{
    if (control < 0 || control >= numControls)
        return {};

    return juce::String ("BRIC_M7_1: ") + controlNames[control];
}

std::optional<BricProgramField> programFieldOf (int control) noexcept
{
    using F = BricProgramField;

    switch (control)
    {
        case modulation:     return F::modulation;
        case diffusion:      return F::diffusion;
        case density:        return F::density;
        case vlf:            return F::vlf;
        case size:           return F::size;
        case rolloff:        return F::rolloff;
        case earlyRolloff:   return F::earlyRolloff;
        case earlySelect:    return F::earlySelect;
        case earlyReverbMix: return F::earlyReverbMix;
        case delayLevel:     return F::delayLevel;
        case delayMod:       return F::delayMod;
        case hfRtMult:       return F::hfRtMult;
        case hfRtXover:      return F::hfRtXover;
        case lfRtMult:       return F::lfRtMult;
        case lfRtXover:      return F::lfRtXover;
        case reverbTime:     return F::reverbTime;
        case preDelay:       return F::preDelay;
        case delayTime:      return F::delayTime;
        // Input Gain, Wet Mix, Dry Mix, Audio Format and Factory Preset end here; setProgramValue
        // then leaves the block and its flag alone.
        default:             return std::nullopt;
    }
}

const std::vector<int> programControls
{
    modulation, diffusion, density, vlf, size, rolloff, earlyRolloff, earlySelect, earlyReverbMix,
    delayLevel, delayMod, hfRtMult, hfRtXover, lfRtMult, lfRtXover, preDelay, reverbTime, delayTime
};

int levelCode (int value, const std::vector<std::pair<juce::String, int>>& pairs) noexcept
{
    // With three pairs, value 2 gives the third pair's code and value 3 comes back as 3.
    if (value >= 0 && static_cast<std::size_t> (value) < pairs.size())
        return pairs[static_cast<std::size_t> (value)].second;

    return value;
}
} // namespace bric

//==============================================================================
namespace
{
constexpr std::size_t wetPosition = 8;
constexpr std::size_t dryPosition = 10;
constexpr std::size_t audioFormatPosition = 13;
} // namespace

BricBlocks::BricBlocks()
    : systemBlock (bricSystemBlockTemplate),
      programBlock (bricFactoryPrograms.front().second)
{
}

void BricBlocks::writePair (BricByteBlock& block, std::size_t at, int value) noexcept
{
    // 0x5A becomes 05 0A, which keeps both bytes below 0x80 as system-exclusive data requires.
    // Bits above the low eight are dropped: 300 (0x12C) is stored as 02 0C.
    block[at] = static_cast<std::uint8_t> ((value >> 4) & 0x0F);
    block[at + 1] = static_cast<std::uint8_t> (value & 0x0F);
}

void BricBlocks::setWetLevelCode (int code) noexcept
{
    writePair (systemBlock, wetPosition, code);
    systemDirty = true;
}

void BricBlocks::setDryLevelCode (int code) noexcept
{
    writePair (systemBlock, dryPosition, code);
    systemDirty = true;
}

void BricBlocks::setAudioFormat (int format) noexcept
{
    systemBlock[audioFormatPosition] = static_cast<std::uint8_t> (format & 0x0F);
    systemDirty = true;
}

void BricBlocks::setProgramValue (int control, int value) noexcept
{
    if (const auto field = bric::programFieldOf (control))
    {
        writeBricProgramField (programBlock, *field, value);
        // Set even when the value equals the stored one, so a repeated write still causes a send.
        programDirty = true;
    }
}

bool BricBlocks::loadFactoryDump (int index)
{
    if (index < 0 || static_cast<std::size_t> (index) >= bricFactoryPrograms.size())
        return false;

    const auto& dump = bricFactoryPrograms[static_cast<std::size_t> (index)].second;

    // A dump of another length is refused too, since copying a longer one would run past the end
    // of the block.
    if (dump.size() != programBlock.size())
        return false;

    // This replaces values set earlier through setProgramValue. The dirty flag keeps its state, so
    // a caller that wants the dump sent must also call markProgramDirty or set a value.
    std::copy (dump.begin(), dump.end(), programBlock.begin());
    return true;
}

int BricBlocks::getProgramValue (int control) const noexcept
{
    if (const auto field = bric::programFieldOf (control))
        return readBricProgramField (programBlock, *field);

    return 0;
}

const BricByteBlock* BricBlocks::takeBlockToSend() noexcept
{
    // With both blocks dirty, the first call returns the system block, the second the program
    // block and the third null.
    if (systemDirty)
    {
        systemDirty = false;
        writeBricChecksum (systemBlock);
        return &systemBlock;
    }

    if (programDirty)
    {
        programDirty = false;
        writeBricChecksum (programBlock);
        return &programBlock;
    }

    return nullptr;
}
