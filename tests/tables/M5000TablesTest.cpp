/*
 * Checks the two preset banks, the lookup of a preset by address, the step that brings stored
 * values into the range of their controls, and the value name lists. An address is the bank times
 * 256 plus the position in the bank, and it is not the program number a preset carries. The tables
 * keep some stored values that lie out of range; m5000PresetControlValues limits them when a
 * preset is applied.
 */
#include "panels/special/tables/M5000Tables.h"

#include <gtest/gtest.h>

#include <set>

TEST (M5000Presets, BanksNamesAndNumbers)
{
    ASSERT_EQ (m5000FactoryPresets.size(), 2u);
    EXPECT_EQ (m5000FactoryPresets[0].name, "Reverb 1: ");
    EXPECT_EQ (m5000FactoryPresets[1].name, "Reverb 2: ");
    ASSERT_EQ (m5000FactoryPresets[0].presets.size(), 16u);
    ASSERT_EQ (m5000FactoryPresets[1].presets.size(), 24u);

    // A multiset keeps repeats, so the number shared by two presets can be counted.
    std::multiset<int> numbers;

    for (std::size_t b = 0; b < m5000FactoryPresets.size(); ++b)
    {
        for (std::size_t i = 0; i < m5000FactoryPresets[b].presets.size(); ++i)
        {
            const auto& preset = m5000FactoryPresets[b].presets[i];
            SCOPED_TRACE (preset.name);
            // Asserted before the fixed positions 18 and 19 are read.
            ASSERT_EQ (preset.values.size(), static_cast<std::size_t> (m5000PresetValueCount));
            numbers.insert (preset.number);

            // Program number = preset index in bank 0 (its placeholder aside), index + 16 in bank 1.
            EXPECT_EQ (preset.number, b == 0 ? std::max (1, static_cast<int> (i)) : static_cast<int> (i) + 16);

            const bool shortName = preset.name == "Church 1      " || preset.name == "Church 2      "
                                || preset.name == "480 Hall      ";
            EXPECT_EQ (preset.name.length(), shortName ? 14 : 15);

            EXPECT_EQ (preset.values[19], 0);   // Rev Diff
            EXPECT_EQ (preset.values[18], 0);   // I-XFeed

            if (b == 0)   // the bank-1 controls hold their defaults in bank 0
            {
                EXPECT_EQ (std::vector<std::uint16_t> (preset.values.begin() + 19, preset.values.end()),
                           (std::vector<std::uint16_t> { 0, 0, 66, 23 }));
            }
        }
    }

    // 40 presets share 39 different numbers, as only number 1 occurs twice.
    EXPECT_EQ (numbers.count (1), 2u);
    EXPECT_EQ (std::set<int> (numbers.begin(), numbers.end()).size(), 39u);

    EXPECT_EQ (m5000FactoryPresets[0].presets[0].name, "Invalid Preset ");
    EXPECT_EQ (m5000FactoryPresets[1].presets[20].name, "Percussoin 1   ");
    EXPECT_EQ (m5000FactoryPresets[1].presets[5].values,
               (std::vector<std::uint16_t> { 60, 100, 100, 32, 250, 100, 16, 1, 20, 1872, 130, 15, 40, 7, 8, 100, 100, 100, 0, 0, 0, 100, 100 }));
}

// Addresses and program numbers must not be mixed up: address 256 finds the preset with number 16,
// while address 16 is rejected because bank 0 ends at 15.
TEST (M5000Presets, LookupAcceptsOnlyTableAddresses)
{
    const std::pair<int, const char*> found[]
    {
        { 0, "Invalid Preset " }, { 1, "Church 1      " }, { 15, "Ugly 2         " },
        { 256, "Wood Fir       " }, { 0x105, "Water          " }, { 279, "Ambience       " },
    };

    for (const auto& [address, name] : found)
    {
        // The result tests false when nothing was found, so it is asserted before its preset is
        // used.
        const auto ref = findM5000Preset (address);
        ASSERT_TRUE (ref) << address;
        EXPECT_EQ (ref.preset->name, name);
        // Turning the position back into an address must give the one asked for: 0x105 is bank 1,
        // index 5, and 256 + 5 = 261.
        EXPECT_EQ (m5000PresetAddress (ref.bankIndex, ref.presetIndex), address);
        // The bank is the table's own entry, not a copy of it.
        EXPECT_EQ (ref.bank, &m5000FactoryPresets[static_cast<std::size_t> (ref.bankIndex)]);
    }

    EXPECT_EQ (findM5000Preset (279).preset->number, 39);
    EXPECT_EQ (m5000PresetAddress (1, 23), 279);

    // Past a bank's end, a bank that does not exist, stray bits that a mask would fold
    // back onto a real entry, the top of the parameter's range, negatives.
    for (const int address : { 16, 63, 64, 65, 255, 280, 319, 512, 0x2001, 0x1F00, -1, -256, std::numeric_limits<int>::min() })
        EXPECT_FALSE (findM5000Preset (address)) << address;
}

TEST (M5000Presets, ApplyingClampsStoredValuesIntoRange)
{
    // Uses the lookup result unchecked, so it may only be called with addresses that exist.
    const auto valuesOf = [] (int address) { return m5000PresetControlValues (*findM5000Preset (address).preset); };

    // Control 0 ends at 100, so 329 comes out as 100. Control 6 runs from 1 to 25, which turns 27
    // into 25 and 0 into 1.
    EXPECT_EQ (valuesOf (5)[0], 100);      // "Vocal Wet      " stores Mix 329
    EXPECT_EQ (valuesOf (256 + 6)[6], 25); // "Nuclear        " stores Diffuse 27
    EXPECT_EQ (valuesOf (256 + 13)[6], 1); // "Vocal 2        " stores Diffuse 0

    // Everything else goes through unchanged.
    for (const auto& bank : m5000FactoryPresets)
    {
        for (const auto& preset : bank.presets)
        {
            const auto values = m5000PresetControlValues (preset);

            for (std::size_t i = 0; i < values.size(); ++i)
            {
                EXPECT_GE (values[i], m5000ControlRanges[i].minimum);
                EXPECT_LE (values[i], m5000ControlRanges[i].maximum);

                const bool outOfRange = (preset.name == "Vocal Wet      " && i == 0)
                                     || ((preset.name == "Nuclear        " || preset.name == "Vocal 2        ") && i == 6);
                // Comparing the two truth values works both ways: it fails if another value was
                // altered, and also if one of these three was not.
                EXPECT_EQ (values[i] != preset.values[i], outOfRange) << preset.name << " value " << i;
            }
        }
    }

    // A preset with a single value still gives a full set of controls: the value it has is kept,
    // and the missing one checked below comes out at the lowest value of its range.
    const M5000Preset truncated { "Short", 1, { 50 } };
    const auto filled = m5000PresetControlValues (truncated);
    EXPECT_EQ (filled[0], 50);
    EXPECT_EQ (filled[3], 3);   // Decay's minimum
}

TEST (M5000ValueNames, SizesPositionsAndSpotTexts)
{
    const struct
    {
        const char* list;
        const M5000ValueNameList& names;
        std::size_t size;
        // Values below this one have an empty text. The position still equals the value, so "500
        // Hz" stays at 14 in the hi cut list.
        int firstUsed;
        std::vector<std::pair<int, const char*>> spots;
    } cases[]
    {
        { "level", m5000LevelNames, 101, 0, { { 0, "Off" }, { 1, "-97.0 dB" }, { 20, "-40.0 dB" }, { 21, "-39.5 dB" },
                                              { 23, "-38.5 dB" }, { 66, "-17.0 dB" }, { 99, "-0.5 dB" }, { 100, "0.0 dB" } } },
        { "shape", m5000ShapeNames, 6, 0, { { 0, "Hall" }, { 1, "Fan" }, { 3, "Horseshoe" }, { 5, "Small" } } },
        { "x size", m5000XSizeNames, 21, 0, { { 0, "0.040" }, { 9, "0.316" }, { 15, "1.250" }, { 20, "4.000" } } },
        { "hi cut", m5000HiCutNames, 31, 14, { { 13, "" }, { 14, "500 Hz" }, { 17, "1.00 kHz" }, { 27, "10.0 kHz" }, { 30, "Flat" } } },
        { "x over", m5000XOverNames, 31, 0, { { 0, "20 Hz" }, { 4, "50  Hz" }, { 8, "125 Hz" }, { 13, "400 Hz" }, { 26, "8.00 kHz" }, { 30, "Flat" } } },
        { "att", m5000AttNames, 101, 20, { { 19, "" }, { 20, "-40.0 dB" }, { 40, "-30.0 dB" }, { 100, "0.0 dB" } } },
        { "off on", m5000OffOnNames, 2, 0, { { 0, "Off" }, { 1, "On" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.list);
        ASSERT_EQ (c.names.size(), c.size);

        for (std::size_t v = 0; v < c.names.size(); ++v)
        {
            EXPECT_EQ (c.names[v].second, static_cast<int> (v));
            // Works in both directions: an empty text at or above firstUsed fails, and so does a
            // filled one below it.
            EXPECT_EQ (c.names[v].first.isEmpty(), static_cast<int> (v) < c.firstUsed) << "value " << v;
        }

        for (const auto& [value, text] : c.spots)
            EXPECT_EQ (c.names[static_cast<std::size_t> (value)].first, text) << "value " << value;
    }

    // The x over list has texts of its own below 14, where the hi cut list is empty; from there on
    // the two must agree.
    for (std::size_t v = 14; v < 31; ++v)
        EXPECT_EQ (m5000XOverNames[v].first, m5000HiCutNames[v].first);

    // The same holds for attenuation and level from value 20, or -40.0 dB, upwards.
    for (std::size_t v = 20; v < 101; ++v)
        EXPECT_EQ (m5000AttNames[v].first, m5000LevelNames[v].first);

    // Equal addresses mean one list under two names, so a change to either reaches both controls.
    EXPECT_EQ (&m5000SizeNames, &m5000XSizeNames);
    EXPECT_EQ (&m5000AttackNames, &m5000AttNames);
}
