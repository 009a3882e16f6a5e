#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "panels/framework/MeterGainComp.h"
#include "panels/framework/PanelCatalogue.h"

#include <functional>
#include <memory>

class Session;

// The header of one chain slot on the equipment page: it carries the device's panel and the
// slot's controls around it. Along the top: the "Preview" bar, the "Link L/R:" and "Mid/Side:"
// choices, the device's name and its device presets ("+" saves, "-" deletes a user preset);
// along the bottom: the converter, the "Mix: " slider and the time bank; on the left and right
// the slot's input and output gain strips.
//
// The slot's "link", "mid_side" and "mix" live in its entry of the rack tree, not here: a new
// header reads them back (the stored choices arrive through asynchronous notifications shortly
// after construction). A mid/side change sends the slot's audio link at once; mix changes send
// at most one per 100 ms, with the values of the moment it goes out.
//
// SingleTitleComp and DualTitleComp build the panel or panels and the strips. A device the
// catalogue has no panel for gives a header without panel and without preset controls.
//
// Message thread only.
class TitleComp : public juce::Component,
                  public juce::MultiTimer,
                  public juce::ComboBox::Listener,
                  public juce::Button::Listener,
                  public juce::Label::Listener,
                  public juce::Slider::Listener
{
public:
    enum TimerId
    {
        statusTimer = 0,   // 100 ms: preview bar and time bank
        mixTimer = 1       // 100 ms one-shot after a mix change
    };

    // Ids of the preset combo: factory presets from 1001, user presets from 2001.
    static constexpr int firstFactoryId = 1001;
    static constexpr int firstUserId = 2001;

    ~TitleComp() override;

    // Forwards the meter refresh to the panel(s); the page calls it for the selected slot.
    virtual void refreshMeters() = 0;

    // Appends the slot's "Single" or "Dual" element to a chain element.
    virtual void saveState (juce::XmlElement& parent) = 0;

    // Applies a saved "Single" or "Dual" element; null re-sends every control's current value.
    virtual void applyState (const juce::XmlElement* element) = 0;

    // The panel catalogue: a new panel for the device, or null when the catalogue has none.
    static std::unique_ptr<EquipComp> createEquipComp (Session& session, EquipPtr equip,
                                                       const PanelHeaderControls& header = {});

    // What builds a header's panels: the catalogue, unless a tool or a test gives its own maker.
    using PanelMaker = std::function<std::unique_ptr<EquipComp> (Session&, EquipPtr, const PanelHeaderControls&)>;

    // Rebuilds the preset combo from the factory and user presets of the current panel's model.
    void fillPresetCombo();

    void resized() override;
    void timerCallback (int timerId) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void labelTextChanged (juce::Label*) override {}
    void sliderValueChanged (juce::Slider*) override;

    //==============================================================================
    int getSlotIndex() const noexcept { return slotIndex; }
    int getInputLinkIndex() const noexcept { return inputLinkIndex; }
    int getOutputLinkIndex() const noexcept { return outputLinkIndex; }
    bool isChain() const noexcept { return chain; }

    EquipComp* getCurrentPanel() const noexcept { return currentPanel.get(); }
    MeterGainComp* getInputStrip() const noexcept { return inputStrip.get(); }
    MeterGainComp* getOutputStrip() const noexcept { return outputStrip.get(); }

    juce::ProgressBar& getPreviewBar() noexcept { return previewBar; }
    double getPreviewProgress() const noexcept { return previewProgress; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::ComboBox& getLinkCombo() noexcept { return linkCombo; }
    juce::ComboBox& getMidSideCombo() noexcept { return midSideCombo; }
    juce::Label& getConverterLabel() noexcept { return converterLabel; }
    juce::Slider& getMixSlider() noexcept { return mixSlider; }
    juce::Label& getTimeBankLabel() noexcept { return timeBankLabel; }
    juce::ComboBox& getPresetCombo() noexcept { return presetCombo; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::Label& getPresetNameLabel() noexcept { return presetNameLabel; }

protected:
    TitleComp (int slotIndex, Session& session, bool chain);

    // The slot's entry of the rack tree; invalid when the tree has no such child, or when it no
    // longer holds the devices it held when the header was built (the rack changed and the page
    // has not rebuilt its slots yet): what arrives late then stores nothing.
    juce::ValueTree slotEntry() const;

    // The record whose preview and time bank the header shows: the current panel's, else the
    // one the subclass names for a device without panel.
    EquipPtr statusDevice() const;

    // Hides the preset combo with its "+" and "-".
    void hidePresetControls();

    // A panel for the device from the maker, or from the catalogue when the maker is empty.
    std::unique_ptr<EquipComp> makePanel (const PanelMaker& maker, EquipPtr device, const PanelHeaderControls& controls);

    Session& session;
    juce::ValueTree rack;
    const bool chain;
    const int slotIndex;
    const int inputLinkIndex;
    const int outputLinkIndex;
    const juce::var slotLeft, slotRight;   // the entry's device ids at construction
    double previewProgress = 0.0;
    juce::ProgressBar previewBar { previewProgress };
    juce::Label titleLabel;
    juce::Label linkLabel { {}, "Link L/R:" };
    SteadyComboBox linkCombo;
    juce::Label midSideLabel { {}, "Mid/Side:" };
    SteadyComboBox midSideCombo;
    juce::Label converterLabel;
    juce::Slider mixSlider { juce::Slider::LinearBar, juce::Slider::NoTextBox };   // its text box comes last
    juce::Label mixLabel { {}, "Mix: " };
    juce::Label timeBankLabel;
    SteadyComboBox presetCombo;
    juce::TextButton addButton { "+" };
    juce::TextButton deleteButton { "-" };
    juce::Label presetNameLabel;
    std::unique_ptr<MeterGainComp> inputStrip, outputStrip;
    std::shared_ptr<EquipComp> currentPanel;
    EquipPtr deviceWithoutPanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleComp)
};
