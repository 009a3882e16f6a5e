#pragma once

#include "core/Chain.h"
#include "core/Equip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>
#include <vector>

class Session;

// The rows of the equipment page's popup menus as plain data, built before any component
// exists: what the page turns into a popup menu, and what the tests read.
struct MenuNode
{
    enum class Kind
    {
        subMenu,    // `text` names it; `children` are its rows
        separator,
        plainItem,  // a toolkit item with `text` and `id`
        equipRow,   // `EquipMenuItem`: `text`, `device`
        chainRow    // `ChainMenuItem`: `text`, `devices`, `dualMono`
    };

    Kind kind = Kind::plainItem;
    juce::String text;
    int id = 0;
    EquipPtr device;
    EquipList devices;
    bool dualMono = false;
    std::vector<MenuNode> children;

    static MenuNode subMenu (const juce::String& name) { MenuNode n; n.kind = Kind::subMenu; n.text = name; return n; }
    static MenuNode separator() { MenuNode n; n.kind = Kind::separator; return n; }

    // True when it holds a row that is not a separator.
    bool hasItems() const;

    // The sub-menu of that name among the children, or null.
    const MenuNode* findSubMenu (const juce::String& name) const;
};

// Command ids of the equipment page's menus.
namespace commands
{
constexpr int clear = 1;
constexpr int removeSlot = 2;
constexpr int savePreset = 3;
constexpr int takeReceivedConfig = 6;
constexpr int device = 1000;
constexpr int serverChain = 20000;
constexpr int factoryPreset = 30000;
constexpr int userPreset = 31000;
constexpr int dualMono = 32000;
constexpr int presetRange = 1000;   // ids of one preset part
} // namespace commands

// The device menu: a sub-menu per category, "Other", "Chains", then a separator, "Dual Mono"
// and the five "Analog Switch" sub-menus; a sub-menu without rows is left out.
namespace devicemenu
{
// The sub-menu a category word belongs to; empty for "chain" (never listed).
juce::String sectionFor (const juce::String& categoryWord);

// The "Dual Mono" pairs of the factory presets' "DualMono" element: every child (any tag)
// takes the next id from 32000 on; only pairs whose two devices are on the server give a row,
// and an id whose pair gave none is taken again by the next child.
struct DualMonoRows
{
    MenuNode menu = MenuNode::subMenu ("Dual Mono");
    std::map<int, std::pair<int, int>> pairs;   // command id to (left, right)
};

using DeviceLookup = std::function<EquipPtr (int)>;

DualMonoRows buildDualMono (const juce::XmlElement* dualMono, const DeviceLookup& lookup);

// The whole menu. Chains are listed by the chain map's own keys; a chain without rows or
// whose first device is unknown gets no row.
MenuNode build (const EquipList& devices, const ChainMap& chains, const MenuNode& dualMonoMenu);

// The first device of a chain: the chain's own record of the left id of its first row.
EquipPtr firstDevice (const Chain& chain);
} // namespace devicemenu

// What a chain row (a "Dual Mono" pair or a chain preset) shows and whether it can be chosen.
struct ChainRowState
{
    bool enabled = true;
    bool setsColour = false;   // false: the status text keeps its colour
    juce::Colour colour;
    juce::String text;
};

struct ChainRowInputs
{
    EquipList devices;            // null entries are skipped
    bool dualMono = false;
    bool partnerServer = false;   // the chosen server is a partner studio's rack
    std::set<int> rackDeviceIds;  // "left" and "right" of every rack slot
    float cost = 0.0f;            // credits per hour
    float credits = 0.0f;
};

ChainRowState computeChainRowState (const ChainRowInputs&);

// The chain presets menu: "Factory" and "User", each the presets of the server in document
// order, categories as sub-menus, and in "User" an "Add / Remove..." row first on every level.
namespace presetmenu
{
using ElementMap = std::map<int, juce::XmlElement*>;

// Adds one level: returns its sub-menu, fills `map` and advances `nextId`. Rows whose id
// would leave the part's range of 1000 ids are left out. Use under the presets' lock.
MenuNode addLevel (juce::XmlElement& level, ElementMap& map, int& nextId, bool withManageItem,
                   int lastId, const devicemenu::DeviceLookup& lookup);

// The devices that a preset names ("Single" ids, the "id" of each child of "Dual"; a missing
// id is -1), those the server offers, in order.
EquipList presetDevices (const juce::XmlElement& preset, const devicemenu::DeviceLookup& lookup);
} // namespace presetmenu
