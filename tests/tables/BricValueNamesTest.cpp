/*
 * Checks the lists that turn a stored value into the text shown for it, where the position in the
 * list is the value. Sizes and spot texts are held in one table of cases; after that, lists that
 * share entries are compared with each other. The mix levels differ in that each text also carries
 * the code that is sent, and these codes are checked by formula and against the system block
 * template.
 */
#include "panels/special/tables/BricValueNames.h"
#include "panels/special/tables/BricTimeRanges.h"

#include <gtest/gtest.h>

TEST (BricValueNames, SizesAndSpotNames)
{
    // The texts are compared exactly, so uneven spelling counts: "-14dB" has no blank while "-13
    // dB" next to it has one. In the early mix list the left side has reached 20 at value 20, and
    // from there the right side is 40 minus the value, so 21 gives "20 <> 19".
    const struct
    {
        const char* list;
        const std::vector<juce::String>& names;
        std::size_t size;
        std::vector<std::pair<int, const char*>> spots;
    } cases[]
    {
        { "modulation", bricModulationNames, 12, { { 0, "Off" }, { 1, "Low" }, { 2, "1" }, { 11, "High" } } },
        { "delay mod", bricDelayModNames, 12, { { 0, "Off" }, { 1, "Low" }, { 11, "High" } } },
        { "diffusion", bricDiffusionNames, 11, { { 0, "Low" }, { 1, "1" }, { 10, "High" } } },
        { "density", bricDensityNames, 11, { { 0, "Low" }, { 10, "High" } } },
        { "vlf", bricVlfNames, 21, { { 0, "-20 dB" }, { 6, "-14dB" }, { 7, "-13 dB" }, { 20, "0 dB" } } },
        { "size", bricSizeNames, 31, { { 0, "Small" }, { 1, "  1  " }, { 9, "  9  " }, { 10, " 10  " }, { 29, " 29  " }, { 30, "Large" } } },
        { "rolloff", bricRolloffNames, 71, { { 0, "80Hz" }, { 8, "400Hz" }, { 9, "480Hz" }, { 14, "1000Hz" }, { 69, "22000Hz" }, { 70, "Full" } } },
        { "early select", bricEarlySelectNames, 32, { { 0, "  0  " }, { 10, " 10  " }, { 31, " 31  " } } },
        { "early mix", bricEarlyReverbMixNames, 41, { { 0, "0 <> 20" }, { 20, "20 <> 20" }, { 21, "20 <> 19" }, { 40, "20 <> 0" } } },
        { "delay level", bricDelayLevelNames, 16, { { 0, "Off" }, { 1, "-20dB" }, { 15, "-6dB" } } },
        { "hf mult", bricHfRtMultNames, 17, { { 0, "0.20 X" }, { 16, "1.00 X" } } },
        { "hf xover", bricHfRtXoverNames, 37, { { 0, "200Hz" }, { 21, "4000Hz" }, { 22, "4800Hz" }, { 36, "16000Hz" } } },
        { "lf mult", bricLfRtMultNames, 57, { { 36, "2.00 X" }, { 37, "2.10 X" }, { 56, "4.00 X" } } },
        { "lf xover", bricLfRtXoverNames, 27, { { 0, "80Hz" }, { 26, "4800Hz" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.list);
        ASSERT_EQ (c.names.size(), c.size);

        for (const auto& [value, name] : c.spots)
            EXPECT_EQ (c.names[static_cast<std::size_t> (value)], name) << "value " << value;
    }

    // The shorter list is the start of the longer one: 17 of 57 multipliers here, 27 of 71
    // frequencies below. The size checks above make sure the longer list does not run out.
    EXPECT_TRUE (std::equal (bricHfRtMultNames.begin(), bricHfRtMultNames.end(), bricLfRtMultNames.begin()));
    EXPECT_TRUE (std::equal (bricLfRtXoverNames.begin(), bricLfRtXoverNames.end(), bricRolloffNames.begin()));
}

TEST (BricValueNames, MixLevelCodes)
{
    ASSERT_EQ (bricMixLevelCodes.size(), 68u);
    // Compares addresses: both names must stand for one list, not for two equal ones.
    EXPECT_EQ (&bricMixLevels, &bricMixLevelCodes);

    const std::pair<int, std::pair<const char*, int>> spots[]
    {
        { 0, { "Off", 0 } },       { 1, { "-60.0 dB", 1 } },  { 2, { "-59.0 dB", 3 } },  { 55, { "-6.0 dB", 109 } },
        { 56, { "-5.5 dB", 110 } }, { 61, { "-3.0 dB", 115 } }, { 62, { "-2.5dB", 116 } }, { 65, { "-1.0dB", 119 } },
        { 66, { "-0.5 dB", 120 } }, { 67, { "Full", 121 } },
    };

    for (const auto& [value, entry] : spots)
    {
        EXPECT_EQ (bricMixLevelCodes[static_cast<std::size_t> (value)].first, entry.first) << "value " << value;
        EXPECT_EQ (bricMixLevelCodes[static_cast<std::size_t> (value)].second, entry.second) << "value " << value;
    }

    // Codes step by 2 up to -6 dB, by 1 above it; each is 121 + 2 * dB.
    for (std::size_t v = 1; v < 67; ++v)
    {
        // Cutting at "dB" and trimming copes with both spellings, "-3.0 dB" and "-2.5dB". For
        // "-5.5 dB" the code is 121 - 11 = 110.
        const auto decibels = bricMixLevelCodes[v].first.upToFirstOccurrenceOf ("dB", false, false).trim().getDoubleValue();
        EXPECT_EQ (bricMixLevelCodes[v].second, juce::roundToInt (121.0 + 2.0 * decibels)) << "value " << v;
        // The first step is 1 because "Off" has code 0 and -60 dB has code 1.
        EXPECT_EQ (bricMixLevelCodes[v].second - bricMixLevelCodes[v - 1].second, v == 1 ? 1 : (v <= 55 ? 2 : 1)) << "value " << v;
    }

    // The template's Wet Mix and Dry Mix bytes are the codes of the defaults "Full" and "Off".
    const auto wet = bricMixLevelCodes[67].second, dry = bricMixLevelCodes[0].second;
    // "Full" is 121 or 0x79, so bytes 8 and 9 are 07 and 09; "Off" is 0 and leaves bytes 10 and 11
    // at 0.
    EXPECT_EQ (bricSystemBlockTemplate[8], (wet >> 4) & 0x0F);
    EXPECT_EQ (bricSystemBlockTemplate[9], wet & 0x0F);
    EXPECT_EQ (bricSystemBlockTemplate[10], (dry >> 4) & 0x0F);
    EXPECT_EQ (bricSystemBlockTemplate[11], dry & 0x0F);
}
