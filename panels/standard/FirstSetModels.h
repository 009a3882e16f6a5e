#pragma once

#include "panels/standard/PanelEngine.h"

class LED;

// The first forty standard device panels, one class per model ID. Each hands the engine its
// model's table (in <MODEL_ID>.cpp); the few with rules of their own add them here.
//
// Every constructor takes the Session, the device's record and the device instance's parameter
// list, and throws std::out_of_range when the list is too short for the model's table. LG_AR1 and
// CH_KOMP have no parameters at all: handed their empty lists, they show their front, meters and
// buttons with every control unbound and inactive. [message thread]

TESSIVOX_STANDARD_PANEL (NEVE_33609N)
TESSIVOX_STANDARD_PANEL (UA_1176)
TESSIVOX_STANDARD_PANEL (EL_DIST)
TESSIVOX_STANDARD_PANEL (MA_VAMU)
TESSIVOX_STANDARD_PANEL (API_5500)
TESSIVOX_STANDARD_PANEL (BB_HG2)
TESSIVOX_STANDARD_PANEL (PU_EQP1A)
TESSIVOX_STANDARD_PANEL (WA_EQPWA)
TESSIVOX_STANDARD_PANEL (SSL_GCOMP)
TESSIVOX_STANDARD_PANEL (SM_C2)
TESSIVOX_STANDARD_PANEL (LG_AR1)
TESSIVOX_STANDARD_PANEL (DBX_165A)
TESSIVOX_STANDARD_PANEL (UA_LA2A)
TESSIVOX_STANDARD_PANEL (SSL_FUSION)
TESSIVOX_STANDARD_PANEL (HD_BG2)
TESSIVOX_STANDARD_PANEL (CHAND_LTD2)
TESSIVOX_STANDARD_PANEL (CH_KOMP)
TESSIVOX_STANDARD_PANEL (DA_FET3)
TESSIVOX_STANDARD_PANEL (DA_COMP2)
TESSIVOX_STANDARD_PANEL (IA_LH95)
TESSIVOX_STANDARD_PANEL (NEVE_1057)
TESSIVOX_STANDARD_PANEL (NEVE_1058)
TESSIVOX_STANDARD_PANEL (NEVE_1064)
TESSIVOX_STANDARD_PANEL (NEVE_2057)
TESSIVOX_STANDARD_PANEL (ALT_1567A)
TESSIVOX_STANDARD_PANEL (ALT_RS124)
TESSIVOX_STANDARD_PANEL (PYE_LIM)
TESSIVOX_STANDARD_PANEL (TT_CL1B)
TESSIVOX_STANDARD_PANEL (STR_1660)
TESSIVOX_STANDARD_PANEL (SPL_VIT)
TESSIVOX_STANDARD_PANEL (MA_VAMSTR)
TESSIVOX_STANDARD_PANEL (PELTO_CON)
TESSIVOX_STANDARD_PANEL (RND_MBP)
TESSIVOX_STANDARD_PANEL (ETEC_DK)
TESSIVOX_STANDARD_PANEL (DANG_BAX)
TESSIVOX_STANDARD_PANEL (PELTO_TRANS)
TESSIVOX_STANDARD_PANEL (GT_GLORY)

// A stereo four-band equaliser. Each Boost/Cut switch has a boost lamp (lit at position 2) and a
// cut lamp (lit at position 0); the lamps follow every change of the switches, from the mouse,
// the host, a preset or the left/right link.
class MA_MAPA : public StandardPanel
{
public:
    MA_MAPA (Session& session, EquipPtr equip, const ParameterList* params);
    ~MA_MAPA() override;

    void sliderValueChanged (juce::Slider* slider) override;

private:
    struct BandLamps
    {
        juce::Slider* boostCut;
        LED* boost;
        LED* cut;
    };

    void updateBandLamps();

    std::vector<BandLamps> bandLamps;
};

// A tone and saturation unit. Three Mojo lamps spell the Mojo Type while Mojo In/Out is on and
// are dark while it is off.
class LTL_SB : public StandardPanel
{
public:
    LTL_SB (Session& session, EquipPtr equip, const ParameterList* params);
    ~LTL_SB() override;

    void refreshMeters() override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

private:
    void showMojoType (int type);
    void showMojoLamps();
};

// A compressor with equaliser sections: lamps that follow nine switches (from its table) and five
// coloured meter dots that show their full colours until the first meter refresh.
class MAAG_K : public StandardPanel
{
public:
    MAAG_K (Session& session, EquipPtr equip, const ParameterList* params);
};
