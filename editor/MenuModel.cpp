#include "editor/MenuModel.h"

bool MenuNode::hasItems() const
{
    for (const auto& child : children)
        if (child.kind != Kind::separator)
            return true;

    return false;
}

const MenuNode* MenuNode::findSubMenu (const juce::String& name) const
{
    for (const auto& child : children)
        if (child.kind == Kind::subMenu && child.text == name)
            return &child;

    return nullptr;
}

namespace devicemenu
{
namespace
{
const char* const leadingSections[] = { "Compressors", "Limiters", "Equalizers", "Multi Function", "Saturation",
                                        "Reverbs", "Utilities", "Other", "Chains" };
const char* const trailingSections[] = { "Dual Mono", "Analog Switch (#1)", "Analog Switch (#2)", "Analog Switch (#3)",
                                         "Analog Switch (#4)", "Analog Switch (#5)" };

juce::String cutBeforeInstanceNumber (const juce::String& longName)
{
    const int at = longName.indexOf (" (#");
    return at >= 0 ? longName.substring (0, at) : longName;
}
} // namespace

juce::String sectionFor (const juce::String& word)
{
    static const std::map<juce::String, juce::String> sections {
        { "compressor", "Compressors" }, { "limiter", "Limiters" },         { "equalizer", "Equalizers" },
        { "multi_function", "Multi Function" }, { "reverb", "Reverbs" },    { "saturation", "Saturation" },
        { "utility", "Utilities" },      { "switch1", "Analog Switch (#1)" }, { "switch2", "Analog Switch (#2)" },
        { "switch3", "Analog Switch (#3)" }, { "switch4", "Analog Switch (#4)" }, { "switch5", "Analog Switch (#5)" }
    };

    if (word == "chain")
        return {};

    const auto found = sections.find (word);
    return found != sections.end() ? found->second : juce::String ("Other");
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
    std::map<juce::String, MenuNode> sections;

    for (const auto* name : leadingSections)
        sections[name] = MenuNode::subMenu (name);

    for (const auto* name : trailingSections)
        sections[name] = MenuNode::subMenu (name);

    sections["Dual Mono"] = dualMonoMenu;

    for (const auto& device : devices)
    {
        if (device == nullptr || device->category.isEmpty())
            continue;

        for (const auto& word : juce::StringArray::fromTokens (device->category, "/", {}))
        {
            const auto section = sectionFor (word);

            if (section.isEmpty())
                continue;

            MenuNode row;
            row.kind = MenuNode::Kind::equipRow;
            row.text = device->displayName;
            row.id = commands::device + device->equipId;
            row.device = device;
            sections[section].children.push_back (std::move (row));
        }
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
        row.id = commands::serverChain + key;
        row.device = std::move (first);
        sections["Chains"].children.push_back (std::move (row));
    }

    MenuNode menu = MenuNode::subMenu ({});

    for (const auto* name : leadingSections)
        if (sections[name].hasItems())
            menu.children.push_back (std::move (sections[name]));

    menu.children.push_back (MenuNode::separator());

    for (const auto* name : trailingSections)
        if (sections[name].hasItems())
            menu.children.push_back (std::move (sections[name]));

    return menu;
}
} // namespace devicemenu

ChainRowState computeChainRowState (const ChainRowInputs& in)
{
    ChainRowState state;

    bool anyUpdate = false, allEnabled = true, allUnused = true, allReserved = true;
    bool inUseElsewhere = false, outForRepair = false, usedByOther = false, anyDevice = false;

    for (const auto& device : in.devices)
    {
        if (device == nullptr)
            continue;

        anyDevice = true;
        const auto usage = device->usage.load();
        const auto availability = device->availability.load();

        anyUpdate = anyUpdate || device->needsUpdate;
        allEnabled = allEnabled && device->enabled;
        allUnused = allUnused && usage == ClientAudio::NOT_USED;

        if (in.partnerServer)
        {
            if (device->chainFirst.load())
                allReserved = availability == ClientAudio::RESERVED;
        }
        else
        {
            allReserved = allReserved && availability == ClientAudio::RESERVED;
        }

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

    if (! anyDevice)
        return state;

    if (anyUpdate)                        return set (false, 0xffe56728, "Update Plugin");
    if (! allEnabled)                     return set (false, 0xffffffff, "Unavailable");
    if (outForRepair)                     return set (false, 0xffffffff, "Out For Repair");
    if (allUnused && allReserved)         return set (true, 0xff90ee90, "Reserved");
    if (allUnused && in.cost == 0.0f)     return set (true, 0xff90ee90, "Free");
    if (allUnused && in.credits < 0.1f)   return set (false, 0xffffffff, "No Credits");
    if (allUnused)                        return set (true, 0xffffffff, costText);
    if (inUseElsewhere)                   return set (false, 0xff90ee90, "In Rack");
    if (usedByOther)                      return set (false, 0xffffffff, "Unavailable");
    return set (true, 0xffffffff, costText);
}

namespace presetmenu
{
EquipList presetDevices (const juce::XmlElement& preset, const devicemenu::DeviceLookup& lookup)
{
    EquipList devices;

    const auto add = [&] (const juce::XmlElement& element)
    {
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
    MenuNode menu = MenuNode::subMenu (level.getStringAttribute ("name"));

    if (withManageItem && nextId <= lastId)
    {
        map[nextId] = &level;
        MenuNode item;
        item.kind = MenuNode::Kind::plainItem;
        item.text = "Add / Remove...";
        item.id = nextId++;
        menu.children.push_back (std::move (item));
    }

    for (auto* child : level.getChildIterator())
    {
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
