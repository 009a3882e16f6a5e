/*
 * Maps a model ID to the code that builds its panel. The check and the creation search one table,
 * so a model that hasSpecialPanel reports is one that createSpecialPanel can find.
 */
#include "panels/framework/PanelSets.h"

#include "panels/special/BM_LIM2.h"
#include "panels/special/BRIC_M7.h"
#include "panels/special/RND_SUM.h"
#include "panels/special/SSL_BUSPLUS.h"
#include "panels/special/TC_M5000.h"
#include "panels/special/TELE_M15.h"

namespace
{
// RND_SUM takes the header controls as a fourth constructor argument, so its table row names this
// maker instead of using the row macro.
std::unique_ptr<EquipComp> makeSum (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params,
                                    const PanelHeaderControls& header)
{
    return std::make_unique<RND_SUM> (session, std::move (equip), params, header);
}

// The panels with their own control traffic, by model ID.
const panels::PanelRow specialSet[] {
    TESSIVOX_PANEL_ROW (BRIC_M7),
    TESSIVOX_PANEL_ROW (TC_M5000),
    TESSIVOX_PANEL_ROW (TELE_M15),
    { "RND_SUM", &makeSum },
    TESSIVOX_PANEL_ROW (SSL_BUSPLUS),
    TESSIVOX_PANEL_ROW (BM_LIM2),
};
} // namespace

std::unique_ptr<EquipComp> createSpecialPanel (const juce::String& modelId, Session& session, EquipPtr equip,
                                               const AudioParameter::ParameterList* params,
                                               const PanelHeaderControls& header)
{
    return panels::createFromRows (specialSet, modelId, session, std::move (equip), params, header);
}

bool hasSpecialPanel (const juce::String& modelId)
{
    return panels::findPanelRow (specialSet, modelId) != nullptr;
}
