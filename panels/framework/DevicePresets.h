#pragma once

#include <juce_core/juce_core.h>

// Device presets inside a presets tree: "Equipment" > "Equip" (name = model ID) > "Preset"
// (name = preset name) > "PARAM" entries. Names compare exactly. These work on the elements they
// are given; the caller holds the PresetStore's lock and writes the file. [message thread]
namespace devicePresets
{
// The first child of `equipment` (any tag) named after the model; appended as a new empty
// "Equip" when there is none.
juce::XmlElement& findOrCreateEquipElement (juce::XmlElement& equipment, const juce::String& modelId);

// The model's first child (any tag) whose "name" is present and equals `presetName`, or null.
juce::XmlElement* findPresetElement (juce::XmlElement& equipment, const juce::String& modelId,
                                     const juce::String& presetName);

// The "name" of each of the model's presets in document order (duplicates kept).
juce::StringArray getPresetNames (juce::XmlElement& equipment, const juce::String& modelId);
} // namespace devicePresets
