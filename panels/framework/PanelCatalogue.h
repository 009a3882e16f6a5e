#pragma once

#include "panels/framework/EquipComp.h"

#include <memory>

// The catalogue turns a studio device into the panel that pictures it: it matches the device's
// model ID exactly (same characters, same case, same length) against its 94 model IDs and builds
// that model's panel class with the Session, the device's record and the instance's parameter
// list. Ten models show only their device's picture and are built here; the others come from the
// panel sets (PanelSets.h).
//
// A model ID outside the table, an empty record, or a panel whose construction fails (a device
// whose parameter list is shorter than its panel needs) gives no panel; a failure is logged once
// and never leaves the catalogue. [message thread]

// The slot header's own lists that a panel may take over (the summing mixer's panel uses both).
struct PanelHeaderControls
{
    juce::ComboBox* linkMode = nullptr;   // "Link L/R:"
    juce::ComboBox* midSide = nullptr;    // "Mid/Side:"
};

// A new panel for the device, owned by the caller; null when there is none.
std::unique_ptr<EquipComp> createEquipComp (Session& session, EquipPtr equip, const PanelHeaderControls& header = {});

namespace panels
{
// The 94 model IDs of the catalogue, in its fixed order.
const juce::StringArray& getModelIds();

// True for one of the 94 model IDs (exact match).
bool isCatalogueModel (const juce::String& modelId);

// The models whose panels show only the device's picture, with that picture's name.
struct BackgroundOnlyModel
{
    const char* modelId;
    const char* background;
};
const std::vector<BackgroundOnlyModel>& getBackgroundOnlyModels();

// The model IDs no panel set builds yet (they give no panel).
juce::StringArray getModelsWithoutPanel();

// True when a panel class exists for the model (the background-only ones included).
bool hasPanelClass (const juce::String& modelId);
} // namespace panels
