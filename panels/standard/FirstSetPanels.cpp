/*
 * Maps a model ID to the code that builds its panel, through one constant array of rows. Both
 * functions search that same array, so the test for a model and the creation of its panel work
 * from one list. A new model needs a row here and a class declared in the included model header.
 */
#include "panels/framework/PanelSets.h"
#include "panels/standard/FirstSetModels.h"

namespace
{
#define ROW TESSIVOX_PANEL_ROW

const panels::PanelRow firstSet[] = {
    ROW (SSL_GCOMP), ROW (SM_C2), ROW (LG_AR1), ROW (API_5500), ROW (BB_HG2), ROW (EL_DIST), ROW (MA_VAMU),
    ROW (PU_EQP1A), ROW (UA_1176), ROW (UA_LA2A), ROW (WA_EQPWA), ROW (LTL_SB), ROW (SSL_FUSION),
    ROW (NEVE_33609N), ROW (HD_BG2), ROW (CH_KOMP), ROW (DA_FET3), ROW (DA_COMP2), ROW (IA_LH95),
    ROW (ALT_1567A), ROW (ALT_RS124), ROW (CHAND_LTD2), ROW (NEVE_1057), ROW (NEVE_1058), ROW (NEVE_1064),
    ROW (NEVE_2057), ROW (PYE_LIM), ROW (TT_CL1B), ROW (STR_1660), ROW (SPL_VIT), ROW (DBX_165A),
    ROW (RND_MBP), ROW (MA_MAPA), ROW (PELTO_CON), ROW (MA_VAMSTR), ROW (ETEC_DK), ROW (MAAG_K),
    ROW (DANG_BAX), ROW (PELTO_TRANS), ROW (GT_GLORY),
};

#undef ROW

// This checks the number of rows only: adding or dropping one stops the build, but a model listed
// twice in place of another still passes.
static_assert (std::size (firstSet) == 40, "the first set holds forty models");
} // namespace

// The first forty standard panels, by model ID. A panel whose parameter list is too short throws
// before it builds a widget; the catalogue catches it.
std::unique_ptr<EquipComp> createFirstSetPanel (const juce::String& modelId, Session& session, EquipPtr equip,
                                                const AudioParameter::ParameterList* params,
                                                const PanelHeaderControls& header)
{
    return panels::createFromRows (firstSet, modelId, session, std::move (equip), params, header);
}

bool hasFirstSetPanel (const juce::String& modelId)
{
    return panels::findPanelRow (firstSet, modelId) != nullptr;
}
