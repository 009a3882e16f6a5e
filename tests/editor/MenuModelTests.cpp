/*
 * Checks the device, chain and preset menus and the state of a chain's row as plain data, without
 * a window or a session. Devices come from makeDevice and presets from small XML texts; the
 * builders turn them into menu nodes and, for pairs and presets, fill a map from command id to
 * what was chosen. rowsOf writes one level of a menu as strings: a sub-menu as its name in
 * brackets, a separator as a dash, and an item as its name and command id. Deeper levels have to
 * be fetched with findSubMenu.
 */
#include "editor/ChainState.h"
#include "tests/editor/EditorFixture.h"

#include "core/SafeXml.h"

#include <gtest/gtest.h>

using namespace tessivox::test;
using Rows = std::vector<std::string>;

namespace
{
// The map is captured by value, so the lookup keeps working when the caller's map is gone.
devicemenu::DeviceLookup lookupIn (const EquipMap& map)
{
    return [map] (int id) { return equips::find (map, id); };
}

// Devices are keyed by their own id; if an id occurs twice, the later device replaces the earlier.
EquipMap mapOf (const EquipList& list)
{
    EquipMap map;

    for (const auto& device : list)
        map[device->equipId] = device;

    return map;
}
} // namespace

TEST (DeviceMenu, CategoriesInOrderEachWordOnceAndEmptySectionsLeftOut)
{
    const EquipList devices { makeDevice (3, "Bus Comp", "compressor/limiter"), makeDevice (4, "Wire", ""),
                              makeDevice (5, "Odd", "mystery"),             makeDevice (6, "Prewired", "chain"),
                              makeDevice (7, "Switcher", "switch3"),          makeDevice (8, "Tape", "saturation") };

    // The Dual Mono menu passed in has no children, so it is left out like any other empty
    // section.
    const auto menu = devicemenu::build (devices, {}, MenuNode::subMenu ("Dual Mono"));

    // The type text is split at the slash, so Bus Comp is listed under both Compressors and
    // Limiters. An unknown word such as mystery goes to Other, while Wire, with no type, and
    // Prewired, a chain, get no row. The switch has its section after the separator.
    EXPECT_EQ (rowsOf (menu), (Rows { "[Compressors]", "[Limiters]", "[Saturation]", "[Other]", "-", "[Analog Switch (#3)]" }));
    // A device's command id is 1000 plus its own id, the same in each section that lists it: 1000
    // + 3 = 1003.
    EXPECT_EQ (rowsOf (*menu.findSubMenu ("Compressors")), (Rows { "Bus Comp=1003" }));
    EXPECT_EQ (rowsOf (*menu.findSubMenu ("Limiters")), (Rows { "Bus Comp=1003" }));
    EXPECT_EQ (rowsOf (*menu.findSubMenu ("Other")), (Rows { "Odd=1005" }));
    EXPECT_EQ (menu.findSubMenu ("Analog Switch (#3)")->children.front().kind, MenuNode::Kind::equipRow);

    // Nothing at all: only the separator, which the toolkit drops at the top of a menu.
    EXPECT_EQ (rowsOf (devicemenu::build ({}, {}, MenuNode::subMenu ("Dual Mono"))), (Rows { "-" }));
}

TEST (DeviceMenu, ChainsByTheirOwnKeysSkippingChainsWithoutAFirstDevice)
{
    const EquipList devices { makeDevice (12, "Wired", "chain"), makeDevice (13, "Second", "chain") };
    const auto map = mapOf (devices);

    ChainMap chains;
    chains[4] = makeChain (4, "Four", { { 12, 13 } }, map);
    chains[7] = makeChain (7, "Seven", { { 13, 13 } }, map);
    chains[9] = makeChain (9, "Empty", {}, map);
    chains[11] = makeChain (11, "Unknown", { { 99, 99 } }, map);

    const auto menu = devicemenu::build (devices, chains, MenuNode::subMenu ("Dual Mono"));
    const auto* section = menu.findSubMenu ("Chains");
    ASSERT_NE (section, nullptr);
    // The id is 20000 plus the chain's key in the map, not its place in the menu, so 4 and 7 give
    // 20004 and 20007. Chain 9 has no devices and chain 11 names device 99, which the server does
    // not have; neither gets a row.
    EXPECT_EQ (rowsOf (*section), (Rows { "Four=20004", "Seven=20007" }));
    // The row stands for the first device of its chain, 12 of the pair 12 and 13.
    EXPECT_EQ (section->children[0].device->equipId, 12);
}

TEST (DeviceMenu, DualMonoPairsTakeIdsOnlyForPairsOnTheServer)
{
    const auto map = mapOf ({ makeDevice (20, "Tube Shelf (#1)"), makeDevice (21, "Tube Shelf (#2)"), makeDevice (22, "Plain") });

    const auto xml = readXmlSafely (juce::String (R"(<DualMono>
        <Pair left="20" right="21"/>
        <Pair left="20" right="77"/>
        <Pair left="22" right="22"/>
        <Other/>
    </DualMono>)"));
    ASSERT_NE (xml, nullptr);

    const auto rows = devicemenu::buildDualMono (xml.get(), lookupIn (map));
    // The second pair lacks device 77 and is skipped without using up an id, so the third gets
    // 32001 and not 32002. The row takes the left device's name without its number, and a device
    // may be paired with itself.
    EXPECT_EQ (rowsOf (rows.menu), (Rows { "Tube Shelf=32000", "Plain=32001" }));
    EXPECT_TRUE (rows.menu.children[0].dualMono);
    // The map leads from the chosen command back to the left and right devices, so its ids must
    // match those of the rows.
    EXPECT_EQ (rows.pairs.at (32000), (std::pair<int, int> { 20, 21 }));
    EXPECT_EQ (rows.pairs.at (32001), (std::pair<int, int> { 22, 22 }));
}

TEST (ChainRow, StatesFirstMatchWins)
{
    // Makes device 40, the id that inRack holds. Usage and availability are not part of the
    // server's record here and are set on the finished object.
    const auto device = [] (int usage, int availability, bool enabled = true, bool update = false)
    {
        ClientAudio::equip_info info;
        info.set_equip_id (40);
        info.set_enabled (enabled);
        auto record = std::make_shared<Equip> (info, update);
        record->usage = usage;
        record->availability = availability;
        return record;
    };

    using namespace ClientAudio;
    const std::set<int> inRack { 40 };

    // One row of the table: the inputs, then the text and enabled state expected. The rack holds
    // the device ids of the rack the menu is opened for.
    struct Case
    {
        const char* name;
        EquipList devices;
        bool dualMono;
        std::set<int> rack;
        float cost, credits;
        const char* text;
        bool enabled;
    };

    // Several cases fix the order of the checks. With cost and credits both 0 the row says Free,
    // so the cost is looked at before the credits. A device used by this user can be chosen if it
    // is in this rack, but not if it is elsewhere, and not as part of a dual mono pair even then.
    // Reserved is shown but does not disable the row.
    const Case cases[] = {
        { "update", { device (NOT_USED, NOT_RESERVED, true, true) }, false, {}, 1.0f, 10.0f, "Update Plugin", false },
        { "disabled", { device (NOT_USED, NOT_RESERVED, false) }, false, {}, 1.0f, 10.0f, "Unavailable", false },
        { "repair", { device (NOT_USED, OUT_FOR_REPAIR) }, false, {}, 1.0f, 10.0f, "Out For Repair", false },
        { "reserved", { device (NOT_USED, RESERVED) }, false, {}, 1.0f, 10.0f, "Reserved", true },
        { "free", { device (NOT_USED, NOT_RESERVED) }, false, {}, 0.0f, 0.0f, "Free", true },
        { "no credits", { device (NOT_USED, NOT_RESERVED) }, false, {}, 2.5f, 0.05f, "No Credits", false },
        { "cost", { device (NOT_USED, NOT_RESERVED) }, false, {}, 2.5f, 10.0f, "2.50 cr/hr", true },
        { "mine, in rack", { device (USED_BY_ME, NOT_RESERVED) }, false, inRack, 2.5f, 10.0f, "2.50 cr/hr", true },
        { "mine, elsewhere", { device (USED_BY_ME, NOT_RESERVED) }, false, {}, 2.5f, 10.0f, "In Rack", false },
        { "dual mono, mine", { device (USED_BY_ME, NOT_RESERVED) }, true, inRack, 2.5f, 10.0f, "In Rack", false },
        { "other user", { device (USED_BY_OTHER, NOT_RESERVED) }, false, {}, 2.5f, 10.0f, "Unavailable", false },
    };

    for (const auto& c : cases)
    {
        ChainRowInputs in;
        in.devices = c.devices;
        in.dualMono = c.dualMono;
        in.rackDeviceIds = c.rack;
        in.cost = c.cost;
        in.credits = c.credits;
        const auto state = computeChainRowState (in);
        EXPECT_EQ (state.text, c.text) << c.name;
        EXPECT_EQ (state.enabled, c.enabled) << c.name;
    }

    // A preset whose devices are all gone shows nothing and stays choosable.
    const auto none = computeChainRowState ({});
    EXPECT_TRUE (none.text.isEmpty());
    EXPECT_FALSE (none.setsColour);
    EXPECT_TRUE (none.enabled);
}

TEST (PresetMenu, IdsFollowDocumentOrderWithTheManageItemFirstOnEveryLevel)
{
    const auto user = readXmlSafely (juce::String (R"(<RackPresets>
        <Preset name="A"/>
        <Category name="X"><Preset name="B"/></Category>
        <Preset name="C"/>
    </RackPresets>)"));

    presetmenu::ElementMap map;
    // Passed by reference and counted on through all levels, so that no id is given twice. The
    // menu gets 31000 for its manage item, 31001 for A, 31002 and 31003 for the manage item and B
    // inside X, and 31004 for C. The category itself takes none.
    int nextId = commands::userPreset;
    const auto menu = presetmenu::addLevel (*user, map, nextId, true, 31999, [] (int) { return EquipPtr(); });

    EXPECT_EQ (rowsOf (menu), (Rows { "Add / Remove...=31000", "A=31001", "[X]", "C=31004" }));
    EXPECT_EQ (rowsOf (*menu.findSubMenu ("X")), (Rows { "Add / Remove...=31002", "B=31003" }));
    // A manage item maps to the element whose level it edits, here the root. The map points into
    // the parsed document, which must outlive it.
    EXPECT_EQ (map.at (31000), user.get());
    EXPECT_EQ (map.at (31003)->getStringAttribute ("name"), "B");

    // A part holds 1000 ids: what would run into the next part is left out.
    juce::XmlElement many ("RackPresets");

    // Five more than fit. Without manage items the ids run from 30000 to 30999, so exactly 1000
    // presets get a row and the last five are dropped.
    for (int i = 0; i < 1005; ++i)
        many.createNewChildElement ("Preset")->setAttribute ("name", juce::String (i));

    presetmenu::ElementMap factoryMap;
    int factoryId = commands::factoryPreset;
    const auto factory = presetmenu::addLevel (many, factoryMap, factoryId, false, 30999, [] (int) { return EquipPtr(); });
    EXPECT_EQ (factory.children.size(), 1000u);
    EXPECT_EQ (factoryMap.rbegin()->first, 30999);
}

TEST (PresetMenu, DevicesOfAPresetAreThoseOnTheServer)
{
    const auto map = mapOf ({ makeDevice (5, "Five"), makeDevice (6, "Six"), makeDevice (7, "Seven") });
    const auto preset = readXmlSafely (juce::String (R"(<Preset name="P">
        <Single id="5"/><Dual><Single id="6"/><Single/></Dual><Single id="88"/><Audio/><Single id="7"/>
    </Preset>)"));

    // The search goes into Dual and keeps document order: 5, then 6 from inside it, then 7. The
    // Single without an id, device 88, which is not on the server, and the Audio element add
    // nothing.
    EquipList ids = presetmenu::presetDevices (*preset, lookupIn (map));
    ASSERT_EQ (ids.size(), 3u);
    EXPECT_EQ (ids[0]->equipId, 5);
    EXPECT_EQ (ids[1]->equipId, 6);
    EXPECT_EQ (ids[2]->equipId, 7);
}

TEST (PresetElements, FindElementByNameSearchesDepthFirstInDocumentOrder)
{
    const auto top = readXmlSafely (juce::String (R"(<RackPresets>
        <Category name="Outer"><Preset name="Target" tag="inner"/></Category>
        <Category name="Target" tag="category"/>
        <Preset tag="unnamed"/>
    </RackPresets>)"));

    // Outer is searched to the bottom before its sibling is looked at, so the preset inside it
    // wins over the later category of the same name.
    EXPECT_EQ (chainstate::findElementByName (top.get(), "Target")->getStringAttribute ("tag"), "inner");
    EXPECT_EQ (chainstate::findElementByName (top.get(), "Outer")->getTagName(), "Category");
    EXPECT_EQ (chainstate::findElementByName (top.get(), "")->getStringAttribute ("tag"), "unnamed");
    // Only the name attribute counts, not the tag, and the comparison is case-sensitive, as the
    // next line shows. Without a match the result is null, which callers must expect.
    EXPECT_EQ (chainstate::findElementByName (top.get(), "RackPresets"), nullptr);
    EXPECT_EQ (chainstate::findElementByName (top.get(), "target"), nullptr);
}
