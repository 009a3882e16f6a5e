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
