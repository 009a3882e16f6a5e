#include "panels/framework/PanelSets.h"

// The first forty standard panels, by model ID. No panel of this set is built yet.
std::unique_ptr<EquipComp> createFirstSetPanel (const juce::String&, Session&, EquipPtr, const AudioParameter::ParameterList*,
                                  const PanelHeaderControls&)
{
    return nullptr;
}

bool hasFirstSetPanel (const juce::String&)
{
    return false;
}
