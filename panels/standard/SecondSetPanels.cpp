/*
 * Maps model IDs to the panels of the second set through one constant table. Creating a panel and
 * asking whether one exists both search that table, so the two answers rest on the same list.
 */
#include "panels/framework/PanelSets.h"
#include "panels/standard/SecondSetModels.h"

namespace
{
#define ROW TESSIVOX_PANEL_ROW

const panels::PanelRow secondSet[] = {
    ROW (OVER_3706), ROW (ELY_ALPHA), ROW (RND_MBC), ROW (GYRAF_G24), ROW (FR_315), ROW (FA_TMEQ), ROW (TC_CV),
    ROW (CS_HEDD), ROW (MA_VAMU_V9), ROW (AV_VT737SP), ROW (AD_HAM2), ROW (EAR_825Q), ROW (GR_MAQ2NV), ROW (IC_EE),
    ROW (MAS_MEA2), ROW (MAS_MLA2), ROW (RND_MBT), ROW (ELY_XFILT), ROW (TEG_CREME), ROW (TEG_MAG2), ROW (RND_NEWT),
    ROW (HA_ZULU), ROW (RND_5254), ROW (PDL1), ROW (MA_ELOPP), ROW (AS_BCOMP), ROW (AS_XL305R), ROW (RND_542),
    ROW (WESA_NG), ROW (ELY_XMAX), ROW (UA_2_1176), ROW (AS_ECOMP), ROW (RND_OPFET), ROW (LOOP_SA), ROW (API_2500P),
    ROW (CHAND_CB), ROW (WA_T805), ROW (BIN_603M),
};

#undef ROW

// Stops the build when a row is dropped or added by accident. A new model needs its row and a
// higher number here.
static_assert (std::size (secondSet) == 38, "the second set holds thirty-eight models");
} // namespace

// The thirty-eight further standard panels, by model ID. A panel whose parameter list is too
// short throws before it builds a widget; the catalogue catches it.
std::unique_ptr<EquipComp> createSecondSetPanel (const juce::String& modelId, Session& session, EquipPtr equip,
                                                 const AudioParameter::ParameterList* params,
                                                 const PanelHeaderControls& header)
{
    // The device record is moved on, so the caller's pointer is given up with this call.
    return panels::createFromRows (secondSet, modelId, session, std::move (equip), params, header);
}

bool hasSecondSetPanel (const juce::String& modelId)
{
    // Looks the row up without building a panel, so no session or parameter list is needed.
    return panels::findPanelRow (secondSet, modelId) != nullptr;
}
