#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/Equip.h"
#include "parameters/AudioParameter.h"

#include <memory>
#include <optional>
#include <unordered_set>

class Session;

// The bridge from one device's parameters to the studio. It listens to every parameter of the
// device instance and, 100 ms after the first change of a burst, sends each changed control
// once as SET_CONTROL (device id, control number, the parameter's own value); a whole state (a
// device preset, a chain preset, a restored slot, or every current value) goes as one CONTROLS
// message instead. The control number is the parameter's position in the instance's list.
//
// A base of every device panel (EquipComp): one per open panel. Timer id 0 is the send timer;
// ids 1 and up are free for the panels.
class ControlMgr : public juce::MultiTimer,
                   public juce::AudioProcessorValueTreeState::Listener
{
public:
    using ParameterList = AudioParameter::ParameterList;

    static constexpr int sendTimerId = 0;
    static constexpr int sendDelayMs = 100;

    // Finds the instance's parameters and listens to each. [message thread]
    ControlMgr (Session& session, EquipPtr equip);

    // Stops listening and drops changes not yet sent. [message thread]
    ~ControlMgr() override;

    // Id 0 sends the pending changes; other ids do nothing here. [message thread]
    void timerCallback (int timerId) override;

    // Sets every control of a saved state (the "PARAM" children of `state`, in document order,
    // whatever their tag) and sends them as one CONTROLS message; null re-sends every control's
    // current value. An entry whose id is out of range or unreadable, or whose value is not a
    // finite number, is skipped and logged. Changes not yet sent are dropped. [message thread]
    virtual void applyState (const juce::XmlElement* state);

    // Appends one "PARAM" child (id, name, value) per parameter to `parent`. [message thread]
    virtual void saveState (juce::XmlElement& parent) const;

    // Notes the changed control. [any thread: widgets, host automation, state restore]
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The value the studio gets for a normalised value: clamped to 0..1, converted through the
    // parameter's range (with its skew) and snapped to a legal value.
    static float toDeviceValue (const juce::RangedAudioParameter& parameter, float normalised) noexcept;

    // The leading decimal integer of an "id" text (as C's atol, saturated to 64 bits); empty
    // when the text holds no digits after optional blanks and sign.
    static std::optional<juce::int64> parseControlId (const juce::String& text) noexcept;

    Session& getSession() const noexcept { return session; }
    const EquipPtr& getEquip() const noexcept { return equip; }
    const ParameterList& getParams() const noexcept { return *params; }
    int getNumControls() const noexcept { return (int) params->size(); }

    // Controls changed and not yet sent (for tests and tools). [any thread]
    int getNumPending() const;

private:
    class ListeningPause;

    void addListeners();
    void removeListeners();
    void dropPending();

    Session& session;
    const EquipPtr equip;
    std::unordered_set<int> pending;     // under lock
    const ParameterList* const params;   // owned by the parameter index; fixed for life
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE (ControlMgr)
};
