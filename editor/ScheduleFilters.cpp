/*
 * Fills two scrolling-free columns of toggle buttons and turns the ones that are on into device
 * lists. The base class owns the buttons, while each list keeps a parallel rowDevices vector whose
 * entry i belongs to button i. A list's constructor first builds its rows and then restores the
 * stored positions, since positions mean nothing without rows. Callers read the result through
 * getSelected, and the base destructor writes the positions back into the view state.
 */
#include "editor/ScheduleFilters.h"

#include "core/Session.h"

ScheduleFilter::ScheduleFilter (Session& s, const char* attribute)
    : session (s),
      scheduleState (s.getUiState().getChildByName ("schedule")),
      indicesAttribute (attribute)
{
}

ScheduleFilter::~ScheduleFilter()
{
    // Must run before clearRows, because the text is read from the buttons themselves. The element
    // was looked up once in the constructor, so it has to outlive the list.
    if (scheduleState != nullptr)
        scheduleState->setAttribute (indicesAttribute, getIndicesText());

    clearRows();
}

void ScheduleFilter::restoreToggles()
{
    if (scheduleState == nullptr)
        return;

    const auto text = scheduleState->getStringAttribute (indicesAttribute);

    // A stored position beyond the rows is ignored; a piece that is no number counts as 0.
    for (const auto& piece : juce::StringArray::fromTokens (text, ":", {}))
        if (auto* toggle = getToggle (piece.getIntValue()))
            toggle->setToggleState (true, juce::dontSendNotification);
}

juce::String ScheduleFilter::getIndicesText() const
{
    juce::StringArray on;

    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i]->getToggleState())
            on.add (juce::String ((int) i));

    return on.joinIntoString (":");
}

juce::ToggleButton* ScheduleFilter::getToggle (int row) const noexcept
{
    // With three rows, 3 and -1 both give nullptr, so a failed indexOf can be passed straight in.
    return juce::isPositiveAndBelow (row, (int) toggles.size()) ? toggles[(size_t) row].get() : nullptr;
}

int ScheduleFilter::indexOf (const juce::Button* button) const noexcept
{
    for (size_t i = 0; i < toggles.size(); ++i)
        if (toggles[i].get() == button)
            return (int) i;

    return -1;
}

juce::ToggleButton& ScheduleFilter::addRow (const juce::String& text)
{
    // The vector owns the button; the component merely shows it.
    toggles.push_back (std::make_unique<juce::ToggleButton> (text));
    addAndMakeVisible (*toggles.back());
    return *toggles.back();
}

void ScheduleFilter::clearRows()
{
    // A JUCE component leaves its parent when it is destroyed, so the buttons need no separate
    // removal.
    toggles.clear();
}

void ScheduleFilter::deselectAll()
{
    for (auto& toggle : toggles)
        toggle->setToggleState (false, juce::dontSendNotification);
}

void ScheduleFilter::addButtonListener (juce::Button::Listener* listener)
{
    for (auto& toggle : toggles)
        toggle->addListener (listener);   // a listener is held once
}

void ScheduleFilter::removeButtonListener (juce::Button::Listener* listener)
{
    for (auto& toggle : toggles)
        toggle->removeListener (listener);
}

void ScheduleFilter::resized()
{
    // Row 2, for example, starts at y = 65.
    for (size_t j = 0; j < toggles.size(); ++j)
        toggles[j]->setBounds (10, 5 + 30 * (int) j, getWidth(), 30);
}

//==============================================================================
EquipFilter::EquipFilter (Session& s)
    : ScheduleFilter (s, "equip_list_indices")
{
    // Called here and not in the base constructor, where the override could not be reached yet.
    rebuild();
    restoreToggles();
}

EquipFilter::~EquipFilter() = default;

void EquipFilter::rebuild()
{
    const auto devices = session.getEquipList();
    const auto chains = session.getChainMap();

    // Both containers are emptied and refilled together, or a button would answer for another
    // row's device.
    clearRows();
    rowDevices.clear();

    // A chain stands for its first device.
    for (const auto& [id, chain] : chains)
    {
        // The empty check comes first because front() needs at least one row.
        if (chain == nullptr || chain->rows.empty())
            continue;

        if (auto first = equips::find (chain->devices, chain->rows.front().first))
        {
            rowDevices.push_back (first);
            addRow (chain->name);
        }
    }

    for (const auto& device : devices)
    {
        if (device->category == "chain" || device->displayName.startsWith ("TBD"))
            continue;

        rowDevices.push_back (device);
        addRow (device->displayName);
    }

    // Adding rows does not change the component's size, so the layout is asked for by hand.
    resized();
}

EquipList EquipFilter::getSelected() const
{
    EquipList selected;

    for (int i = 0; i < getNumRows(); ++i)
        if (getToggle (i)->getToggleState())
            selected.push_back (rowDevices[(size_t) i]);

    return selected;
}

//==============================================================================
PresetFilter::PresetFilter (Session& s)
    : ScheduleFilter (s, "preset_list_indices")
{
    rebuild();
    restoreToggles();
}

PresetFilter::~PresetFilter() = default;

void PresetFilter::rebuild()
{
    clearRows();
    rowDevices.clear();

    auto& state = session.getUiState();

    for (const auto& [tag, text] : { std::pair { "RackA", "Chain A" }, std::pair { "RackB", "Chain B" } })
    {
        const auto* chain = state.getChildByName (tag);
        // A missing chain still gets its row, with an empty device list, so the presets start at
        // position 2 either way.
        rowDevices.push_back (chain != nullptr ? collectDevices (*chain, session) : EquipList());
        addRow (text);
    }

    auto& presets = session.getPresets();
    // Held to the end of the method, because addPresets walks the preset tree in place.
    const auto hold = presets.lock();

    if (const auto* level = presets.getUserRackPresets())
        addPresets (*level);

    resized();
}

void PresetFilter::addPresets (const juce::XmlElement& level)
{
    for (const auto* child : level.getChildIterator())
    {
        if (child->hasTagName ("Preset"))
        {
            rowDevices.push_back (collectDevices (*child, session));
            addRow (child->getStringAttribute ("name"));
        }
        else if (child->hasTagName ("Category"))
        {
            // Categories are flattened depth first and add no row: preset P, a category holding Q
            // and R, then preset S give P, Q, R, S.
            addPresets (*child);
        }
    }
}

EquipList PresetFilter::collectDevices (const juce::XmlElement& chain, const Session& session)
{
    EquipList devices;

    // An element without an id asks for -1; a device the session does not return is left out.
    const auto add = [&] (const juce::XmlElement& element)
    {
        // Of a chain only its first device stands for it.
        if (auto device = session.getEquip (element.getIntAttribute ("id", -1)))
            if (device->category != "chain" || device->chainFirst)
                devices.push_back (std::move (device));
    };

    for (const auto* child : chain.getChildIterator())
    {
        if (child->hasTagName ("Single"))
            add (*child);
        else if (child->hasTagName ("Dual"))
            for (const auto* unit : child->getChildIterator())
                add (*unit);
    }

    return devices;
}

EquipList PresetFilter::getSelected() const
{
    // Lists are joined as they are, so a device found in two rows that are on appears twice.
    EquipList selected;

    for (int i = 0; i < getNumRows(); ++i)
        if (getToggle (i)->getToggleState())
            selected.insert (selected.end(), rowDevices[(size_t) i].begin(), rowDevices[(size_t) i].end());

    return selected;
}
