#pragma once

#include "panels/framework/EquipComp.h"
#include "panels/special/BmMeters.h"
#include "panels/special/BmPages.h"

#include <memory>

// The BM_LIM2 panel's own look: the toolkit's fourth-generation look with transparent text
// buttons (while off) and combo boxes, a dark popup menu, and the framework's flat tabs.
class BMLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BMLookAndFeel();

    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
};

// The panel of the BM_LIM2 stereo mastering limiter: ENGAGE and M/S, six meters of its own
// (input and output levels with peak hold and over lamps, gain reduction), and the COLOR,
// LIMITER and CLIPPER pages in a tabbed area. Its control traffic is the framework's alone.
//
// Everything runs on the message thread.
class BM_LIM2 : public EquipComp
{
public:
    BM_LIM2 (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params);
    ~BM_LIM2() override;

    void resized() override;
    void refreshMeters() override;

    //==============================================================================
    // For tests and tools.
    juce::Button& getEngage() noexcept { return *engage; }
    juce::Button& getMidSide() noexcept { return *midSide; }
    BMLevelMeter& getInputMeter (bool right) noexcept  { return right ? inputRight : inputLeft; }
    BMLevelMeter& getOutputMeter (bool right) noexcept { return right ? outputRight : outputLeft; }
    BMGainReductionMeter& getReductionMeter (bool right) noexcept { return right ? reductionRight : reductionLeft; }
    ColorTab& getColorTab() noexcept     { return *colorTab; }
    LimiterTab& getLimiterTab() noexcept { return *limiterTab; }
    ClipperTab& getClipperTab() noexcept { return *clipperTab; }
    juce::TabbedComponent& getTabs() noexcept { return tabs; }

private:
    // Declared first so that it outlives every component drawn with it.
    BMLookAndFeel lookAndFeel;

    std::unique_ptr<TextButtonCustom> engage, midSide;
    BMLevelMeter inputLeft { true }, inputRight { false };
    BMGainReductionMeter reductionLeft { true }, reductionRight { false };
    BMLevelMeter outputLeft { true }, outputRight { false };
    std::unique_ptr<ColorTab> colorTab;
    std::unique_ptr<LimiterTab> limiterTab;
    std::unique_ptr<ClipperTab> clipperTab;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::Label inLabel, outLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BM_LIM2)
};
