#pragma once

#include "panels/special/tables/BricSysEx.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// The Pre Delay, Reverb Time and Delay Time menus of the BRIC_M7 panel: one submenu
// per range, its items generated from start (inclusive) to end (exclusive) by step.
// An item's position in the whole list is the parameter value that choosing it sets.

struct BricMsRange
{
    std::int32_t step;
    std::int32_t end;
    std::int32_t start;
};

struct BricSecRange
{
    float step;
    float end;
    float start;
};

extern const std::vector<juce::String> bricPreDelayRangeNames;     // 6
extern const std::vector<BricMsRange> bricPreDelayRanges;
extern const std::vector<juce::String> bricReverbTimeRangeNames;   // 11
extern const std::vector<BricSecRange> bricReverbTimeRanges;
extern const std::vector<juce::String> bricDelayTimeRangeNames;    // 9
extern const std::vector<BricMsRange> bricDelayTimeRanges;

// Item texts of one range: "%3d mSec" for milliseconds; "%1.2f Sec " for seconds,
// counted in single precision as the device's menu does. A range whose step does
// not advance yields no items.
std::vector<juce::String> makeBricTimeItems (const BricMsRange& range);
std::vector<juce::String> makeBricTimeItems (const BricSecRange& range);

// The whole item list of a menu, all ranges in order (86, 137 and 113 items).
std::vector<juce::String> makeBricTimeItemList (const std::vector<BricMsRange>& ranges);
std::vector<juce::String> makeBricTimeItemList (const std::vector<BricSecRange>& ranges);

// The 77-byte system block the panel starts from: Wet Mix "Full", Dry Mix "Off",
// Audio Format "Stereo"; the checksum bytes are 0 until the block is sent.
extern const BricByteBlock bricSystemBlockTemplate;
