#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

// The TC_M5000 reverb's own byte messages and the bookkeeping of its factory programs:
// the 8-byte parameter message, the 6-byte program message, the two ways a value is
// packed, the program menu's ids and what the program button shows. Nothing here knows
// of widgets or the link.

namespace m5000
{
// Control numbers of "TC_M5000_1" (positions in its parameter list).
enum Control
{
    mix = 0, inLevel, outLevel, decay, xLow, xHigh, diffuse, shape, xSize, preDelay,
    revFeed, hiCut, att, loXOver, hiXOver, initLevel, revLevel, rWidth, iXFeed,
    revDiff, buildup, iAttack, iDecay,
    factoryPreset,
    numControls,
    numSentControls = factoryPreset   // the 23 controls the device has a parameter number for
};

juce::String displayName (int control);   // "TC_M5000_1: Mix" ... "TC_M5000_1: Factory Preset"

constexpr std::uint16_t parameterNumber (int control) noexcept
{
    return static_cast<std::uint16_t> (0x2000 + control);
}

using ParameterMessage = std::array<std::uint8_t, 8>;
using ProgramMessage = std::array<std::uint8_t, 6>;

// 33 01 01 00, the parameter number (high, low), the value as the sender packed it (high, low).
ParameterMessage parameterMessage (std::uint16_t number, std::uint16_t packedValue) noexcept;

// The periodic send packs a value as two 7-bit halves: byte 6 carries bits 7..13, byte 7
// bits 0..6. The full re-send packs it as a plain 16-bit number. Below 128 both agree.
std::uint16_t packSevenBitHalves (int value) noexcept;
std::uint16_t packPlain (int value) noexcept;

// 33 01 01 02 20 and the low byte of the program number.
ProgramMessage programMessage (int programNumber) noexcept;

// "Factory Preset" holds algorithm × 256 + program: the algorithm is bits 8..12, the
// program bits 0..5. Algorithm b is bank b of m5000FactoryPresets.
struct Selection
{
    int algorithm = 0;
    int program = 0;
};

Selection decodeFactoryPreset (int value) noexcept;

// The controls the full re-send sends for an algorithm, in order: controls 0..18, and for
// algorithm 1 also 19..22.
std::vector<int> resendControls (int algorithm);

// Whether the full re-send shows (true), hides (false) or leaves alone (neither) the
// knobs of controls 19..22.
enum class ExtraKnobs { hide, show, leave };
ExtraKnobs extraKnobsFor (int algorithm) noexcept;

// What the program button and the three digits show for a selection: "Alg: ", the bank's
// name, " Prog: ", the program's name; names empty and number 1 when the table has no such
// bank or program.
struct ProgramDisplay
{
    juce::String bankName;
    juce::String programName;
    int number = 1;

    juce::String buttonText() const;
    std::array<int, 3> digitFrames() const;   // hundreds, tens, ones: digit + 16, within 0..90
};

ProgramDisplay describe (Selection selection);

// The program menu: one submenu per bank offering its entries, with item id
// (bank << 8) | index and text bank name + entry name. The placeholder that opens the first
// bank is never offered; every real program is.
struct MenuItem
{
    int id;
    juce::String text;
};

struct MenuBank
{
    juce::String name;
    std::vector<MenuItem> items;
};

std::vector<MenuBank> programMenu();

// Whether the menu offers an item of this id: false for 0 (dismissed), for the placeholder
// entries and for anything outside the table.
bool isMenuItem (int itemId) noexcept;
} // namespace m5000
