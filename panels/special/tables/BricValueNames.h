#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// Value names of the BRIC_M7 table knobs: entry v names value v of the knob's
// parameter. Rolloff and Early Rolloff share bricRolloffNames.

extern const std::vector<juce::String> bricModulationNames;      // 12
extern const std::vector<juce::String> bricDiffusionNames;       // 11
extern const std::vector<juce::String> bricDensityNames;         // 11
extern const std::vector<juce::String> bricVlfNames;             // 21
extern const std::vector<juce::String> bricSizeNames;            // 31
extern const std::vector<juce::String> bricRolloffNames;         // 71
extern const std::vector<juce::String> bricEarlySelectNames;     // 32
extern const std::vector<juce::String> bricEarlyReverbMixNames;  // 41
extern const std::vector<juce::String> bricDelayLevelNames;      // 16
extern const std::vector<juce::String> bricDelayModNames;        // 12
extern const std::vector<juce::String> bricHfRtMultNames;        // 17
extern const std::vector<juce::String> bricHfRtXoverNames;       // 37
extern const std::vector<juce::String> bricLfRtMultNames;        // 57
extern const std::vector<juce::String> bricLfRtXoverNames;       // 27

// Wet Mix and Dry Mix: (name of value v, the level code the device expects), 68 entries.
extern const std::vector<std::pair<juce::String, int>> bricMixLevelCodes;

// The same list under the name the panel code uses for it.
extern const std::vector<std::pair<juce::String, int>>& bricMixLevels;
