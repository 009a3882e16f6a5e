#pragma once

#include "panels/framework/TitleComp.h"

// The header of a slot that holds one device: a stereo device, a one-channel device (mono gain
// strips) or a wired chain of the studio (no mix, no mid/side). Its "Link L/R:" choice links the
// left and right controls inside the one panel, and is enabled only for a panel that has such
// pairs. Message thread only.
class SingleTitleComp : public TitleComp
{
public:
    // `device` may be empty (a device the studio no longer lists): the header then has no panel.
    SingleTitleComp (int slotIndex, Session& session, EquipPtr device, bool chain, const PanelMaker& maker = {});
    ~SingleTitleComp() override;

    void refreshMeters() override;

    // Appends a "Single" element: the device's instance id and device id, then its controls.
    void saveState (juce::XmlElement& parent) override;

    void applyState (const juce::XmlElement* element) override;

    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

private:
    EquipPtr device;
};
