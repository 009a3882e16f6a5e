#pragma once

#include "panels/framework/PanelCatalogue.h"

// The three sets of panel classes the catalogue asks, each for the models it builds. Each takes the
// model ID and the panel's constructor arguments and returns the new panel, or null for a model
// it does not build. A panel constructor that fails throws; the catalogue catches it.
//
//   createFirstSetPanel   panels/standard/FirstSetPanels.cpp   the first forty standard panels
//   createSecondSetPanel  panels/standard/SecondSetPanels.cpp  the thirty-eight further ones
//   createSpecialPanel    panels/special/SpecialPanels.cpp     the six with their own traffic
//
// hasFirstSetPanel and its siblings say whether the set has a class for a model, without building.
std::unique_ptr<EquipComp> createFirstSetPanel (const juce::String& modelId, Session& session, EquipPtr equip,
                                                const AudioParameter::ParameterList* params,
                                                const PanelHeaderControls& header);
std::unique_ptr<EquipComp> createSecondSetPanel (const juce::String& modelId, Session& session, EquipPtr equip,
                                                 const AudioParameter::ParameterList* params,
                                                 const PanelHeaderControls& header);
std::unique_ptr<EquipComp> createSpecialPanel (const juce::String& modelId, Session& session, EquipPtr equip,
                                               const AudioParameter::ParameterList* params,
                                               const PanelHeaderControls& header);

bool hasFirstSetPanel (const juce::String& modelId);
bool hasSecondSetPanel (const juce::String& modelId);
bool hasSpecialPanel (const juce::String& modelId);

// How each set lists its classes: a table of rows, one per model ID, each with the function that
// builds the model's panel.
namespace panels
{
using PanelMaker = std::unique_ptr<EquipComp> (*) (Session&, EquipPtr, const AudioParameter::ParameterList*,
                                                   const PanelHeaderControls&);

struct PanelRow
{
    const char* modelId;
    PanelMaker make;
};

// The maker of a panel class whose constructor takes the session, the record and the list.
template <typename Panel>
std::unique_ptr<EquipComp> makePanel (Session& session, EquipPtr equip, const AudioParameter::ParameterList* params,
                                      const PanelHeaderControls&)
{
    return std::make_unique<Panel> (session, std::move (equip), params);
}

// The set's row of the model, or null.
template <size_t size>
const PanelRow* findPanelRow (const PanelRow (&rows)[size], const juce::String& modelId)
{
    for (const auto& row : rows)
        if (modelId == row.modelId)
            return &row;

    return nullptr;
}

// The model's panel built by its row of the set, or null when the set has no row for it.
template <size_t size>
std::unique_ptr<EquipComp> createFromRows (const PanelRow (&rows)[size], const juce::String& modelId, Session& session,
                                           EquipPtr equip, const AudioParameter::ParameterList* params,
                                           const PanelHeaderControls& header)
{
    if (const auto* row = findPanelRow (rows, modelId))
        return row->make (session, std::move (equip), params, header);

    return nullptr;
}
} // namespace panels

// The row of a class named as its model ID.
#define TESSIVOX_PANEL_ROW(ModelId) panels::PanelRow { #ModelId, &panels::makePanel<ModelId> }
