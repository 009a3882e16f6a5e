/*
 * Checks how sixteen channel names are turned into stereo pairs. update() takes in a list of names
 * and tells whether anything changed, and pairs() then gives the pairs of neighbours whose labels
 * match. A pair is reported as the index, from 0, of its lower channel.
 */
#include "panels/special/RndSumChannels.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int> pairsFor (const juce::StringArray& names)
{
    // A new object for each case, so no names carry over from the one before.
    RndSumChannels channels;
    channels.update (names);
    return channels.pairs();
}

// Channels are given from 1 as on the device, and the rest of the sixteen stay empty.
juce::StringArray named (std::initializer_list<std::pair<int, const char*>> entries)
{
    juce::StringArray names;

    for (int i = 0; i < 16; ++i)
        names.add ({});

    for (auto [channel, name] : entries)
        names.set (channel - 1, name);

    return names;
}
} // namespace

TEST (RndSumChannels, LabelTexts)
{
    EXPECT_EQ (RndSumChannels::labelTextFor ("Kick"), "Kick");
    EXPECT_EQ (RndSumChannels::labelTextFor ("0123456789"), "0123456789");
    // Ten characters fit. The eleventh is cut, and the blank after "Overheads" is the tenth that
    // remains before the dots.
    EXPECT_EQ (RndSumChannels::labelTextFor ("Overheads L"), "Overheads ...");
}

TEST (RndSumChannels, PairingTable)
{
    struct Case { const char* what; juce::StringArray names; std::vector<int> pairs; };

    // Names match by their first ten characters, so "Overheads L" and "Overheads R" pair but
    // "Overhead L" and "Overhead R" do not. A channel joins one pair at most: of three equal names
    // the third stays single, and four give 0 and 2.
    const Case cases[]
    {
        { "two equal names", named ({ { 1, "Kick" }, { 2, "Kick" } }), { 0 } },
        { "long names equal in their first ten", named ({ { 3, "Overheads L" }, { 4, "Overheads R" } }), { 2 } },
        { "ten characters differing in the last", named ({ { 3, "Overhead L" }, { 4, "Overhead R" } }), {} },
        { "three equal names", named ({ { 1, "Gtr" }, { 2, "Gtr" }, { 3, "Gtr" } }), { 0 } },
        { "lowest pair first", named ({ { 1, "A" }, { 2, "A" }, { 3, "A" }, { 4, "A" } }), { 0, 2 } },
        { "host channels", juce::StringArray { "DAW Ch1", "DAW Ch2" }, {} },
        { "empty names", named ({}), {} },
        { "last two channels", named ({ { 15, "Room" }, { 16, "Room" } }), { 14 } },
        { "past the sixteenth", [] { auto n = named ({ { 16, "X" } }); n.add ("X"); return n; }(), {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pairsFor (c.names), c.pairs) << c.what;
}

TEST (RndSumChannels, ChangesAreReportedOnce)
{
    RndSumChannels channels;
    // A new object already holds empty names, so an empty list changes nothing.
    EXPECT_FALSE (channels.update ({}));
    EXPECT_TRUE (channels.update ({ "Kick", "Kick" }));
    EXPECT_FALSE (channels.update ({ "Kick", "Kick" }));
    EXPECT_EQ (channels.getName (1), "Kick");
    EXPECT_TRUE (channels.update ({ "Kick" }));   // a shorter list empties the rest
    EXPECT_TRUE (channels.getName (1).isEmpty());
}
