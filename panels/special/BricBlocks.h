#pragma once

#include "panels/special/tables/BricSysEx.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// The BRIC_M7 reverb takes its settings as two system-exclusive blocks: the 77-byte
// system block (wet and dry mix level codes, audio format) and the 157-byte program
// block (a factory program's dump with the eighteen program values written in). This is
// the panel's copy of both, with a dirty flag per block and the send order of the panel's
// tick. It knows nothing of widgets or the link.

namespace bric
{
// Control numbers of "BRIC_M7_1" (positions in its parameter list, numbers on the wire).
enum Control
{
    inputGain = 0,
    modulation, diffusion, density, vlf, size, rolloff, earlyRolloff, earlySelect,
    earlyReverbMix, delayLevel, delayMod, hfRtMult, hfRtXover, lfRtMult, lfRtXover,
    wetMix, dryMix,
    reverbTime, preDelay, delayTime,
    audioFormat, factoryPreset,
    numControls
};

// The display name of a control ("BRIC_M7_1: Wet Mix    ", four blanks included).
juce::String displayName (int control);

// The program field a control writes, for the fifteen program knobs and the three time
// controls; empty for the others.
std::optional<BricProgramField> programFieldOf (int control) noexcept;

// The program controls in the order the panel reads them into the block: the fifteen
// knobs, then Pre Delay, Reverb Time, Delay Time.
extern const std::vector<int> programControls;

// The level code of a Wet or Dry Mix value: the code of pair v when v is below the
// number of pairs, else v itself.
int levelCode (int value, const std::vector<std::pair<juce::String, int>>& pairs) noexcept;
} // namespace bric

class BricBlocks
{
public:
    // The system block from its template, the program block from factory program 0; both clean.
    BricBlocks();

    //==============================================================================
    // System block. Each marks it dirty.
    void setWetLevelCode (int code) noexcept;       // nibble pair at 8..9
    void setDryLevelCode (int code) noexcept;       // nibble pair at 10..11
    void setAudioFormat (int format) noexcept;      // low nibble at 13

    //==============================================================================
    // Program block.

    // Writes the value of a program control (one of bric::programControls) at its
    // positions and marks the block dirty; other controls are ignored.
    void setProgramValue (int control, int value) noexcept;

    // Copies factory program `index`'s dump into the block, without marking it. False,
    // with the block unchanged, for an index outside the table.
    bool loadFactoryDump (int index);

    // The value of a program control as the block holds it; 0 for other controls.
    int getProgramValue (int control) const noexcept;

    //==============================================================================
    // Sending.

    void markSystemDirty() noexcept   { systemDirty = true; }
    void markProgramDirty() noexcept  { programDirty = true; }
    bool isSystemDirty() const noexcept  { return systemDirty; }
    bool isProgramDirty() const noexcept { return programDirty; }

    // One tick's block: the system block when it is dirty, else the program block when it
    // is, with its checksum written and its flag cleared; null when neither is dirty. The
    // pointer stays valid until the block next changes.
    const BricByteBlock* takeBlockToSend() noexcept;

    const BricByteBlock& getSystemBlock() const noexcept  { return systemBlock; }
    const BricByteBlock& getProgramBlock() const noexcept { return programBlock; }

private:
    void writePair (BricByteBlock& block, std::size_t at, int value) noexcept;

    BricByteBlock systemBlock;
    BricByteBlock programBlock;
    bool systemDirty = false;
    bool programDirty = false;
};
