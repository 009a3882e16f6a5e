#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The TC_M5000 factory presets and the value names of its list knobs.

constexpr int m5000PresetValueCount = 23;

struct M5000Preset
{
    juce::String name;                  // blank padded to 15 (three names: 14) characters
    int number;                         // the device's program number; its low byte is sent
    std::vector<std::uint16_t> values;  // 23 plain values, controls Mix .. I Decay
};

struct M5000PresetBank
{
    juce::String name;                  // "Reverb 1: ", "Reverb 2: "
    std::vector<M5000Preset> presets;
};

// Bank 0 (16 presets, its first a placeholder "Invalid Preset ") and bank 1 (24).
extern const std::vector<M5000PresetBank> m5000FactoryPresets;

// A preset's address: bank index * 256 + preset index. It is the program menu's item
// id and the value of "TC_M5000_1: Factory Preset".
constexpr int m5000PresetAddress (int bankIndex, int presetIndex) noexcept
{
    return bankIndex * 256 + presetIndex;
}

struct M5000PresetRef
{
    int bankIndex = -1;
    int presetIndex = -1;
    const M5000PresetBank* bank = nullptr;
    const M5000Preset* preset = nullptr;

    explicit operator bool() const noexcept { return preset != nullptr; }
};

// The one way from an address to a preset. Only addresses of entries that exist in
// m5000FactoryPresets are found; any other value (negative, stray high bits, an
// index past the end of its bank, a bank that does not exist) gives an empty ref.
M5000PresetRef findM5000Preset (int address) noexcept;

// The ranges of the 23 controls a preset sets, in preset value order.
struct M5000ControlRange
{
    int minimum;
    int maximum;
};

constexpr std::array<M5000ControlRange, m5000PresetValueCount> m5000ControlRanges
{{
    { 0, 100 },   // Mix
    { 0, 100 },   // In Level
    { 0, 100 },   // Out Level
    { 3, 600 },   // Decay
    { 1, 250 },   // X Low
    { 1, 250 },   // X High
    { 1, 25 },    // Diffuse
    { 0, 5 },     // Shape
    { 0, 20 },    // X Size
    { 0, 2000 },  // Pre Delay
    { 0, 1000 },  // Rev Feed
    { 14, 30 },   // Hi Cut
    { 20, 100 },  // Att
    { 0, 30 },    // Lo XOver
    { 0, 30 },    // Hi XOver
    { 0, 100 },   // Init Level
    { 0, 100 },   // Rev Level
    { 0, 100 },   // R Width
    { 0, 1 },     // I-XFeed
    { 0, 100 },   // Rev Diff
    { 0, 100 },   // Buildup
    { 0, 100 },   // I Attack
    { 0, 100 }    // I Decay
}};

// The values applying the preset gives its 23 controls: each stored value brought
// into its control's range (a few factory presets store values outside it). A preset
// with fewer stored values gives the range minimum for the missing ones.
std::array<int, m5000PresetValueCount> m5000PresetControlValues (const M5000Preset& preset) noexcept;

// Value names: entry v (first) names value v; second equals the position. Entries
// below a control's minimum hold the empty text.
using M5000ValueNameList = std::vector<std::pair<juce::String, int>>;

extern const M5000ValueNameList m5000LevelNames;   // 101: In/Out/Init/Rev Level, I Attack, I Decay
extern const M5000ValueNameList m5000ShapeNames;   // 6
extern const M5000ValueNameList m5000XSizeNames;   // 21
extern const M5000ValueNameList m5000HiCutNames;   // 31 (used from 14)
extern const M5000ValueNameList m5000XOverNames;   // 31: Lo XOver, Hi XOver
extern const M5000ValueNameList m5000AttNames;     // 101 (used from 20)
extern const M5000ValueNameList m5000OffOnNames;   // 2: I-XFeed

// The same lists under the names the panel code uses for them.
extern const M5000ValueNameList& m5000SizeNames;
extern const M5000ValueNameList& m5000AttackNames;
