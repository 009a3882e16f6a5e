#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/Equip.h"
#include "panels/framework/TitleComp.h"

#include <memory>

class Session;

// The tile of one chain slot in the equipment page's strip: the device's maker and name, its
// thumbnail and a "Bypass" button. It keeps the slot's "in" setting, disables "Bypass" while the
// slot is wired through the analog path, and owns the slot's header (which holds the device
// panel); the page shows the selected slot's header, not the tile.
//
// The tile takes no clicks itself, only its children do: a click on its free area reaches the
// page behind it. A slot whose device the studio no longer lists shows empty labels, no
// thumbnail and a header without panel.
//
// Message thread only.
class EquipPanelComp : public juce::Component,
                       public juce::Button::Listener
{
public:
    ~EquipPanelComp() override;

    // The device id of the single device or of the left unit of a pair.
    virtual int getLeftEquipId() const = 0;

    // Single: 200 for a one-channel device, else its own id. Dual: the right unit's id.
    virtual int getRightEquipId() const = 0;

    // "Bypass" and the header's mix follow whether this slot's link or the next one is analog.
    // The page calls it every 30 ms.
    void updateAnalogState();

    // The slot's header; shared with the page, which adds it to itself.
    const std::shared_ptr<TitleComp>& getHeader() const noexcept { return header; }

    int getSlotIndex() const noexcept { return slotIndex; }
    bool isChain() const noexcept { return chain; }
    const juce::Image& getThumbnail() const noexcept { return thumbnail; }

    // Set and read by the page only.
    bool selected = false;

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getMakerLabel() noexcept { return makerLabel; }
    juce::TextButton& getBypassButton() noexcept { return bypassButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

protected:
    EquipPanelComp (int slotIndex, Session& session);

    // The device's thumbnail (none for a model outside the catalogue), maker and name; a chain
    // hides "Bypass".
    void showDevice (const EquipPtr& device, const juce::String& name);

    Session& session;
    juce::ValueTree rack;
    const int slotIndex;
    bool chain = false;
    juce::Label nameLabel, makerLabel;
    juce::TextButton bypassButton { "Bypass" };
    juce::Image thumbnail;
    std::shared_ptr<TitleComp> header;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EquipPanelComp)
};

// The tile of a slot with one device, taken from the slot's "left" id.
class SingleEquipPanelComp : public EquipPanelComp
{
public:
    SingleEquipPanelComp (int slotIndex, Session& session, const juce::ValueTree& slot);

    int getLeftEquipId() const override;
    int getRightEquipId() const override;

    const EquipPtr& getDevice() const noexcept { return device; }

private:
    EquipPtr device;
    int leftId, rightId;
};

// The tile of a dual-mono pair: the left unit from "left", the right one from "right".
class DualEquipPanelComp : public EquipPanelComp
{
public:
    DualEquipPanelComp (int slotIndex, Session& session, const juce::ValueTree& slot);

    int getLeftEquipId() const override;
    int getRightEquipId() const override;

private:
    EquipPtr leftDevice, rightDevice;
    int leftId, rightId;
};
