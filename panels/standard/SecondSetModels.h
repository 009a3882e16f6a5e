#pragma once

#include "panels/standard/PanelEngine.h"

#include <array>
#include <memory>

class LED;
class Indicator;
class FillLEDIndicator;

// The thirty-eight further standard device panels, one class per model ID. Each hands the engine
// its model's table (in <MODEL_ID>.cpp); the models whose devices have rules of their own add
// them here.
//
// Every constructor takes the Session, the device's record and the device instance's parameter
// list, and throws std::out_of_range when the list is too short for the model's table.
// [message thread]

TESSIVOX_STANDARD_PANEL (OVER_3706)
TESSIVOX_STANDARD_PANEL (CS_HEDD)
TESSIVOX_STANDARD_PANEL (IC_EE)
TESSIVOX_STANDARD_PANEL (ELY_ALPHA)
TESSIVOX_STANDARD_PANEL (TC_CV)
TESSIVOX_STANDARD_PANEL (GYRAF_G24)
TESSIVOX_STANDARD_PANEL (FR_315)
TESSIVOX_STANDARD_PANEL (FA_TMEQ)
TESSIVOX_STANDARD_PANEL (MA_VAMU_V9)
TESSIVOX_STANDARD_PANEL (AV_VT737SP)
TESSIVOX_STANDARD_PANEL (AD_HAM2)
TESSIVOX_STANDARD_PANEL (EAR_825Q)
TESSIVOX_STANDARD_PANEL (MAS_MEA2)
TESSIVOX_STANDARD_PANEL (MAS_MLA2)
TESSIVOX_STANDARD_PANEL (ELY_XFILT)
TESSIVOX_STANDARD_PANEL (TEG_CREME)
TESSIVOX_STANDARD_PANEL (TEG_MAG2)
TESSIVOX_STANDARD_PANEL (HA_ZULU)
TESSIVOX_STANDARD_PANEL (MA_ELOPP)
TESSIVOX_STANDARD_PANEL (AS_BCOMP)
TESSIVOX_STANDARD_PANEL (RND_542)
TESSIVOX_STANDARD_PANEL (ELY_XMAX)
TESSIVOX_STANDARD_PANEL (UA_2_1176)
TESSIVOX_STANDARD_PANEL (AS_ECOMP)
TESSIVOX_STANDARD_PANEL (LOOP_SA)
TESSIVOX_STANDARD_PANEL (API_2500P)
TESSIVOX_STANDARD_PANEL (CHAND_CB)
TESSIVOX_STANDARD_PANEL (WA_T805)
TESSIVOX_STANDARD_PANEL (BIN_603M)

// A stereo compressor. Silk can be used only while the Transformer is in: with Transformer off
// the Silk switch is disabled and a cover picture is drawn over it. The rule follows the
// Transformer parameter however it changes (click, automation, preset, restored state).
class RND_MBC : public StandardPanel
{
public:
    RND_MBC (Session& session, EquipPtr equip, const ParameterList* params);
    ~RND_MBC() override;

    void buttonClicked (juce::Button* button) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    juce::Image silkCover;
};

// A two-channel four-band equaliser. Each band's shape light shows only while the band is
// enabled (an all-off picture stands in its place otherwise) and is stepped by its push button,
// which does nothing while the band is off.
class GR_MAQ2NV : public StandardPanel
{
public:
    GR_MAQ2NV (Session& session, EquipPtr equip, const ParameterList* params);
    ~GR_MAQ2NV() override;

    void buttonClicked (juce::Button* button) override;
    void paintOverChildren (juce::Graphics& g) override;

    // Each band's shape light is visible exactly while its enable switch is on.
    void updateLights();

private:
    juce::Image allOffTwoStage, allOffThreeStage;
};

// A processing strip: two colour lamps and two brightness lamps read from the device, and two
// sixteen-step lamp ladders. "Ratio In" has two switches bound to the one parameter.
class RND_MBT : public StandardPanel
{
public:
    RND_MBT (Session& session, EquipPtr equip, const ParameterList* params);

    void refreshMeters() override;
};

// A channel strip. Its Phase switch is shown off and disabled; a red push button only changes
// its own look.
class RND_NEWT : public StandardPanel
{
public:
    RND_NEWT (Session& session, EquipPtr equip, const ParameterList* params);
};

// A two-channel compressor with two inert, disabled push buttons and tooltips of its own.
class RND_5254 : public StandardPanel
{
public:
    RND_5254 (Session& session, EquipPtr equip, const ParameterList* params);
};

// A pedalboard: footswitches switch the pedals' lamps, a side selector shows one of the two DB
// sides at a time, and two tempo boxes carry "BPM" labels.
class PDL1 : public StandardPanel
{
public:
    PDL1 (Session& session, EquipPtr equip, const ParameterList* params);
    ~PDL1() override;

    void buttonClicked (juce::Button* button) override;

    // Shows DB Left while the side selector is off, DB Right while it is on.
    void showDbSide();

private:
    juce::Button& sideSelector() const;

    std::array<std::unique_ptr<juce::Label>, 2> bpmLabels;
};

// A two-channel processor whose level lamps glow over dimmed bulbs, never darker than a floor
// once the device has reported.
class AS_XL305R : public StandardPanel
{
public:
    AS_XL305R (Session& session, EquipPtr equip, const ParameterList* params);

    void refreshMeters() override;
};

// A two-channel compressor. Each channel's Iron setting decides which makeup knob shows and
// whether Iron Pad can be used; push buttons step Ratio and toggle Iron; three radio buttons
// choose the Channel Config, whose own widget is never shown.
class WESA_NG : public StandardPanel
{
public:
    WESA_NG (Session& session, EquipPtr equip, const ParameterList* params);
    ~WESA_NG() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    // The Iron rule for both channels, then the Channel Config pictures.
    void updateChannelControls();

    // White-red Channel Config pictures while both channels' Iron is on, else white-green.
    void updateLampImages();

private:
    juce::Button& rowButton (int row) const;
};

// A dual-path compressor: two blocks of routing lamps follow X Over In and Flip; FET Grit
// disables the FET side-chain filter switch.
class RND_OPFET : public StandardPanel
{
public:
    RND_OPFET (Session& session, EquipPtr equip, const ParameterList* params);
    ~RND_OPFET() override;

    void buttonClicked (juce::Button* button) override;

    // The eight routing lamps from X Over In and Flip.
    void updateLights();

private:
    void applyGritRule();
};
