/*
 * Finds a device parameter by display name and converts between its normalised 0 to 1 value and an
 * integer in its own range. Reading and setting both start at findDeviceParam, so an unknown name
 * is logged once per call and goes no further.
 */
#include "panels/special/DeviceParams.h"

namespace
{
juce::String parameterIdOf (const juce::String& displayName)
{
    return displayName.replaceCharacter (' ', '_');
}

float legalNormalisedValue (const juce::RangedAudioParameter& parameter, int value)
{
    const auto& range = parameter.getNormalisableRange();
    // Snapping first also clamps: in a linear range of 0 to 90 with step 1, 120 becomes 90 and
    // gives 1.0.
    return range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (value)));
}
} // namespace

juce::RangedAudioParameter* findDeviceParam (juce::AudioProcessorValueTreeState& state,
                                             const juce::String& displayName)
{
    if (auto* parameter = state.getParameter (parameterIdOf (displayName)))
        return parameter;

    juce::Logger::writeToLog (" device parameter not found: " + displayName);
    return nullptr;
}

int getDeviceParamValue (juce::AudioProcessorValueTreeState& state, const juce::String& displayName)
{
    auto* parameter = findDeviceParam (state, displayName);

    if (parameter == nullptr)
        return 0;

    const auto& range = parameter->getNormalisableRange();
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    // Snapping must precede the cast: with step 1, a conversion that yields 44.9999 snaps to 45,
    // where truncation alone would give 44.
    return static_cast<int> (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
}

bool setDeviceParamValue (juce::AudioProcessorValueTreeState& state, const juce::String& displayName, int value)
{
    auto* parameter = findDeviceParam (state, displayName);

    if (parameter == nullptr)
        return false;

    const auto normalised = legalNormalisedValue (*parameter, value);

    if (parameter->getValue() != normalised)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    return true;
}
