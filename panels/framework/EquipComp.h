#pragma once

#include "panels/framework/ControlMgr.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PresetStore;

// The base of every device panel: the component that shows one studio device's front inside a
// chain slot. A panel class (named by its model ID) derives from it, builds its widgets bound to
// the device's parameters by position, lays them out and shows the device's meters.
//
// It gives every panel the control bridge (ControlMgr), the background picture, device presets
// (load, save, delete, in the presets files), the slot state writer, and the left/right linking
// of the panel's own paired controls in three modes:
//   1 None       pairs move independently;
//   2 Absolute   the partner takes the moved control's value or state;
//   3 Relative   the partner keeps the difference (sliders) or the same/opposite state (buttons)
//                there was when the mode was chosen.
// A panel appends its pairs to sliderLinks and buttonLinks, then calls addLinkListeners() once;
// a panel that handles its own buttons or sliders ends its handler with the base handler.
//
// Everything here runs on the message thread.
class EquipComp : public juce::Component,
                  public ControlMgr,
                  public juce::Slider::Listener,
                  public juce::Button::Listener
{
public:
    enum LinkMode
    {
        linkNone = 1,
        linkAbsolute = 2,
        linkRelative = 3
    };

    struct SliderLink
    {
        juce::Slider* left = nullptr;
        juce::Slider* right = nullptr;
        float offset = 0.0f;   // right minus left while Relative
    };

    struct ButtonLink
    {
        juce::Button* left = nullptr;
        juce::Button* right = nullptr;
        bool inverted = false;   // opposite states when Relative began
    };

    using SliderLinkPair = SliderLink;
    using ButtonLinkPair = ButtonLink;

    // `backgroundName`: the model ID, "/" and the file name, relative to the equipment folder.
    EquipComp (Session& session, EquipPtr equip, const juce::String& backgroundName);
    ~EquipComp() override;

    // True for panels that select device programs themselves: the slot header then hides its
    // device-preset controls.
    virtual bool hasOwnPresets() const { return false; }

    // Reads the Equip's meter values into the panel's meters and lamps; the slot pieces call it
    // on their timer for the selected slot.
    virtual void refreshMeters() {}

    // The sliders and buttons a dual-mono slot header pairs, position by position, with the same
    // model's panel in the other slot; a new vector on every call.
    virtual std::vector<juce::Slider*> getLinkSliders() { return {}; }
    virtual std::vector<juce::Button*> getLinkButtons() { return {}; }

    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    //==============================================================================
    // Device presets of this model (shared by every instance). An empty name does nothing.

    void loadFactoryPreset (const juce::String& name);   // an unknown name re-sends every control
    void loadUserPreset (const juce::String& name);

    // Saves the controls as a user preset; a preset of the same name is replaced in place. Then
    // writes the user presets file; false (logged, and an alert shown) when that failed, the old
    // file kept.
    bool saveUserPreset (const juce::String& name);

    // Removes the first user preset of that name and writes the file; false when the write failed.
    bool deleteUserPreset (const juce::String& name);

    // Fills a slot's "Single" element: "name" (instance id), "id" (device id), then the controls.
    void saveDeviceState (juce::XmlElement& element) const;

    //==============================================================================
    // Left/right linking.

    void addLinkListeners();
    void setLinkMode (int mode);
    int getLinkMode() const noexcept { return linkMode; }
    bool hasLinkPairs() const noexcept { return ! sliderLinks.empty() || ! buttonLinks.empty(); }

    const juce::Image& getBackground() const noexcept { return background; }

    // The size of the background picture: the slot gives the panel this size.
    juce::Rectangle<int> getBackgroundBounds() const noexcept { return background.getBounds(); }

    //==============================================================================
    // Helpers for panel classes.

    juce::AudioProcessorValueTreeState& getParameterState() const noexcept;

    // The parameter ID of control `control`; throws std::out_of_range when the device's list is
    // shorter (the panel is then not built).
    juce::String paramIdAt (int control) const;

    // The Equip's meter value at `meterIndex` (0 outside the values). [message thread]
    double getMeterValue (int meterIndex) const noexcept;

protected:
    // Removes this panel from both members of every pair: a panel that added pairs calls it
    // first in its own destructor, while its widgets still exist.
    void removeLinkListeners();

    int linkMode = linkNone;
    std::vector<SliderLink> sliderLinks;
    std::vector<ButtonLink> buttonLinks;
    juce::Image background;
    PresetStore* presets;

private:
    bool writeUserPresets();

    // Applies a copy of the named preset of this model from the factory or the user presets.
    void loadPreset (bool factory, const juce::String& name);

    // Runs `edit` on the user presets and this model's element in them, under the store's lock,
    // then rewrites the user presets file; false when there are no user presets or the file was
    // not written.
    bool editUserPresets (const std::function<void (juce::XmlElement& equipment, juce::XmlElement& model)>& edit);

    // Calls `visit` with both members of every linked pair of sliders and of buttons.
    template <typename Visit>
    void forEachLinkMember (Visit&& visit)
    {
        for (auto& link : sliderLinks) { visit (*link.left); visit (*link.right); }
        for (auto& link : buttonLinks) { visit (*link.left); visit (*link.right); }
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EquipComp)
};
