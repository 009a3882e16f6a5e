#pragma once

#include "core/Equip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Session;

// The two lists on the schedule page's left that choose its columns. EquipFilter lists the
// chains and devices of the connected studio, any number of them on; PresetFilter lists the
// user's two current chains and chain presets of that studio (the page keeps at most one on).
// Each answers which devices its toggled rows stand for, and keeps which rows were on in the
// session's view state ("schedule"), so the choice survives closing and reopening the editor.
//
// Message thread only.
class ScheduleFilter : public juce::Component
{
public:
    ~ScheduleFilter() override;

    // The devices of the toggled rows, in row order.
    virtual EquipList getSelected() const = 0;

    // Rebuilds the rows from the session's current data; every toggle starts off.
    virtual void rebuild() = 0;

    // Turns every toggle off without notification.
    void deselectAll();

    // Adds (once) or removes a listener on every toggle.
    void addButtonListener (juce::Button::Listener* listener);
    void removeButtonListener (juce::Button::Listener* listener);

    void resized() override;

    int getNumRows() const noexcept { return (int) toggles.size(); }
    juce::ToggleButton* getToggle (int row) const noexcept;
    int indexOf (const juce::Button* button) const noexcept;

    // The positions of the rows that are on, as "0:3:5".
    juce::String getIndicesText() const;

protected:
    ScheduleFilter (Session& session, const char* indicesAttribute);

    // Restores the toggles from the view state; called once by the lists' constructors.
    void restoreToggles();

    juce::ToggleButton& addRow (const juce::String& text);
    void clearRows();

    Session& session;
    juce::XmlElement* scheduleState = nullptr;

private:
    const char* const indicesAttribute;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;

    JUCE_DECLARE_NON_COPYABLE (ScheduleFilter)
};

//==============================================================================
// The studio's chains (each standing for its first device) and its devices.
class EquipFilter : public ScheduleFilter
{
public:
    explicit EquipFilter (Session& session);
    ~EquipFilter() override;

    EquipList getSelected() const override;
    void rebuild() override;

private:
    EquipList rowDevices;
};

//==============================================================================
// "Chain A", "Chain B" and the user's chain presets of the connected studio.
class PresetFilter : public ScheduleFilter
{
public:
    explicit PresetFilter (Session& session);
    ~PresetFilter() override;

    EquipList getSelected() const override;
    void rebuild() override;

    // The devices a chain element or preset stands for: each "Single" device and both of a
    // "Dual", when the server offers them; of a chain, only its first device.
    static EquipList collectDevices (const juce::XmlElement& chain, const Session& session);

private:
    void addPresets (const juce::XmlElement& level);

    std::vector<EquipList> rowDevices;
};
