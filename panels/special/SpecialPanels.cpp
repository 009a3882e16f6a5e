#include "panels/framework/PanelSets.h"

// The six panels with their own control traffic, by model ID. None is built yet.
std::unique_ptr<EquipComp> createSpecialPanel (const juce::String&, Session&, EquipPtr, const AudioParameter::ParameterList*,
                                               const PanelHeaderControls&)
{
    return nullptr;
}

bool hasSpecialPanel (const juce::String&)
{
    return false;
}
