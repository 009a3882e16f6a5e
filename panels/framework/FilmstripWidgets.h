#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "panels/framework/SteadyComboBox.h"

#include <memory>
#include <vector>

// The controls of the device panels. Each is a toolkit widget bound to one device parameter
// through the toolkit's parameter attachment, so moving it changes the parameter, the host
// records the change and the panel's ControlMgr sends it to the studio. The pictured ones draw
// from filmstrips: one image holding every frame stacked top to bottom, each the image's full
// width; the frame count is passed in (and usually repeated in the file name, "_23f").
//
// Image names are relative to the equipment image folder ("NEVE_33609N/neve33609n_knob2_6f.png");
// a missing file draws nothing, and the widget still works. A parameter ID the state does not
// hold leaves the widget unbound and disabled (drawn at half opacity); it never touches a
// parameter then.
//
// Everything here runs on the message thread.

// The frames of a filmstrip: sub-images of the one cached image (no copies).
struct Filmstrip
{
    Filmstrip() = default;
    Filmstrip (const juce::String& imageName, int numFrames);

    juce::Image image;
    int frameWidth = 0, frameHeight = 0, numFrames = 0;
    std::shared_ptr<const std::vector<juce::Image>> frames;   // exactly numFrames entries; frame 0 is the top one

    // The frame, or an invalid image for an index outside 0..numFrames - 1.
    const juce::Image& frame (int index) const noexcept;
};

// The opacity every pictured widget draws at: 1 while it and all its parents are enabled, else 0.5.
float widgetOpacity (const juce::Component& component) noexcept;

// The parameter of that ID in the state, or null. [message thread]
juce::RangedAudioParameter* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

// Sets the parameter to its own current value and tells its listeners and the host, as every
// bound knob, switch and number box does once when built: the first such notice after the
// processor was created reaches the device's ControlMgr, which then sends the control.
void notifyParameterOnce (juce::RangedAudioParameter* parameter);

//==============================================================================
// The base of the filmstrip knobs: a rotary slider (vertical drag, mouse wheel) without text box.
// It draws as the toolkit's slider; the subclasses draw the filmstrip.
class SliderCustom : public juce::Slider
{
public:
    SliderCustom (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                  const juce::String& imageName, int numFrames);
    ~SliderCustom() override;

    virtual int getFrameWidth() const noexcept { return strip.frameWidth; }
    virtual int getFrameHeight() const noexcept { return strip.frameHeight; }

    int getNumFrames() const noexcept { return strip.numFrames; }
    const juce::String& getParameterID() const noexcept { return parameterID; }
    const Filmstrip& getFilmstrip() const noexcept { return strip; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    bool isBound() const noexcept { return attachment != nullptr; }

    // The frame the widget shows for its value; -1 when it shows none.
    virtual int getShownFrame() const { return -1; }

protected:
    // Attachment before images and base, so it goes first.
    const juce::String parameterID;
    Filmstrip strip;
    juce::RangedAudioParameter* const parameter;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderCustom)
};

// A continuous knob: frame = round ((value - start) / (end - start) x (frames - 1)), drawn at a
// place that follows the text box's position.
class SliderContinuous : public SliderCustom
{
public:
    using SliderCustom::SliderCustom;

    int getShownFrame() const override;
    void paint (juce::Graphics& g) override;
};

// A stepped knob: frame = the value truncated toward zero.
class SliderDiscrete : public SliderCustom
{
public:
    using SliderCustom::SliderCustom;

    int getShownFrame() const override;
    void paint (juce::Graphics& g) override;

    // One step down (synchronous notice); nothing at 0 or below.
    void decrement();
};

// A multi-position switch drawn like SliderDiscrete: each left click on the enabled switch steps
// to the next position, from the last back to 0; drags change nothing. The frame count is the
// number of positions.
class SwitchDiscrete : public SliderDiscrete
{
public:
    using SliderDiscrete::SliderDiscrete;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
};

//==============================================================================
// A two-state switch: the upper half of its image when off, the lower half when on, stretched to
// the widget's bounds. Its attachment sets the toggle state with a synchronous click notice, so
// the panel's button listener hears every change of the parameter (automation, presets too).
// Without arguments it is unbound and shows the program's own left/right selector (62 x 50).
class SwitchCustom : public juce::ToggleButton
{
public:
    SwitchCustom (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                  const juce::String& imageName);
    SwitchCustom();
    ~SwitchCustom() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The picture's natural size: its width by half its height.
    int getStateWidth() const noexcept { return offImage.getWidth(); }
    int getStateHeight() const noexcept { return offImage.getHeight(); }

    const juce::String& getParameterID() const noexcept { return parameterID; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }
    bool isBound() const noexcept { return attachment != nullptr; }

private:
    void setImage (const juce::Image& whole);

    const juce::String parameterID;
    juce::Image image, onImage, offImage;
    juce::RangedAudioParameter* const parameter = nullptr;
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchCustom)
};

// A text button (drawn by the look and feel) whose clicks toggle it; on while its parameter is
// 0.5 or more.
class TextButtonCustom : public juce::TextButton
{
public:
    TextButtonCustom (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~TextButtonCustom() override;

    const juce::String& getParameterID() const noexcept { return parameterID; }
    bool isBound() const noexcept { return attachment != nullptr; }

private:
    const juce::String parameterID;
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonCustom)
};

// A list bound to its parameter: item index i stands for step i of (items - 1). The panel adds
// the items, then calls syncWithParameter() so the list shows the parameter's value. Unbound (a
// plain list, still enabled) when the state holds no such parameter.
class ComboBoxCustom : public SteadyComboBox
{
public:
    ComboBoxCustom (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~ComboBoxCustom() override;

    void syncWithParameter();

    const juce::String& getParameterID() const noexcept { return parameterID; }
    bool isBound() const noexcept { return attachment != nullptr; }

private:
    const juce::String parameterID;
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxCustom)
};

// A number box: an editable text box (80 x 15) above increment and decrement buttons that step
// by the parameter's interval over its plain range. Draws nothing of its own.
class SliderTextBox : public juce::Slider
{
public:
    SliderTextBox (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~SliderTextBox() override;

    void paint (juce::Graphics&) override {}

    const juce::String& getParameterID() const noexcept { return parameterID; }
    bool isBound() const noexcept { return attachment != nullptr; }

private:
    const juce::String parameterID;
    juce::RangedAudioParameter* const parameter;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderTextBox)
};
