/*
 * Checks how the time menus are built from their ranges: each range expands into item texts, and a
 * menu's ranges joined in order form one list whose position is the value. The tests cover the
 * number of items per range, the texts where one range passes into the next, and ranges that
 * cannot be stepped through.
 */
#include "panels/special/tables/BricTimeRanges.h"

#include <gtest/gtest.h>

namespace
{
    // A template because the menus use two range types, milliseconds and seconds; the matching
    // makeBricTimeItems overload is picked for each.
    template <typename Range>
    std::vector<std::size_t> itemsPerRange (const std::vector<Range>& ranges)
    {
        std::vector<std::size_t> counts;

        for (const auto& range : ranges)
            counts.push_back (makeBricTimeItems (range).size());

        return counts;
    }
}

TEST (BricTimeRanges, MenusHaveTheirRangesAndItems)
{
    ASSERT_EQ (bricPreDelayRangeNames.size(), bricPreDelayRanges.size());
    ASSERT_EQ (bricReverbTimeRangeNames.size(), bricReverbTimeRanges.size());
    ASSERT_EQ (bricDelayTimeRangeNames.size(), bricDelayTimeRanges.size());

    // The first range runs from 0 to 38 ms in steps of 2, which is 38 / 2 + 1 = 20 items. The
    // counts add up to the 86 of the joined list.
    EXPECT_EQ (itemsPerRange (bricPreDelayRanges), (std::vector<std::size_t> { 20, 15, 13, 12, 13, 13 }));
    EXPECT_EQ (itemsPerRange (bricReverbTimeRanges), (std::vector<std::size_t> { 16, 20, 20, 10, 10, 10, 10, 10, 10, 10, 11 }));
    // The delay time goes up by 8 ms throughout, so a hundred holds 13 or 12 items: 100 to 196,
    // then 204 to 292.
    EXPECT_EQ (itemsPerRange (bricDelayTimeRanges), (std::vector<std::size_t> { 13, 12, 13, 12, 13, 12, 13, 12, 13 }));

    EXPECT_EQ (makeBricTimeItemList (bricPreDelayRanges).size(), 86u);
    EXPECT_EQ (makeBricTimeItemList (bricReverbTimeRanges).size(), 137u);
    EXPECT_EQ (makeBricTimeItemList (bricDelayTimeRanges).size(), 113u);

    EXPECT_EQ (bricPreDelayRangeNames[0], "0 - 38ms");
    EXPECT_EQ (bricReverbTimeRangeNames[0], "0.2sec - 0.95sec");
    EXPECT_EQ (bricReverbTimeRangeNames[10], "20sec - 30sec");
    EXPECT_EQ (bricDelayTimeRangeNames[1], "200ms - 292ms");   // the hundred, not its first item
}

TEST (BricTimeRanges, ItemTextsByPosition)
{
    const auto preDelay = makeBricTimeItemList (bricPreDelayRanges);
    const auto reverbTime = makeBricTimeItemList (bricReverbTimeRanges);
    const auto delayTime = makeBricTimeItemList (bricDelayTimeRanges);

    const struct
    {
        // Refers to the lists above without copying them, so they must outlive the table.
        const std::vector<juce::String>& items;
        int position;
        const char* text;
    } spots[]
    {
        { preDelay, 0, "  0 mSec" },     { preDelay, 19, " 38 mSec" },     { preDelay, 20, " 40 mSec" },
        { preDelay, 34, " 96 mSec" },    { preDelay, 35, "100 mSec" },     { preDelay, 85, "500 mSec" },
        { reverbTime, 0, "0.20 Sec " },  { reverbTime, 15, "0.95 Sec " },  { reverbTime, 16, "1.00 Sec " },
        { reverbTime, 55, "2.95 Sec " }, { reverbTime, 56, "3.00 Sec " },  { reverbTime, 95, "7.80 Sec " },
        { reverbTime, 106, "10.00 Sec " }, { reverbTime, 126, "20.00 Sec " }, { reverbTime, 136, "30.00 Sec " },
        { delayTime, 0, "100 mSec" },    { delayTime, 12, "196 mSec" },    { delayTime, 13, "204 mSec" },
        { delayTime, 24, "292 mSec" },   { delayTime, 25, "300 mSec" },    { delayTime, 112, "996 mSec" },
    };

    // The delay time at position p is 100 + 8 * p ms: position 13 gives 204 and position 112 gives
    // 996. The reverb time changes its step on the way, with 0.05 sec up to 2.95 at position 55
    // and coarser steps after 3.00.
    for (const auto& spot : spots)
        EXPECT_EQ (spot.items[static_cast<std::size_t> (spot.position)], spot.text) << "position " << spot.position;

    // "10.00 Sec " with its closing blank is exactly 10 characters long.
    for (const auto* list : { &preDelay, &reverbTime, &delayTime })
        for (const auto& item : *list)
            EXPECT_LE (item.length(), 10) << item;
}

// Each call must also return: stepping by zero or backwards would never reach the end of a range.
// The first two seconds ranges may still give one item, while the others must give none.
TEST (BricTimeRanges, RangesThatDoNotAdvanceYieldNothing)
{
    EXPECT_TRUE (makeBricTimeItems (BricMsRange { 0, 100, 0 }).empty());
    EXPECT_TRUE (makeBricTimeItems (BricMsRange { -4, 0, 100 }).empty());
    EXPECT_TRUE (makeBricTimeItems (BricSecRange { 0.0f, 2.0f, 1.0f }).size() <= 1);
    EXPECT_TRUE (makeBricTimeItems (BricSecRange { -1.0f, 2.0f, 1.0f }).size() <= 1);
    EXPECT_TRUE (makeBricTimeItems (BricSecRange { 1.0f, 1.0f, 5.0f }).empty());
}
