/*
 * Builds the factory program table during start-up and holds the menu texts that go with it.
 * buildFactoryPrograms walks the category runs and the two source lists in parallel: the lists
 * supply texts and values, the runs supply the group and category code. Nothing but position links
 * the two, or links the finished programs to bricProgramCategories and bricProgramNames. A program
 * added, removed or moved therefore has to change in the source list, the run count and the names
 * together.
 */
#include "panels/special/tables/BricPrograms.h"
#include "panels/special/tables/BricProgramSources.h"

#include <iterator>

namespace
{
    // Describes consecutive programs that share a group and a category code. The source records
    // carry neither, so a program gets both from its position alone: position 69 is 15 + 22 + 32,
    // the first of Halls 2, and gets code 6 and group 1.
    struct CategoryRun
    {
        // Must equal the number of names in the same category of bricProgramNames. If one count is
        // too small by one, each later run starts one program early and the last program is left
        // over.
        int count;
        // The codes are distinct, 0 to 11, but do not follow the menu: Ambience comes first and
        // has 4, while Halls has 0. The index of a run cannot stand in for its code.
        int code;   // byte 137 of every program block of the run
        // The four categories whose names end in 2 have 1, NonLin has 2 and the others have 0.
        int group;  // byte 130
    };

    // One run per category, in the order of bricProgramCategories.
    constexpr CategoryRun categoryRuns[]
    {
        { 15, 4, 0 }, // Ambience
        { 22, 3, 0 }, // Chambers
        { 32, 0, 0 }, // Halls
        { 14, 6, 1 }, // Halls 2
        { 14, 11, 0 }, // Interior
        { 4, 10, 2 }, // NonLin
        { 24, 1, 0 }, // Plates
        { 14, 7, 1 }, // Plates 2
        { 36, 2, 0 }, // Rooms
        { 22, 8, 1 }, // Rooms 2
        { 19, 5, 0 }, // Spaces
        { 20, 9, 1 }, // Spaces 2
    };

    std::vector<BricProgram> buildFactoryPrograms()
    {
        // The order matters: the first list holds positions 0 to 100, which is exactly the sum of
        // the first six runs, and the second starts with Plates at 101.
        const BricProgramSourceList parts[] { bricProgramSourcesAmbienceToNonLin(),
                                              bricProgramSourcesPlatesToSpaces() };
        std::size_t partIndex = 0, inPart = 0, total = 0;

        for (const auto& part : parts)
            total += part.count;

        // Hands out the source records one at a time across both lists, as if they were one.
        // partIndex and inPart form the cursor and are captured by reference, so each call moves
        // on. Once the lists are used up, it returns null on each further call.
        const auto nextSource = [&]() -> const BricProgramSource*
        {
            // A loop rather than a single test, so that an empty list is stepped over too.
            while (partIndex < std::size (parts) && inPart == parts[partIndex].count)
            {
                ++partIndex;
                // Without this reset the second list would be entered at index 101 instead of 0.
                inPart = 0;
            }

            return partIndex < std::size (parts) ? parts[partIndex].first + inPart++ : nullptr;
        };

        std::vector<BricProgram> programs;
        programs.reserve (total);

        // The runs set the pace. If the sources end early, the remaining rounds add nothing, so no
        // program is built from a null record.
        for (const auto& run : categoryRuns)
            for (int i = 0; i < run.count; ++i)
                if (const auto* source = nextSource())
                    programs.emplace_back (juce::String (source->displayText),
                                           makeBricProgramDump (source->name, run.group, run.code, source->values));

        // Stops a debug build when the lists hold more programs than the runs count; the surplus
        // would not be in the table.
        jassert (nextSource() == nullptr && programs.size() == total);
        return programs;
    }
}

// Initialised dynamically, from constant data and functions only. Code that runs in another file's
// static initialiser must not read it, since it may still be empty then.
const std::vector<BricProgram> bricFactoryPrograms = buildFactoryPrograms();

// Entry k belongs to categoryRuns[k] and to bricProgramNames[k]. The padding blanks are part of
// the text, so a comparison with an unpadded name fails.
const std::vector<juce::String> bricProgramCategories
{
    "Ambience",
    "Chambers",
    "Halls   ",
    "Halls 2 ",
    "Interior",
    "NonLin  ",
    "Plates  ",
    "Plates 2",
    "Rooms   ",
    "Rooms 2 ",
    "Spaces  ",
    "Spaces 2",
};

// A program's position is the sum of the earlier category sizes plus its index here: Vienna Hall
// is entry 20 of Halls, so 15 + 22 + 20 = 57. Names repeat between categories, so a name alone
// does not identify a program: "Large & Dark" stands at positions 3, 18 and 43.
const std::vector<std::vector<juce::String>> bricProgramNames
{
    { // Ambience
      "Large Ambience ", "Med Ambience   ", "Small Ambience ", "Large & Dark   ",
      "Medium & Dark  ", "Small & Dark   ", "Large & Bright ", "Med & Bright   ",
      "Small & Bright ", "Deep Ambience  ", "Long Ambience  ", "Clear Ambience ",
      "Heavy Ambience ", "Bass  XXL      ", "Percussion Air ",
    },
    { // Chambers
      "Large Chamber  ", "Medium Chamber ", "Small Chamber  ", "Large & Dark   ",
      "Small & Dark   ", "Large & Bright ", "Small & Bright ", "Kick Chamber   ",
      "Snare Chamber  ", "Vocal Chamber  ", "A&M Chamber    ", "CD Chamber     ",
      "Old Chamber    ", "Deep Chamber   ", "Amb Chamber A  ", "Amb Chamber B  ",
      "Sunset Chamber ", "A&M Chamber B  ", "Stone Chamber  ", "Tiled Chamber  ",
      "Fat Chamber    ", "Echo Chamber   ",
    },
    { // Halls
      "Large Hall     ", "Medium Hall    ", "Small Hall     ", "Large & Near   ",
      "Medium & Near  ", "Small & Near   ", "Large & Dark   ", "Large & Deep   ",
      "Medium & Deep  ", "Concert Hall   ", "Gold Hall      ", "Brelmar Hall   ",
      "Dense Hall     ", "Clear Hall     ", "Brass Hall     ", "Amsterdam Hall ",
      "Berliner Hall  ", "Boston Hall A  ", "Boston Hall B  ", "Chicago Hall   ",
      "Vienna Hall    ", "Worcester Hall ", "The ArchDuke   ", "Troy Hall      ",
      "Saint Sylvain  ", "Mechanics Hall ", "Saint Gerold   ", "Tolva Hall A   ",
      "Tolva Hall B   ", "Reflect Hall A ", "Reflect Hall B ", "Piano Hall     ",
    },
    { // Halls 2
      "Large Hall     ", "Large & Stage  ", "Medium Hall    ", "Med & Stage    ",
      "Small Hall     ", "Small & Stage  ", "Large Church   ", "Small Church   ",
      "Jazz Hall      ", "West Hall      ", "Concert A      ", "Concert B      ",
      "Live Hall      ", "Koncert Piano  ",
    },
    { // Interior
      "Adjacent Floor ", "Adjacent Room  ", "Backstage      ", "Bedroom        ",
      "Small Tunnel   ", "Closet         ", "Deep Well      ", "Dining Room    ",
      "Factory Floor  ", "Gym Bleachers  ", "Kitchen        ", "Locker Room    ",
      "Parking Garage ", "Small Office   ",
    },
    { // NonLin
      "Nonlin A       ", "Nonlin B       ", "Nonlin C       ", "Nonlin D       ",
    },
    { // Plates
      "Bright Plate   ", "Dark Plate     ", "London Plate   ", "Snare Plate A  ",
      "Snare Plate B  ", "Vocal Plate    ", "Old Plate      ", "Rich Plate     ",
      "Gold Plate     ", "Dense Plate    ", "Silver Plate   ", "Percussion     ",
      "Echo Plate     ", "CD Plate A     ", "CD Plate B     ", "Large Plate    ",
      "Small Plate    ", "Fat Plate      ", "Crystal Plate  ", "Sun Plate A    ",
      "Sun Plate B    ", "Sun Plate C    ", "Vocal Plate B  ", "Repro Plate    ",
    },
    { // Plates 2
      "Plate A        ", "Small Plate    ", "Snare Plate    ", "Dark Plate     ",
      "Rich Plate A   ", "Rich Plate B   ", "Thin Plate     ", "Vocal Plate A  ",
      "Vocal Plate B  ", "Drum Plate     ", "Large Plate    ", "Fat Plate      ",
      "Alpha Plate    ", "Vocal Shimmer  ",
    },
    { // Rooms
      "Studio A       ", "Studio B Close ", "Studio B Far   ", "Studio C       ",
      "Studio D       ", "Studio E       ", "Deep Stone     ", "Music Room     ",
      "Heavy Room     ", "Large Wooden   ", "Small Wooden   ", "Large Tiled    ",
      "Medium Tiled   ", "Small Tiled    ", "Drum & Chamber ", "Fennrik Room   ",
      "Small Vox Room ", "Glass Room     ", "Percussion     ", "Marble Foyer   ",
      "Large Q room   ", "Small Q Room   ", "Large Red Room ", "Red Room       ",
      "Blue Room      ", "Large Room     ", "Small Room     ", "Front Room     ",
      "Center Room    ", "Back Room      ", "Studio K       ", "Orlun Room     ",
      "Corn Room      ", "Oakland Room   ", "SF Perf Room   ", "Long Wood Room ",
    },
    { // Rooms 2
      "Music Club     ", "Large Room     ", "Med Room       ", "Small Room     ",
      "Lg Wood Room   ", "Sm Wood Room   ", "Large Chamber  ", "Small Chamber  ",
      "Bright Chamber ", "Tiled Room     ", "Fat Chamber    ", "Studio 1       ",
      "Studio 2       ", "Studio 3       ", "Studio 4       ", "Guitar Room    ",
      "Marble Room    ", "Deep Chamber   ", "Dark Chamber   ", "Vocal Chamber  ",
      "Wide Room      ", "Lush Room      ",
    },
    { // Spaces
      "North Church   ", "East Church    ", "South Church   ", "West Church    ",
      "Cinema Room    ", "Scoring Stage  ", "Bath house     ", "Car Park       ",
      "Arena          ", "Redwood Valley ", "Tanglewood     ", "Academy Yard   ",
      "Hillside       ", "Cavern         ", "Stone Quarry   ", "Europa         ",
      "Gated Space    ", "Reflect Chapel ", "Reflect Church ",
    },
    { // Spaces 2
      "Open Space     ", "Med Space      ", "Small Space    ", "Vox Ambience   ",
      "Big Bottom     ", "Cathedral      ", "Grand Stage    ", "Lush Church    ",
      "Grand Church   ", "Concert Wave   ", "Long Vox Space ", "Dark Warm Room ",
      "Live Room      ", "Shimmering Sky ", "Oak Ballroom   ", "lce House      ",
      "lce Beads      ", "Music Forest   ", "Waving Bloom   ", "Brick Chamber  ",
    },
};
