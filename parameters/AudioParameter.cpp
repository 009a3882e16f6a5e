/*
 * Turns the device tables into registered parameters and indexes them by device instance. The
 * constructor walks the tables once, has makeParameter build a parameter for each row, gives it to
 * the processor's state and keeps the returned pointer. Later lookups only read the two
 * containers, which is why they need no lock.
 */
#include "parameters/AudioParameter.h"

#include "parameters/DeviceTables.h"

namespace
{
using tessivox::parameters::ControlKind;
using tessivox::parameters::DeviceParamRow;

// Builds the display name from prefix and control name, then derives the ID from it: "AD_HAM2_1:
// Low Gain L" becomes "AD_HAM2_1:_Low_Gain_L". Renaming a row therefore changes its ID too.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const DeviceParamRow& row)
{
    const juce::String displayName = juce::String (row.namePrefix) + ": " + row.controlName;
    const juce::ParameterID id { AudioParameter::parameterIdFor (displayName),
                                 AudioParameter::parameterVersionHint };

    // Tables store limits as floats, so integer rows are rounded, 11.0f to 11. The row's step is
    // not used here.
    if (row.kind == ControlKind::Int)
        return std::make_unique<juce::AudioParameterInt> (id, displayName,
                                                          juce::roundToInt (row.minimum),
                                                          juce::roundToInt (row.maximum),
                                                          juce::roundToInt (row.defaultValue));

    // Float rows use a grid of 0.01, the same range AudioParameterFloat builds from min/max.
    return std::make_unique<juce::AudioParameterFloat> (id, displayName,
                                                        juce::NormalisableRange<float> { row.minimum, row.maximum, row.step },
                                                        row.defaultValue);
}

// Devices of these models have no rows and would never enter the index, so they are listed by
// model id instead.
const char* const knownParamlessModels[] = { "AA_GAL", "AA_LOOP", "AA_ORION", "DOL_A361", "EU_LOOP",
                                             "FR_LOOP", "LYNX_LOOP", "MY_ADDA", "PAC_MICRO", "WAVES_L2" };
} // namespace

AudioParameter::AudioParameter (juce::AudioProcessorValueTreeState& state)
{
    for (const auto& table : tessivox::parameters::allDeviceTables())
    {
        for (const auto& row : table)
        {
            // The first row of an instance creates its list; later rows append, so row order
            // becomes control number.
            auto& list = deviceParams[row.instanceId];
            auto* registered = state.createAndAddParameter (makeParameter (row));

            // Only a duplicate ID (or a state that already has its tree) is refused; the tables
            // hold distinct names, so this would mean the processor was set up wrongly.
            jassert (registered != nullptr);
            // The state has taken ownership by now; this is a non-owning pointer.
            list.push_back (registered);
        }
    }

    for (const auto* model : knownParamlessModels)
        paramlessModels.insert (model);
}

const AudioParameter::ParameterList& AudioParameter::getDeviceParams (const juce::String& instanceId) const noexcept
{
    // A static list lets the function return a reference even for an unknown id.
    static const ParameterList none;

    const auto it = deviceParams.find (instanceId);
    return it != deviceParams.end() ? it->second : none;
}

// The two ids go to different containers: the instance id to the parameter index, the model id to
// the parameterless set. Either match is enough.
bool AudioParameter::isKnownDevice (const juce::String& instanceId, const juce::String& modelId) const
{
    return deviceParams.find (instanceId) != deviceParams.end()
        || paramlessModels.find (modelId) != paramlessModels.end();
}

// Trailing blanks count as well: a name ending in "Wet Mix" and four blanks gets four closing
// underscores. Names that differ only in blank against underscore would collide.
juce::String AudioParameter::parameterIdFor (const juce::String& displayName)
{
    return displayName.replaceCharacter (' ', '_');
}
