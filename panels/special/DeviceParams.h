#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Reading and setting one of a device's own parameters by its display name
// ("BRIC_M7_1: Size"): the parameter ID is the name with every blank replaced by "_".
// The panels that drive their devices with byte messages keep their parameters in step
// through these. A name the parameter state does not hold is logged and reads as 0 or
// sets nothing; it never reaches a null parameter. [message thread]

// The parameter of a display name, or null (logged) when the state holds none.
juce::RangedAudioParameter* findDeviceParam (juce::AudioProcessorValueTreeState& state,
                                             const juce::String& displayName);

// The parameter's current value in its own range, snapped to a legal value and truncated
// to an integer; 0 for a name that does not resolve.
int getDeviceParamValue (juce::AudioProcessorValueTreeState& state, const juce::String& displayName);

// Sets the parameter to the value, snapped into its range, inside a change gesture that
// tells the host and every listener, so that the host records the value and saves it with
// the project. An unchanged value is left alone. False when the name does not resolve.
bool setDeviceParamValue (juce::AudioProcessorValueTreeState& state, const juce::String& displayName, int value);
