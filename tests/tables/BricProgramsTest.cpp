/*
 * Checks the factory program table, the category list and the menu names against each other and
 * against written-out bytes. A flat program index ties them together: the block runs give each
 * category's first index, and the submenus are walked in order while one counter runs on through
 * them. The dumps spelled out here have 157 bytes: 8 header bytes, 80 name bytes from 8, 64
 * parameter bytes from 88, 4 checksum bytes from 152 and a closing F7. Values from byte 88 on are
 * sent as nibbles, one per byte.
 */
#include "panels/special/tables/BricPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace
{
    // One block of consecutive programs. Each block starts where the one before it ends, so first
    // + count gives the next first (0 + 15 = 15, where Chambers begins) and the last block ends at
    // 216 + 20 = 236. A changed count therefore shifts the first of every later block.
    struct Run
    {
        // Padded with blanks to eight characters, as the category list holds it; it has to be
        // trimmed before it is matched against a button text.
        const char* category;
        // The code is expected at byte 137 and the group at byte 130 of every dump in the block.
        int first, count, code, group;
    };

    // Category runs of the factory programs with the code and group each block carries.
    constexpr Run runs[]
    {
        { "Ambience", 0, 15, 4, 0 },   { "Chambers", 15, 22, 3, 0 }, { "Halls   ", 37, 32, 0, 0 },
        { "Halls 2 ", 69, 14, 6, 1 },  { "Interior", 83, 14, 11, 0 }, { "NonLin  ", 97, 4, 10, 2 },
        { "Plates  ", 101, 24, 1, 0 }, { "Plates 2", 125, 14, 7, 1 }, { "Rooms   ", 139, 36, 2, 0 },
        { "Rooms 2 ", 175, 22, 8, 1 }, { "Spaces  ", 197, 19, 5, 0 }, { "Spaces 2", 216, 20, 9, 1 },
    };

    // Lowest and highest stored value of each program parameter, in block order.
    constexpr int valueBounds[bricProgramFieldCount][2]
    {
        { 0, 131 }, { 0, 30 }, { 0, 64 }, { 0, 10 }, { 0, 10 }, { 0, 11 }, { 3, 58 }, { 0, 16 }, { 0, 30 },
        { 0, 56 }, { 0, 24 }, { 0, 20 }, { 0, 34 }, { 1, 70 }, { 0, 31 }, { 0, 15 }, { 0, 85 }, { 0, 9 },
    };

    // Reads blank-separated hex tokens and stops at the end of the text or at the first token that
    // is not hex. A typing slip in a literal thus gives a shorter block, not an error, and shows
    // only in the comparison that follows.
    BricByteBlock hexBytes (const char* text)
    {
        BricByteBlock bytes;
        std::istringstream in (text);
        unsigned value = 0;

        while (in >> std::hex >> value)
            bytes.push_back (static_cast<std::uint8_t> (value));

        return bytes;
    }

    // Joins the literal parts of a dump in the order they are sent. The checksum is passed in, not
    // computed, so a wrong checksum routine cannot confirm its own result.
    BricByteBlock expectedDump (const std::string& name, const char* parameterArea, const char* checksum)
    {
        auto dump = hexBytes ("F0 00 62 63 70 08 01 00");
        std::string field = name;
        // Fills a short name with blanks and would cut one beyond 80, which keeps the parameter
        // area at byte 88.
        field.resize (80, ' ');
        dump.insert (dump.end(), field.begin(), field.end());

        for (const auto* part : { parameterArea, checksum, "F7" })
        {
            const auto bytes = hexBytes (part);
            dump.insert (dump.end(), bytes.begin(), bytes.end());
        }

        return dump;
    }

    // Gives the name in bytes 8 to 87 without its trailing blanks; the dump must have at least 88
    // bytes. If the field is all blanks, find_last_not_of returns npos, npos + 1 wraps to 0 and
    // the result is empty.
    std::string nameField (const BricByteBlock& dump)
    {
        std::string name (dump.begin() + 8, dump.begin() + 88);
        return name.substr (0, name.find_last_not_of (' ') + 1);
    }
}

TEST (BricPrograms, CategoryRunsAndMenuIds)
{
    // The sizes are asserted, which ends the test on failure, because the loops below index these
    // lists by run and by item.
    ASSERT_EQ (bricFactoryPrograms.size(), 236u);
    ASSERT_EQ (bricProgramCategories.size(), 12u);
    ASSERT_EQ (bricProgramNames.size(), 12u);

    // Runs on from one submenu to the next and starts at 1, as JUCE menus use 0 for "nothing
    // chosen". The program index is always menuId - 1.
    int menuId = 1;

    for (std::size_t k = 0; k < std::size (runs); ++k)
    {
        SCOPED_TRACE (runs[k].category);
        EXPECT_EQ (bricProgramCategories[k], runs[k].category);
        EXPECT_EQ (bricProgramCategories[k].length(), 8);
        ASSERT_EQ (bricProgramNames[k].size(), static_cast<std::size_t> (runs[k].count));

        // The first item of each submenu has id = the category's first position + 1.
        EXPECT_EQ (menuId, runs[k].first + 1);

        for (int i = 0; i < runs[k].count; ++i, ++menuId)
        {
            const auto& dump = bricFactoryPrograms[static_cast<std::size_t> (menuId - 1)].second;
            ASSERT_EQ (dump.size(), bricProgramBlockSize);
            EXPECT_EQ (dump[137], runs[k].code) << "program " << menuId - 1;
            EXPECT_EQ (dump[130], runs[k].group) << "program " << menuId - 1;
            EXPECT_EQ (bricProgramNames[k][static_cast<std::size_t> (i)].length(), 15);
        }
    }

    EXPECT_EQ (menuId - 1, 236);
}

TEST (BricPrograms, DisplayTextsKeepTheirBlanksAndSpelling)
{
    // These texts are compared with their blanks and odd spellings. "lce House" starts with a
    // small L here, while the name in that program's dump starts with a capital I.
    const std::pair<int, const char*> expected[]
    {
        { 0, "Ambience: Large Ambience " },  { 3, "Ambience: Large & Dark   " }, { 4, "Ambience: Medium & Dark  " },
        { 13, "Ambience: Bass  XXL " },      { 15, "Chambers: Large Chamber " }, { 36, "Chambers: Echo Chamber   " },
        { 43, "Halls: Large & Dark" },       { 87, "Interior: Small Tunnel" },   { 97, "NonLin: Nonlin A " },
        { 115, "Plates: CD plate B " },      { 168, "Room: Back Room " },        { 179, "Rooms: Lg Wood Room  " },
        { 184, "Rooms2: Tiled Room " },      { 194, "Rooms2: Vocal Chamber " },  { 231, "Spaces 2: lce House " },
        { 232, "Spaces 2: lce Beads " },     { 235, "Spaces 2: Brick Chamber " },
    };

    for (const auto& [index, text] : expected)
        EXPECT_EQ (bricFactoryPrograms[static_cast<std::size_t> (index)].first, text) << "program " << index;

    // Every text starts with its block's category word and ends in one blank, but for these.
    const std::map<int, const char*> otherCategoryWord { { 168, "Room" }, { 179, "Rooms" }, { 184, "Rooms2" }, { 194, "Rooms2" } };
    const std::map<int, int> otherTrailingBlanks { { 43, 0 }, { 87, 0 }, { 4, 2 }, { 41, 2 }, { 70, 2 }, { 82, 2 }, { 179, 2 },
                                                   { 3, 3 }, { 5, 3 }, { 7, 3 }, { 36, 3 } };

    for (const auto& run : runs)
    {
        for (int n = run.first; n < run.first + run.count; ++n)
        {
            const auto& text = bricFactoryPrograms[static_cast<std::size_t> (n)].first;
            const auto word = otherCategoryWord.count (n) != 0 ? juce::String (otherCategoryWord.at (n))
                                                               : juce::String (run.category).trimEnd();
            // The colon belongs to the match: "Spaces" alone would also accept a text that starts
            // with "Spaces 2: ".
            EXPECT_TRUE (text.startsWith (word + ": ")) << "program " << n << ": " << text;

            // Program 3, "Ambience: Large & Dark   ", has 25 characters and 22 once trimmed, which
            // makes 3 blanks.
            const auto blanks = text.length() - text.trimEnd().length();
            EXPECT_EQ (blanks, otherTrailingBlanks.count (n) != 0 ? otherTrailingBlanks.at (n) : 1) << "program " << n;
        }
    }

    std::set<juce::String> texts;
    std::set<BricByteBlock> dumps;

    // insert() reports false for a value already held, so a repeat fails at its second occurrence.
    // "Large & Dark" is the name of programs 3, 18 and 43; the category word keeps their texts
    // apart, and the code byte (4, 3 and 0) their dumps.
    for (const auto& program : bricFactoryPrograms)
    {
        EXPECT_TRUE (texts.insert (program.first).second) << program.first;
        EXPECT_TRUE (dumps.insert (program.second).second) << program.first;
    }
}

TEST (BricPrograms, MenuNamesMatchProgramsByPosition)
{
    EXPECT_EQ (bricProgramNames[0][0], "Large Ambience ");
    EXPECT_EQ (bricProgramNames[0][13], "Bass  XXL      ");
    EXPECT_EQ (bricProgramNames[5][0], "Nonlin A       ");
    EXPECT_EQ (bricProgramNames[11][19], "Brick Chamber  ");
    EXPECT_EQ (bricProgramNames[0][3], bricProgramNames[1][3]);   // "Large & Dark" at ids 4, 19, 44
    EXPECT_EQ (bricProgramNames[0][3], bricProgramNames[2][6]);

    // The device receives these five names spelled differently from the button text.
    const std::map<int, std::string> nameExceptions
    {
        { 115, "CD Plate B" }, { 159, "Large Q Room" }, { 203, "Bath House" }, { 231, "Ice House" }, { 232, "Ice Beads" },
    };

    // Never reset between submenus, so it is the flat program index: the first item of submenu 5
    // is program 97.
    std::size_t position = 0;

    for (const auto& names : bricProgramNames)
    {
        for (const auto& name : names)
        {
            const auto& program = bricFactoryPrograms[position];
            // Cutting at the first ": " removes the category word however it is spelled: "Rooms2:
            // Tiled Room " gives "Tiled Room".
            const auto shownName = program.first.fromFirstOccurrenceOf (": ", false, false).trimEnd();

            // The menu follows the button text but for one capital letter.
            EXPECT_EQ (name.trimEnd(), position == 115 ? juce::String ("CD Plate B") : shownName) << "program " << position;

            // Program 231 shows "lce House" in the menu and on the button but carries "Ice House"
            // in its dump. For 115 the menu and the dump agree on "CD Plate B" and only the button
            // differs.
            const auto exception = nameExceptions.find (static_cast<int> (position));
            const auto expectedField = exception != nameExceptions.end() ? exception->second : shownName.toStdString();
            EXPECT_EQ (nameField (program.second), expectedField) << "program " << position;
            ++position;
        }
    }

    EXPECT_EQ (position, bricFactoryPrograms.size());
}

// Takes one program from each of the groups 0, 1 and 2.
TEST (BricPrograms, GivenFactoryDumpsAreByteExact)
{
    const struct
    {
        int index;
        const char* name;
        const char* parameterArea;
        const char* checksum;
    } given[]
    {
        { 0, "Large Ambience",
          "00 0B 00 00 00 00 08 00 00 00 00 00 00 0C 00 0F 00 05 00 03 00 03 00 00 01 0D 00 0D 01 04 00 0E "
          "00 0D 00 0A 01 0E 02 08 00 0C 00 02 00 00 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "00 08 01 06" },
        { 69, "Large Hall",
          "00 0B 00 00 00 00 08 00 00 00 00 00 02 0B 01 09 00 0C 00 08 00 04 00 08 01 07 00 0B 01 04 01 04 "
          "00 0C 00 07 00 08 01 06 01 05 01 02 00 00 00 00 00 06 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "0F 0D 01 06" },
        { 97, "Nonlin A",
          "00 0B 00 00 00 00 08 00 00 00 00 00 00 00 00 07 00 00 00 00 00 00 00 00 01 0D 00 00 00 00 00 00 "
          "00 00 00 00 00 00 01 0D 00 00 02 02 00 00 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "0C 04 0D 0F" },
    };

    for (const auto& dump : given)
        EXPECT_EQ (bricFactoryPrograms[static_cast<std::size_t> (dump.index)].second,
                   expectedDump (dump.name, dump.parameterArea, dump.checksum)) << "program " << dump.index;

    // Program 0 holds the parameters' defaults.
    const BricProgramValues defaults { 12, 15, 5, 3, 3, 0, 29, 13, 20, 14, 13, 10, 30, 40, 12, 0, 0, 0 };

    // A wide field is read as two nibbles, high one first: bytes 112 and 113 of program 0 are 01
    // 0D, so 16 + 13 = 29, the seventh default.
    for (int f = 0; f < bricProgramFieldCount; ++f)
        EXPECT_EQ (readBricProgramField (bricFactoryPrograms[0].second, static_cast<BricProgramField> (f)),
                   defaults[static_cast<std::size_t> (f)]) << "field " << f;
}

TEST (BricPrograms, EveryDumpIsWellFormedWithinBounds)
{
    const auto header = hexBytes ("F0 00 62 63 70 08 01 00");
    // These twelve bytes, 88 to 99, are the same in every program; the first field follows at byte
    // 100.
    const auto fixedArea = hexBytes ("00 0B 00 00 00 00 08 00 00 00 00 00");

    for (std::size_t n = 0; n < bricFactoryPrograms.size(); ++n)
    {
        SCOPED_TRACE ("program " + std::to_string (n));
        const auto& dump = bricFactoryPrograms[n].second;
        ASSERT_EQ (dump.size(), bricProgramBlockSize);
        EXPECT_TRUE (std::equal (header.begin(), header.end(), dump.begin()));
        EXPECT_TRUE (std::equal (fixedArea.begin(), fixedArea.end(), dump.begin() + 88));
        EXPECT_EQ (dump.back(), 0xF7);

        for (std::size_t i = 8; i < 88; ++i)
            EXPECT_TRUE (dump[i] >= 0x20 && dump[i] < 0x7F) << "name byte " << i;

        // Covers the parameters and the checksum, which both travel as one nibble per byte.
        for (std::size_t i = 88; i < 156; ++i)
            EXPECT_LE (dump[i], 0x0F) << "byte " << i;

        // Each of these bytes comes before a value that fits one nibble, such as the code at 137,
        // so its high half stays 0.
        for (const std::size_t zero : { 106u, 108u, 110u, 132u, 136u, 138u })
            EXPECT_EQ (dump[zero], 0) << "byte " << zero;

        EXPECT_EQ (dump[131], 0x02);
        EXPECT_TRUE (std::all_of (dump.begin() + 140, dump.begin() + 152, [] (auto b) { return b == 0; }));
        EXPECT_TRUE (bricChecksumMatches (dump));

        // The rows of valueBounds must follow the order of BricProgramField. A pass shows that the
        // values stay inside the bounds, not that each bound is reached.
        for (int f = 0; f < bricProgramFieldCount; ++f)
        {
            const auto value = readBricProgramField (dump, static_cast<BricProgramField> (f));
            EXPECT_GE (value, valueBounds[f][0]) << "field " << f;
            EXPECT_LE (value, valueBounds[f][1]) << "field " << f;
        }
    }
}
