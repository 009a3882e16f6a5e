#include "panels/framework/PanelSets.h"

// The thirty-eight further standard panels, by model ID. No panel of this set is built yet.
std::unique_ptr<EquipComp> createSecondSetPanel (const juce::String&, Session&, EquipPtr, const AudioParameter::ParameterList*,
                                  const PanelHeaderControls&)
{
    return nullptr;
}

bool hasSecondSetPanel (const juce::String&)
{
    return false;
}
