#pragma once

#include "panels/framework/EquipComp.h"
#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/special/RndSumChannels.h"

#include <array>
#include <memory>
#include <vector>

// The panel of the RND_SUM 16-channel summing mixer: a Level and a Pan knob per channel, the
// Silk switch, Texture and Stereo1. Its controls travel through the framework like those of
// every panel. Its own part: each channel is labelled with the name the source page gives it
// (read every 750 ms from the device record), and neighbouring channels that show the same
// name become a link pair of their Level knobs, their pans turned fully left and right, with
// the slot header's "Link L/R:" list shown so the user can choose how the pair follows. The
// header's "Mid/Side:" list is hidden.
//
// Building the panel takes the names and pairs as they are without touching the pans; the
// pans move only when a name really changes.
//
// Everything runs on the message thread.
class RND_SUM : public EquipComp
{
public:
    static constexpr int namesTimerId = 1;
    static constexpr int namesTimerPeriodMs = 750;
    static constexpr int numChannels = RndSumChannels::numChannels;

    RND_SUM (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params,
             const PanelHeaderControls& header);
    ~RND_SUM() override;

    void resized() override;
    void timerCallback (int timerId) override;

    // The control numbers of a channel's (1..16) knobs.
    static int levelControl (int channel) noexcept { return 4 * ((channel - 1) % 8) + (channel <= 8 ? 0 : 1); }
    static int panControl (int channel) noexcept   { return levelControl (channel) + 2; }

    //==============================================================================
    // For tests and tools.
    SliderContinuous& getLevelKnob (int channel) const { return *levelKnobs.at ((size_t) channel - 1); }
    SliderContinuous& getPanKnob (int channel) const   { return *panKnobs.at ((size_t) channel - 1); }
    juce::Label& getChannelLabel (int channel) const { return *channelLabels.at ((size_t) channel - 1); }
    std::vector<int> getPairedChannels() const;   // the left channel (1..16) of each pair

private:
    // Takes the device record's names; true when one changed.
    bool readNames();
    void pair (bool turnPans);

    juce::ComboBox* const linkCombo;
    juce::ComboBox* const midSideCombo;
    RndSumChannels channels;

    std::array<std::unique_ptr<SliderContinuous>, numChannels> levelKnobs, panKnobs;
    std::unique_ptr<SwitchDiscrete> silk;
    std::unique_ptr<SliderContinuous> texture, stereo1;
    std::array<std::unique_ptr<juce::Label>, numChannels> channelLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RND_SUM)
};
