#include "panels/framework/PanelSets.h"

#include "panels/special/BM_LIM2.h"
#include "panels/special/BRIC_M7.h"
#include "panels/special/RND_SUM.h"
#include "panels/special/SSL_BUSPLUS.h"
#include "panels/special/TC_M5000.h"
#include "panels/special/TELE_M15.h"

namespace
{
using Maker = std::unique_ptr<EquipComp> (*) (Session&, EquipPtr, const AudioParameter::ParameterList*,
                                              const PanelHeaderControls&);

template <typename Panel>
std::unique_ptr<EquipComp> make (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params,
                                 const PanelHeaderControls&)
{
    return std::make_unique<Panel> (session, std::move (equip), params);
}

std::unique_ptr<EquipComp> makeSum (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params,
                                    const PanelHeaderControls& header)
{
    return std::make_unique<RND_SUM> (session, std::move (equip), params, header);
}

struct Row
{
    const char* modelId;
    Maker maker;
};

// The panels with their own control traffic, by model ID.
const Row rows[]
{
    { "BRIC_M7", &make<BRIC_M7> },
    { "TC_M5000", &make<TC_M5000> },
    { "TELE_M15", &make<TELE_M15> },
    { "RND_SUM", &makeSum },
    { "SSL_BUSPLUS", &make<SSL_BUSPLUS> },
    { "BM_LIM2", &make<BM_LIM2> },
};

const Row* find (const juce::String& modelId)
{
    for (const auto& row : rows)
        if (modelId == row.modelId)
            return &row;

    return nullptr;
}
} // namespace

std::unique_ptr<EquipComp> createSpecialPanel (const juce::String& modelId, Session& session, EquipPtr equip,
                                               const AudioParameter::ParameterList* params,
                                               const PanelHeaderControls& header)
{
    if (const auto* row = find (modelId))
        return row->maker (session, std::move (equip), params, header);

    return nullptr;
}

bool hasSpecialPanel (const juce::String& modelId)
{
    return find (modelId) != nullptr;
}
