#pragma once

#include "panels/framework/EquipComp.h"
#include "panels/special/BricBlocks.h"
#include "panels/special/BricWidgets.h"

#include <array>
#include <memory>

// The panel of the BRIC_M7 digital reverb. The device takes its settings as two
// system-exclusive blocks (BricBlocks): the panel keeps both, marks a block dirty when one
// of its values changes and hands at most one dirty block to the studio per tick of its own
// timer (id 10, every 1500 ms), the system block first. Only Input Gain goes as a control
// message, at once; the framework's coalesced control send never runs for this panel.
//
// Seventeen knobs name their values; five text buttons show the program, Reverb Time, Pre
// Delay, Delay Time and audio format and open their menus. The menu-driven parameters are
// kept attached by hidden sliders, so automation or a restored state of them reaches the
// blocks and the buttons too, and every choice made in a menu is set on the host parameters
// (inside a gesture), so a reloaded project sends the same bytes.
//
// After "server connected" both blocks are marked dirty again, so a device that missed a
// send while the link was down gets the whole state.
//
// Everything runs on the message thread.
class BRIC_M7 : public EquipComp,
                private juce::ActionListener
{
public:
    static constexpr int blockTimerId = 10;
    static constexpr int blockPeriodMs = 1500;

    BRIC_M7 (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params);
    ~BRIC_M7() override;

    bool hasOwnPresets() const override { return true; }
    void resized() override;

    void timerCallback (int timerId) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    //==============================================================================
    // The steps that fill the blocks (see BricBlocks for the layout).

    // Wet Mix, Dry Mix and Audio Format into the system block, the knobs and the button.
    void syncSystemBlock();

    // The dump of the program in "Factory Preset" with every program value written over it;
    // the knobs and buttons follow.
    void syncProgramBlock();

    // Copies program `index`'s dump into the block and sets the program parameters and
    // Factory Preset from it (0 to 235; other indexes do nothing).
    void loadFactoryProgram (int index);

    //==============================================================================
    // The menus. Each opens asynchronously; its result goes to the matching handler, which
    // tests call directly as well.

    enum class TimeMenu { preDelay, reverbTime, delayTime };

    juce::PopupMenu buildProgramMenu() const;
    juce::PopupMenu buildTimeMenu (TimeMenu which) const;
    juce::PopupMenu buildAudioFormatMenu() const;

    void handleProgramMenuResult (int itemId);
    void handleTimeMenuResult (TimeMenu which, int itemId);
    void handleAudioFormatMenuResult (int itemId);

    //==============================================================================
    // For tests and tools.

    const BricBlocks& getBlocks() const noexcept { return blocks; }
    bool areButtonsConnected() const noexcept { return ! buttonsPending; }
    BricSliderContinuous& getKnob (int control) const;    // controls 1..17
    SliderDiscrete& getInputKnob() const noexcept { return *inputKnob; }
    juce::TextButton& getProgramButton() noexcept { return programButton; }
    juce::TextButton& getTimeButton (TimeMenu which) noexcept;
    juce::TextButton& getAudioFormatButton() noexcept { return audioFormatButton; }
    const juce::StringArray& getTimeItems (TimeMenu which) const noexcept;

private:
    void actionListenerCallback (const juce::String& message) override;

    juce::String controlName (int control) const { return bric::displayName (control); }
    int parameterValue (int control);
    void setParameter (int control, int value);
    void showTimeItem (TimeMenu which, int index);
    void showProgramText (int index);
    void showAudioFormat (int format);
    void sendBlock (const BricByteBlock& block);
    void showMenu (juce::PopupMenu menu, std::function<void (BRIC_M7&, int)> handler);

    static int controlOf (TimeMenu which) noexcept;
    static TimeMenu timeMenuOf (int control) noexcept;

    juce::LookAndFeel_V4 displayLook;   // draws the display buttons; outlives them
    BricBlocks blocks;
    bool buttonsPending = true;
    bool loadingProgram = false;

    std::unique_ptr<SliderDiscrete> inputKnob;
    std::array<std::unique_ptr<BricSliderContinuous>, bric::wetMix + 2> knobs;   // by control, 1..17
    juce::TextButton programButton, audioFormatButton, reverbTimeButton, preDelayButton, delayTimeButton;
    std::array<std::unique_ptr<BricParam>, 5> menuParams;   // controls 18..22

    juce::StringArray reverbTimeItems, preDelayItems, delayTimeItems;
    const juce::StringArray audioFormatNames { "Stereo", "Mono L", "Mono R" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BRIC_M7)
};
