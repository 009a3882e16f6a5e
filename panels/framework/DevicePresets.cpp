/*
 * Looks up models and their presets by name in a presets tree; the two preset queries go through
 * findOrCreateEquipElement, so even a lookup adds an empty element for an unknown model.
 */
#include "panels/framework/DevicePresets.h"

namespace devicePresets
{
juce::XmlElement& findOrCreateEquipElement (juce::XmlElement& equipment, const juce::String& modelId)
{
    // A missing attribute reads as an empty string, so hasAttribute keeps a nameless child from
    // matching an empty model ID.
    for (auto* child : equipment.getChildIterator())
        if (child->hasAttribute ("name") && child->getStringAttribute ("name") == modelId)
            return *child;

    auto* created = equipment.createNewChildElement ("Equip");
    created->setAttribute ("name", modelId);
    return *created;
}

juce::XmlElement* findPresetElement (juce::XmlElement& equipment, const juce::String& modelId,
                                     const juce::String& presetName)
{
    for (auto* preset : findOrCreateEquipElement (equipment, modelId).getChildIterator())
        if (preset->hasAttribute ("name") && preset->getStringAttribute ("name") == presetName)
            return preset;

    return nullptr;
}

juce::StringArray getPresetNames (juce::XmlElement& equipment, const juce::String& modelId)
{
    juce::StringArray names;

    // A preset without a name adds an empty string.
    for (auto* preset : findOrCreateEquipElement (equipment, modelId).getChildIterator())
        names.add (preset->getStringAttribute ("name"));

    return names;
}
} // namespace devicePresets
