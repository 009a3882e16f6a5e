#pragma once

#include <juce_core/juce_core.h>

// Tooltips of the RND_5254 panel: its Link switch, and its two disabled image buttons.
extern const juce::String rnd5254LinkTooltip;
extern const juce::String rnd5254InactiveText;

// The inactive text under the name the panel code uses for it.
extern const juce::String& rnd5254InactiveTooltip;
