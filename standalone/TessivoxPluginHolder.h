#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include "standalone/CallbackMaxSizeEnforcer.h"

#include <atomic>
#include <memory>

// Turns the processor into a running program: owns the one processor, the audio device manager
// that opens the output device, and the player that calls the processor from the device's audio
// callback. Restores and saves the processor's state and the device setup in app.settings,
// replaces the device input by silence while the input is muted, and opens the "Audio Output
// Devices" dialog.
class TessivoxPluginHolder : public juce::AudioIODeviceCallback,
                             private juce::Value::Listener
{
public:
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    // app.settings keys.
    static constexpr const char* filterStateKey = "filterState";
    static constexpr const char* audioSetupKey = "audioSetup";
    static constexpr const char* muteInputKey = "shouldMuteInput";

    // `settings` is not owned and may be null. A device manager may be handed in (tests bring
    // one with their own device types); otherwise the holder makes the toolkit's own.
    TessivoxPluginHolder (juce::PropertySet* settings, const juce::String& preferredDefaultDeviceName,
                          const juce::Array<PluginInOuts>& channelConfiguration,
                          std::unique_ptr<juce::AudioDeviceManager> deviceManager = nullptr);
    ~TessivoxPluginHolder() override;

    virtual void createPlugin();
    virtual void deletePlugin();

    void init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);
    void reloadAudioDeviceState (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);
    void saveAudioDeviceState();
    void savePluginState();
    void reloadPluginState();
    void startPlaying();
    void stopPlaying();

    // Opens the "Audio Output Devices" dialog (asynchronously; modal while it is shown). A second
    // call while it is open only brings it to the front.
    void showAudioSettingsDialog();
    juce::DialogWindow* getAudioSettingsDialog() const noexcept { return settingsDialog.getComponent(); }

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return *deviceManager; }
    juce::Value& getMuteInputValue() noexcept { return shouldMuteInput; }
    void setInputMuted (bool);
    bool isInputMuted() const noexcept { return muteInput.load(); }
    juce::AudioIODeviceCallback& getDeviceCallback() noexcept { return maxSizeEnforcer; }

    // The most output channels the dialog offers: the main output bus's default layout.
    int getMaximumOutputChannels() const;

    // [message thread, while no block runs]
    void audioDeviceAboutToStart (juce::AudioIODevice*) override;
    void audioDeviceStopped() override;

    // [audio thread]
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

private:
    class SettingsComponent;

    void valueChanged (juce::Value&) override;

    juce::PropertySet* settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    juce::AudioProcessorPlayer player;
    juce::Array<PluginInOuts> channelConfiguration;
    bool processorHasPotentialFeedbackLoop = true;
    std::atomic<bool> muteInput { true };
    juce::Value shouldMuteInput;
    juce::AudioBuffer<float> emptyBuffer;
    CallbackMaxSizeEnforcer maxSizeEnforcer { *this };
    juce::Component::SafePointer<juce::DialogWindow> settingsDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessivoxPluginHolder)
};
