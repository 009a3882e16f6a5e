/*
 * Turns the source's channel names into label texts and pairs, keeping a copy by which update()
 * tells a real change from a repeated list.
 */
#include "panels/special/RndSumChannels.h"

juce::String RndSumChannels::labelTextFor (const juce::String& name)
{
    if (name.length() <= maxLabelLength)
        return name;

    return name.substring (0, maxLabelLength) + "...";
}

bool RndSumChannels::update (const juce::StringArray& source)
{
    bool changed = false;

    for (int i = 0; i < numChannels; ++i)
    {
        const auto name = i < source.size() ? source[i] : juce::String();
        auto& current = names[(std::size_t) i];

        // Full names are compared, so a change past the tenth character counts although the label
        // stays the same.
        if (name != current)
        {
            current = name;
            changed = true;
        }
    }

    return changed;
}

std::vector<int> RndSumChannels::pairs() const
{
    std::vector<int> result;

    for (int j = 0; j + 1 < numChannels;)
    {
        const auto& name = names[(std::size_t) j];

        if (name.isNotEmpty() && labelTextFor (name) == labelTextFor (names[(std::size_t) j + 1]))
        {
            // Both channels are used up, so three equal names in a row give one pair.
            result.push_back (j);
            j += 2;
        }
        else
        {
            ++j;
        }
    }

    return result;
}
