#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The RND_SUM summing mixer names its sixteen channels after the source page's channel
// names and pairs neighbouring channels that show the same name. This is that logic,
// free of widgets: the names, the texts the labels show and the pairs.
class RndSumChannels
{
public:
    static constexpr int numChannels = 16;
    static constexpr int maxLabelLength = 10;

    // What a channel label shows for a name: the name when it has at most ten characters,
    // else its first ten followed by "...".
    static juce::String labelTextFor (const juce::String& name);

    // Takes the names (entry i names channel i + 1; missing entries are empty, entries past
    // the sixteenth are ignored). True when any channel's name changed.
    bool update (const juce::StringArray& names);

    const juce::String& getName (int channel) const noexcept { return names[(std::size_t) channel]; }

    // The pairs of neighbouring channels, as the index (0-based) of each pair's left channel,
    // lowest first: channel j pairs with j + 1 when j's name is not empty and both labels
    // show the same text; a channel belongs to at most one pair.
    std::vector<int> pairs() const;

private:
    std::array<juce::String, numChannels> names;
};
