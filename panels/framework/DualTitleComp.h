#pragma once

#include "panels/framework/TitleComp.h"

#include <vector>

// The header of a dual-mono slot: two one-channel units of one model, each with its own panel,
// stacked on the same spot. "Left" and "Right" choose the panel in front, which the preset
// controls act on. The "Link L/R:" choice links the two panels' paired controls (the i-th link
// slider or button of the left panel with the i-th of the right): Absolute copies, Relative
// keeps the sliders' distances; buttons are mirrored in both. Message thread only.
class DualTitleComp : public TitleComp
{
public:
    // Either record may be empty (a device the studio no longer lists): that side has no panel.
    DualTitleComp (int slotIndex, Session& session, EquipPtr left, EquipPtr right, bool chain,
                   const PanelMaker& maker = {});
    ~DualTitleComp() override;

    void refreshMeters() override;

    // Appends a "Dual" element: "mix", "link" and "mid_side", then the left and the right
    // panel's "Single" elements.
    void saveState (juce::XmlElement& parent) override;

    // A "Dual" element with both "Single" children restores mix, link and mid/side (each
    // delivered later, as a change) and both panels; anything else re-sends both panels'
    // current values.
    void applyState (const juce::XmlElement* element) override;

    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    int getLinkMode() const noexcept { return linkMode; }
    juce::TextButton& getLeftButton() noexcept { return leftButton; }
    juce::TextButton& getRightButton() noexcept { return rightButton; }
    EquipComp* getLeftPanel() const noexcept { return leftPanel.get(); }
    EquipComp* getRightPanel() const noexcept { return rightPanel.get(); }
    const std::vector<EquipComp::SliderLink>& getSliderPairs() const noexcept { return sliderPairs; }
    const std::vector<EquipComp::ButtonLink>& getButtonPairs() const noexcept { return buttonPairs; }

private:
    void bringToFront (const std::shared_ptr<EquipComp>& panel);
    void appendSingle (juce::XmlElement& dual, const std::shared_ptr<EquipComp>& panel, const EquipPtr& device);

    int linkMode = EquipComp::linkAbsolute;
    juce::TextButton leftButton { "Left" }, rightButton { "Right" };
    std::vector<EquipComp::SliderLink> sliderPairs;
    std::vector<EquipComp::ButtonLink> buttonPairs;
    std::shared_ptr<EquipComp> leftPanel, rightPanel;
    EquipPtr leftDevice, rightDevice;
};
