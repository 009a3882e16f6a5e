#pragma once

#include "panels/framework/EquipComp.h"
#include "panels/framework/Lamps.h"
#include "panels/special/TeleM15Rules.h"

#include <memory>

// The panel of the TELE_M15 tape machine's transport: Wind, Rec/Play and Stop in one radio
// group, two counters and a countdown driven by the two values the studio reports (seconds
// before the head, seconds of the reel), the automatic wind-stop and auto-rewind rules
// (TeleM15Rules.h), and two reels that turn while Rec/Play is on. Every transport change goes
// to the studio through the framework's coalesced control send. Building the panel always
// leaves the transport at Stop.
//
// Everything runs on the message thread.
class TELE_M15 : public EquipComp
{
public:
    static constexpr int reelTimerId = 2;
    static constexpr int reelTimerPeriodMs = 45;
    static constexpr int transportRadioGroup = 1503;

    TELE_M15 (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params);
    ~TELE_M15() override;

    void resized() override;
    void refreshMeters() override;
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button* button) override;

    // The counter typeface: the embedded seven-segment font, or the default one.
    static juce::Font counterFont();

    //==============================================================================
    // For tests and tools.
    SwitchCustom& getWind() noexcept    { return *wind; }
    SwitchCustom& getRecPlay() noexcept { return *recPlay; }
    SwitchCustom& getStop() noexcept    { return *stop; }
    const juce::Label& getUpperCounter() const noexcept { return upperCounter; }
    const juce::Label& getLowerCounter() const noexcept { return lowerCounter; }
    const juce::Label& getCountdown() const noexcept    { return countdown; }
    const Indicator& getReel (int index) const noexcept { return index == 0 ? *reel1 : *reel2; }
    float getReelPosition (int index) const noexcept    { return index == 0 ? positionA : positionB; }

private:
    juce::Label upperCounter, lowerCounter, countdown;
    std::unique_ptr<SwitchCustom> wind, recPlay, stop;
    std::unique_ptr<Indicator> reel1, reel2;
    float positionA = 0.0f, positionB = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TELE_M15)
};
