#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <unordered_set>
#include <vector>

/**
    The index of every device parameter.

    Construction creates one host-automatable parameter per row of the device tables
    (parameters/DeviceTable<n>.cpp), in table order, registers each with the processor's
    AudioProcessorValueTreeState and files it under its device instance id. The position of a
    parameter inside its instance's list is that control's number on the wire; its position in
    the whole sequence is its index in the processor's parameter list.

    Nothing changes after construction, so every accessor may be called from any thread without
    a lock (the panels read it on the message thread, the Session on its "Session" thread).
    Lookups never insert: an unknown instance id yields a shared empty list.

    The parameters are owned by the processor; this class only keeps pointers to them, which stay
    valid for as long as the processor lives.
*/
class AudioParameter
{
public:
    using ParameterList = std::vector<juce::RangedAudioParameter*>;
    using DeviceParamMap = std::map<juce::String, ParameterList>;

    /** Version hint of every parameter ID: 8.1.12 packed as major << 16 | minor << 8 | patch. */
    static constexpr int parameterVersionHint = 0x8010C;

    /** Creates and registers every device parameter. Must run before `state` is given its
        ValueTree state. Keeps no reference to `state`.
        [thread that constructs the processor] */
    explicit AudioParameter (juce::AudioProcessorValueTreeState& state);

    /** The parameters of one device instance (e.g. "RND_MBP_3") in control-number order, or an
        empty list for an id that has none. Exact, case-sensitive match. The returned reference
        stays valid, and refers to the same list, for the life of this object.
        [any thread] */
    const ParameterList& getDeviceParams (const juce::String& instanceId) const noexcept;

    /** The whole index, instance id -> parameter list (105 entries). [any thread] */
    const DeviceParamMap& getDeviceParams() const noexcept { return deviceParams; }

    /** Models this client can serve although they have no parameters. [any thread] */
    const std::unordered_set<juce::String>& getParamlessModels() const noexcept { return paramlessModels; }

    /** True when this client can serve a studio device: its instance has parameters, or its
        model is one of the parameterless ones. [any thread] */
    bool isKnownDevice (const juce::String& instanceId, const juce::String& modelId) const;

    /** The parameter ID for a display name: every blank becomes "_", nothing else changes. */
    static juce::String parameterIdFor (const juce::String& displayName);

private:
    DeviceParamMap deviceParams;
    std::unordered_set<juce::String> paramlessModels;

    JUCE_DECLARE_NON_COPYABLE (AudioParameter)
};
