/*
 * Builds the rows of the device and preset menus as MenuNode trees and decides what a chain row
 * shows, without touching a component. devicemenu::build sorts devices into fixed sections by
 * category word, adds the server chains and the dual-mono menu handed to it, and drops empty
 * sections. presetmenu::addLevel walks the preset XML recursively, handing out ids from one shared
 * counter and recording the element behind each. Device, chain and pair ids start from the bases
 * in commands, while addLevel takes its range from the caller.
 */
#include "editor/MenuModel.h"

#include <array>
#include <iterator>

bool MenuNode::hasItems() const
{
    // An empty sub-menu still counts as an item, since only separators are passed over.
    for (const auto& child : children)
        if (child.kind != Kind::separator)
            return true;

    return false;
}

const MenuNode* MenuNode::findSubMenu (const juce::String& name) const
{
    // Looks at direct children only and gives the first match. The pointer leads into children, so
    // it is valid only until that vector changes.
    for (const auto& child : children)
        if (child.kind == Kind::subMenu && child.text == name)
            return &child;

    return nullptr;
}

namespace devicemenu
{
namespace
{
// Every sub-menu in the menu's order: the leading ones, then (after the separator) the trailing.
const char* const sectionNames[] = { "Compressors", "Limiters", "Equalizers", "Multi Function", "Saturation",
                                     "Reverbs", "Utilities", "Other", "Chains", "Dual Mono", "Analog Switch (#1)",
                                     "Analog Switch (#2)", "Analog Switch (#3)", "Analog Switch (#4)",
                                     "Analog Switch (#5)" };
constexpr int numSections = (int) std::size (sectionNames);
// The first nine names, up to "Chains", come before the separator; a name inserted among them
// shifts this count and the indices that follow it.
constexpr int numLeadingSections = 9;
constexpr int otherSection = 7, chainsSection = 8, dualMonoSection = 9;

// The sub-menu of a category word, -1 for "chain" (never listed).
int sectionIndexFor (const juce::String& word)
{
    // The numbers are positions in sectionNames, so both tables must change together: "switch3"
    // gives 12, which is "Analog Switch (#3)".
    static const std::pair<const char*, int> sections[] = {
        { "compressor", 0 }, { "limiter", 1 }, { "equalizer", 2 }, { "multi_function", 3 }, { "saturation", 4 },
        { "reverb", 5 }, { "utility", 6 }, { "switch1", 10 }, { "switch2", 11 }, { "switch3", 12 },
        { "switch4", 13 }, { "switch5", 14 }
    };

    if (word == "chain")
        return -1;

    for (const auto& [text, index] : sections)
        if (word == text)
            return index;

    // Matching is exact and case-sensitive, so an unknown, differently cased or empty word lands
    // here.
    return otherSection;
}

juce::String cutBeforeInstanceNumber (const juce::String& longName)
{
    // "Comp (#2)" becomes "Comp", so a dual-mono row does not carry the number of its left unit.
    const int at = longName.indexOf (" (#");
    return at >= 0 ? longName.substring (0, at) : longName;
}
} // namespace

juce::String sectionFor (const juce::String& word)
{
    const int index = sectionIndexFor (word);
    return index >= 0 ? juce::String (sectionNames[index]) : juce::String();
}

EquipPtr firstDevice (const Chain& chain)
{
    if (chain.rows.empty())
        return nullptr;

    return equips::find (chain.devices, chain.rows.front().first);
}

DualMonoRows buildDualMono (const juce::XmlElement* dualMono, const DeviceLookup& lookup)
{
    DualMonoRows rows;

    if (dualMono == nullptr)
        return rows;

    int nextId = commands::dualMono;

    for (auto* pair : dualMono->getChildIterator())
    {
        const int left = pair->getIntAttribute ("left", 0);
        const int right = pair->getIntAttribute ("right", 0);
        // Stored before the devices are checked, while nextId moves on only with a row. If the
        // second of three pairs has an unknown device, it writes 32001 and the third overwrites
        // it; if the last pair has one, its entry stays without a row.
        rows.pairs[nextId] = { left, right };

        const auto leftDevice = lookup (left);
        const auto rightDevice = lookup (right);

        if (leftDevice == nullptr || rightDevice == nullptr)
            continue;

        MenuNode row;
        row.kind = MenuNode::Kind::chainRow;
        row.text = cutBeforeInstanceNumber (leftDevice->displayName);
        row.id = nextId++;
        row.devices = { leftDevice, rightDevice };
        row.dualMono = true;
        rows.menu.children.push_back (std::move (row));
    }

    return rows;
}

MenuNode build (const EquipList& devices, const ChainMap& chains, const MenuNode& dualMonoMenu)
{
    std::array<MenuNode, numSections> sections;

    for (int i = 0; i < numSections; ++i)
        sections[(size_t) i] = MenuNode::subMenu (sectionNames[i]);

    // Replaces the placeholder, title included.
    sections[dualMonoSection] = dualMonoMenu;

    const auto addRow = [&sections] (const EquipPtr& device, const juce::String& word)
    {
        const int section = sectionIndexFor (word);

        if (section < 0)
            return;

        MenuNode row;
        row.kind = MenuNode::Kind::equipRow;
        row.text = device->displayName;
        // Device 42 gets 1042. An equipId of 19000 or more would reach the server chain ids, which
        // start at 20000.
        row.id = commands::device + device->equipId;
        row.device = device;
        sections[(size_t) section].children.push_back (std::move (row));
    };

    // A category of "compressor/limiter" lists the device in both sub-menus under the same id, so
    // either row means the same choice.
    for (const auto& device : devices)
    {
        if (device == nullptr || device->category.isEmpty())
            continue;

        // Each part between "/" names a sub-menu, empty parts too.
        if (! device->category.containsChar ('/'))
            addRow (device, device->category);
        else
            for (const auto& word : juce::StringArray::fromTokens (device->category, "/", {}))
                addRow (device, word);
    }

    for (const auto& [key, chain] : chains)
    {
        if (chain == nullptr)
            continue;

        auto first = firstDevice (*chain);

        if (first == nullptr)
            continue;

        MenuNode row;
        row.kind = MenuNode::Kind::equipRow;
        row.text = chain->name;
        // The map key forms the id, not the first device: key 3 gives 20003.
        row.id = commands::serverChain + key;
        row.device = std::move (first);
        sections[chainsSection].children.push_back (std::move (row));
    }

    MenuNode menu = MenuNode::subMenu ({});
    // Room for the fifteen sections and the one separator.
    menu.children.reserve ((size_t) numSections + 1);

    for (int i = 0; i < numSections; ++i)
    {
        if (i == numLeadingSections)
            menu.children.push_back (MenuNode::separator());

        if (sections[(size_t) i].hasItems())
            menu.children.push_back (std::move (sections[(size_t) i]));
    }

    return menu;
}
} // namespace devicemenu

ChainRowState computeChainRowState (const ChainRowInputs& in)
{
    // The devices are first folded into flags, then the first matching rule decides, so the order
    // of the returns below is their priority.
    ChainRowState state;

    bool anyUpdate = false, allEnabled = true, allUnused = true, allReserved = true;
    bool inUseElsewhere = false, outForRepair = false, usedByOther = false, anyDevice = false;

    for (const auto& device : in.devices)
    {
        if (device == nullptr)
            continue;

        anyDevice = true;
        // Usage and availability are loaded once per device, so the tests below agree on one value
        // even if it changes meanwhile.
        const auto usage = device->usage.load();
        const auto availability = device->availability.load();

        anyUpdate = anyUpdate || device->needsUpdate;
        allEnabled = allEnabled && device->enabled;
        allUnused = allUnused && usage == ClientAudio::NOT_USED;

        if (in.partnerServer)
        {
            // On a partner server only devices with chainFirst set have a say in the reservation;
            // the others leave the flag as it is.
            if (device->chainFirst.load())
                allReserved = availability == ClientAudio::RESERVED;
        }
        else
        {
            allReserved = allReserved && availability == ClientAudio::RESERVED;
        }

        // A device the user already holds blocks a dual-mono row in every case, but a preset only
        // when the device is not in the rack.
        if (usage == ClientAudio::USED_BY_ME)
            if (in.dualMono || in.rackDeviceIds.count (device->equipId) == 0)
                inUseElsewhere = true;

        outForRepair = outForRepair || availability == ClientAudio::OUT_FOR_REPAIR;
        usedByOther = usedByOther || usage == ClientAudio::USED_BY_OTHER;
    }

    const auto set = [&state] (bool enabled, juce::uint32 colour, const juce::String& text)
    {
        state.enabled = enabled;
        state.setsColour = true;
        state.colour = juce::Colour (colour);
        state.text = text;
        return state;
    };

    const auto costText = juce::String (in.cost, 2) + " cr/hr";

    // The "all" flags start true, so a row without devices would pass for reserved if it went on.
    // It keeps the defaults instead: enabled, no text, colour untouched.
    if (! anyDevice)
        return state;

    if (anyUpdate)                        return set (false, 0xffe56728, "Update Plugin");
    if (! allEnabled)                     return set (false, 0xffffffff, "Unavailable");
    if (outForRepair)                     return set (false, 0xffffffff, "Out For Repair");
    // Reserved and free rows come before the credit test, so they stay selectable with an empty
    // balance. With credits of 0.05, a cost of 0 gives "Free" and a cost of 2.5 gives "No
    // Credits"; with credits of 10 the latter shows "2.50 cr/hr".
    if (allUnused && allReserved)         return set (true, 0xff90ee90, "Reserved");
    if (allUnused && in.cost == 0.0f)     return set (true, 0xff90ee90, "Free");
    if (allUnused && in.credits < 0.1f)   return set (false, 0xffffffff, "No Credits");
    if (allUnused)                        return set (true, 0xffffffff, costText);
    if (inUseElsewhere)                   return set (false, 0xff90ee90, "In Rack");
    if (usedByOther)                      return set (false, 0xffffffff, "Unavailable");
    // Reached when a device is in use but no rule above blocks the row, such as a preset whose
    // used devices are all in the user's rack.
    return set (true, 0xffffffff, costText);
}

namespace presetmenu
{
EquipList presetDevices (const juce::XmlElement& preset, const devicemenu::DeviceLookup& lookup)
{
    EquipList devices;

    const auto add = [&] (const juce::XmlElement& element)
    {
        // Devices the lookup does not find are dropped; an id that occurs twice is added twice.
        if (auto device = lookup (element.getIntAttribute ("id", -1)))
            devices.push_back (std::move (device));
    };

    for (auto* child : preset.getChildIterator())
    {
        if (child->hasTagName ("Single"))
            add (*child);
        else if (child->hasTagName ("Dual"))
            for (auto* unit : child->getChildIterator())
                add (*unit);
    }

    return devices;
}

MenuNode addLevel (juce::XmlElement& level, ElementMap& map, int& nextId, bool withManageItem, int lastId,
                   const devicemenu::DeviceLookup& lookup)
{
    // The walk goes depth first with nextId shared by reference, so ids do not repeat between
    // levels. Starting at 31000 with manage items, the top manage row gets 31000, a category's
    // manage row 31001, its single preset 31002 and the preset after that category 31003.
    MenuNode menu = MenuNode::subMenu (level.getStringAttribute ("name"));

    if (withManageItem && nextId <= lastId)
    {
        // Maps to the level itself, so the choice leads to the element whose children are to be
        // edited. The map holds plain pointers, valid only while those elements exist.
        map[nextId] = &level;
        MenuNode item;
        item.kind = MenuNode::Kind::plainItem;
        item.text = "Add / Remove...";
        item.id = nextId++;
        menu.children.push_back (std::move (item));
    }

    for (auto* child : level.getChildIterator())
    {
        // Categories take no id of their own: once nextId has passed lastId, which is itself still
        // usable, they appear as sub-menus without rows.
        if (child->hasTagName ("Category"))
        {
            auto sub = addLevel (*child, map, nextId, withManageItem, lastId, lookup);
            sub.text = child->getStringAttribute ("name");
            menu.children.push_back (std::move (sub));
        }
        else if (child->hasTagName ("Preset") && nextId <= lastId)
        {
            map[nextId] = child;
            MenuNode row;
            row.kind = MenuNode::Kind::chainRow;
            row.text = child->getStringAttribute ("name");
            row.id = nextId++;
            row.devices = presetDevices (*child, lookup);
            menu.children.push_back (std::move (row));
        }
    }

    return menu;
}
} // namespace presetmenu
