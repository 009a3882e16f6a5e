#pragma once

#include "panels/special/tables/BricSysEx.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The BRIC_M7 factory programs. A program is known everywhere by its position n
// (0 to 235): value n of "BRIC_M7_1: Factory Preset", item id n + 1 of the program
// menu and name n of the flattened bricProgramNames.

// first: the program button's text; second: the complete 157-byte program block.
using BricProgram = std::pair<juce::String, BricByteBlock>;

extern const std::vector<BricProgram> bricFactoryPrograms;

// The twelve categories (submenu names, 8 characters each) and, per category, the
// program names in menu order (15 characters each). Category k's programs stand in
// bricFactoryPrograms as one run, the runs in category order.
extern const std::vector<juce::String> bricProgramCategories;
extern const std::vector<std::vector<juce::String>> bricProgramNames;
