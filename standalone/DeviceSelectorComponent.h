#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AudioDeviceSettingsPanel;

// The content of the "Audio Output Devices" dialog: the device type row (only when the device
// manager offers more than one type) and, below it, the rows of the current type. Outputs only:
// no input devices, input channels, level meter or MIDI controls; only devices and rates that
// reach 44100 Hz are listed. Every choice is applied at once, as the user's explicit choice, to
// the device manager. [message thread]
class DeviceSelectorComponent : public juce::Component,
                                private juce::ChangeListener
{
public:
    // What each settings panel is told of the selector.
    struct SetupDetails
    {
        juce::AudioDeviceManager* manager = nullptr;
        int minNumInputChannels = 0, maxNumInputChannels = 0;
        int minNumOutputChannels = 2, maxNumOutputChannels = 2;
        bool useStereoPairs = true;
    };

    DeviceSelectorComponent (juce::AudioDeviceManager&, int maximumOutputChannels);
    ~DeviceSelectorComponent() override;

    int getItemHeight() const noexcept { return itemHeight; }
    AudioDeviceSettingsPanel* getSettingsPanel() const noexcept { return settingsPanel.get(); }
    juce::ComboBox* getDeviceTypeBox() const noexcept { return deviceTypeBox.get(); }

    void resized() override;
    void childBoundsChanged (juce::Component*) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void updateAllControls();
    void updateDeviceType();

    juce::AudioDeviceManager& deviceManager;
    std::unique_ptr<juce::ComboBox> deviceTypeBox;
    std::unique_ptr<juce::Label> deviceTypeLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> settingsPanel;
    juce::String settingsPanelType;
    const int itemHeight = 24;
    SetupDetails details;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectorComponent)
};

// The list of output channel pairs of the current device, one tick box per pair; exactly one
// pair is active at a time.
class ChannelSelectorListBox : public juce::ListBox,
                               private juce::ListBoxModel
{
public:
    enum BoxType
    {
        audioInputType,
        audioOutputType
    };

    ChannelSelectorListBox (const DeviceSelectorComponent::SetupDetails&, BoxType, const juce::String& noItemsMessage);

    void refresh();
    const juce::StringArray& getItems() const noexcept { return items; }
    bool isRowActive (int row) const;
    void flipEnablement (int row);

    // "Output 1" and "Output 2" give "Output 1 + 2"; "Out 11" and "Out 12" give "Out 11 + 12".
    static juce::String getNameForChannelPair (const juce::String& name1, const juce::String& name2);

    // Flips bit `index` of `chans`, keeping between `minNumber` and `maxNumber` bits set.
    static void flipBit (juce::BigInteger& chans, int index, int minNumber, int maxNumber);

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void paint (juce::Graphics&) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;

private:
    int getTickX() const { return getRowHeight(); }

    const DeviceSelectorComponent::SetupDetails setup;
    const BoxType type;
    const juce::String noItemsMessage;
    juce::StringArray items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSelectorListBox)
};

// The rows of one device type: output device with its "Test" button, active output pair, sample
// rate, buffer size, and the device's own control panel buttons where it has them.
class AudioDeviceSettingsPanel : public juce::Component,
                                 private juce::ChangeListener
{
public:
    AudioDeviceSettingsPanel (juce::AudioIODeviceType&, const DeviceSelectorComponent::SetupDetails&,
                              DeviceSelectorComponent& parent);
    ~AudioDeviceSettingsPanel() override;

    void resized() override;
    void updateAllControls();

    juce::ComboBox* getOutputDeviceBox() const noexcept { return outputDeviceDropDown.get(); }
    juce::Label* getOutputDeviceLabel() const noexcept { return outputDeviceLabel.get(); }
    juce::ComboBox* getSampleRateBox() const noexcept { return sampleRateDropDown.get(); }
    juce::ComboBox* getBufferSizeBox() const noexcept { return bufferSizeDropDown.get(); }
    juce::TextButton* getTestButton() const noexcept { return testButton.get(); }
    ChannelSelectorListBox* getOutputChannelList() const noexcept { return outputChanList.get(); }
    juce::AlertWindow* getErrorAlert() const noexcept { return errorAlert.get(); }
    const juce::String& getLastError() const noexcept { return lastError; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void updateConfig (bool updateOutputDevice, bool updateInputDevice, bool updateSampleRate, bool updateBufferSize);
    void showCorrectDeviceName();
    void updateControlPanelButton();
    void updateResetButton();
    void updateOutputsComboBox();
    void updateSampleRateComboBox (juce::AudioIODevice*);
    void updateBufferSizeComboBox (juce::AudioIODevice*);
    void showDeviceControlPanel();
    void resetDevice();
    void showError (const juce::String&);

    juce::AudioIODeviceType& type;
    const DeviceSelectorComponent::SetupDetails setup;
    DeviceSelectorComponent& parent;

    std::unique_ptr<juce::ComboBox> outputDeviceDropDown, sampleRateDropDown, bufferSizeDropDown;
    std::unique_ptr<juce::Label> outputDeviceLabel, sampleRateLabel, bufferSizeLabel, outputChanLabel;
    std::unique_ptr<juce::TextButton> testButton, showUIButton, resetDeviceButton;
    std::unique_ptr<ChannelSelectorListBox> outputChanList;
    std::unique_ptr<juce::AlertWindow> errorAlert;
    juce::String lastError;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDeviceSettingsPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDeviceSettingsPanel)
};
