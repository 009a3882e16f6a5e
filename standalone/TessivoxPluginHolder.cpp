/*
 * Hosts one processor between the audio device manager and a player, and keeps the device setup,
 * the mute flag and the processor's state in an optional property set. Construction makes the
 * processor, opens the device from the saved setup, restores the processor's state and only then
 * hands it to the player; destruction takes this apart with the processor first. Device callbacks
 * pass through here to the player, with the input replaced by silence while muted. The mute state
 * lives twice: as a Value for listeners on the message thread and as an atomic for the audio
 * thread.
 */
#include "standalone/TessivoxPluginHolder.h"

#include "core/SafeXml.h"
#include "standalone/DeviceSelectorComponent.h"

// The dialog's content: the output device selector, ten pixels from the top, and room below it
// for a note when the processor could feed its output back into its input.
class TessivoxPluginHolder::SettingsComponent : public juce::Component
{
public:
    SettingsComponent (TessivoxPluginHolder& holderIn, int maximumOutputChannels)
        : holder (holderIn), selector (holderIn.getDeviceManager(), maximumOutputChannels)
    {
        setOpaque (true);
        addAndMakeVisible (selector);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    }

    void resized() override
    {
        selector.setBounds (0, 10, getWidth(), getHeight());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == &selector)
            applyRecommendedSize();
    }

    // Keeps the width and follows the selector's height. With an item height of 24 and a possible
    // feedback loop, the extra room is 24 + 12 = 36 pixels; otherwise it is 0.
    void applyRecommendedSize()
    {
        const auto itemHeight = selector.getItemHeight();
        const auto extra = holder.processorHasPotentialFeedbackLoop ? itemHeight + itemHeight / 2 : 0;
        setSize (getWidth(), selector.getHeight() + extra);
    }

private:
    TessivoxPluginHolder& holder;
    DeviceSelectorComponent selector;
};

TessivoxPluginHolder::TessivoxPluginHolder (juce::PropertySet* settingsIn,
                                            const juce::String& preferredDefaultDeviceName,
                                            const juce::Array<PluginInOuts>& channels,
                                            std::unique_ptr<juce::AudioDeviceManager> manager)
    : settings (settingsIn),
      deviceManager (manager != nullptr ? std::move (manager) : std::make_unique<juce::AudioDeviceManager>()),
      channelConfiguration (channels)
{
    shouldMuteInput.addListener (this);
    // Input stays silent until reloadAudioDeviceState reads the saved choice; without settings it
    // stays muted.
    setInputMuted (true);

    createPlugin();

    // Only the first configuration counts: { 2, 2 } opens the device with input, while an empty
    // list opens it without, whatever the processor's own buses are.
    const auto inputs = channelConfiguration.isEmpty() ? 0 : (int) channelConfiguration[0].numIns;
    init (inputs > 0, preferredDefaultDeviceName);
}

// The device setup is saved while the manager still has its device, and the callbacks are removed
// before the members they point to die. The dialog is deleted here because its content refers to
// this holder and its device manager. The processor's state is not saved: savePluginState has to
// run earlier, as it does nothing once the processor is gone.
TessivoxPluginHolder::~TessivoxPluginHolder()
{
    deletePlugin();
    saveAudioDeviceState();
    deviceManager->removeMidiInputDeviceCallback ({}, &player);
    deviceManager->removeAudioCallback (&maxSizeEnforcer);
    settingsDialog.deleteAndZero();
    shouldMuteInput.removeListener (this);
}

void TessivoxPluginHolder::createPlugin()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    // The processor's base class picks up this type while it is constructed, so it is set just
    // before the factory call and put back just after, or processors made later would take it too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor.reset (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor->disableNonMainBuses();
    // Provisional values, so that the processor has a valid rate and block size before a device
    // starts.
    processor->setRateAndBufferSizeDetails (44100.0, 512);

    const auto ins = channelConfiguration.isEmpty() ? processor->getMainBusNumInputChannels()
                                                    : (int) channelConfiguration[0].numIns;
    const auto outs = channelConfiguration.isEmpty() ? processor->getMainBusNumOutputChannels()
                                                     : (int) channelConfiguration[0].numOuts;
    processorHasPotentialFeedbackLoop = ins > 0 && outs > 0;
}

// The player must let go of the processor before it is deleted, since the audio thread may be
// rendering it.
void TessivoxPluginHolder::deletePlugin()
{
    stopPlaying();
    processor = nullptr;
}

void TessivoxPluginHolder::init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    deviceManager->addAudioCallback (&maxSizeEnforcer);
    deviceManager->addMidiInputDeviceCallback ({}, &player);

    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName);
    // The state is restored before the player gets the processor, so no block is rendered with the
    // default state first.
    reloadPluginState();
    startPlaying();
}

void TessivoxPluginHolder::reloadAudioDeviceState (bool enableAudioInput,
                                                   const juce::String& preferredDefaultDeviceName)
{
    std::unique_ptr<juce::XmlElement> savedState;

    if (settings != nullptr)
    {
        const auto text = settings->getValue (audioSetupKey);

        if (text.isNotEmpty())
            savedState = readXmlSafely (text, "audioSetup");

        setInputMuted (settings->getBoolValue (muteInputKey, true));
    }

    auto ins = channelConfiguration.isEmpty() ? processor->getMainBusNumInputChannels()
                                              : (int) channelConfiguration[0].numIns;
    auto outs = channelConfiguration.isEmpty() ? processor->getMainBusNumOutputChannels()
                                               : (int) channelConfiguration[0].numOuts;

    // A MIDI effect without audio channels still needs a device's callbacks to be run at all, so
    // one output is requested for it.
    if (ins == 0 && outs == 0 && processor->isMidiEffect())
        outs = 1;

    // Text that gave no XML, or XML with another root tag, counts as no saved setup, and the
    // manager then picks a default device. The pointer borrows from savedState, which has to live
    // until initialise returns.
    const auto* state = savedState != nullptr && savedState->getTagName().equalsIgnoreCase ("DEVICESETUP")
                            ? savedState.get()
                            : nullptr;

    deviceManager->initialise (enableAudioInput ? ins : 0, outs, state, true, preferredDefaultDeviceName);
}

void TessivoxPluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // The manager returns null while no setup has been chosen explicitly; the empty string stored
    // then reads back as no saved setup.
    const auto state = deviceManager->createStateXml();
    settings->setValue (audioSetupKey, state != nullptr
                                           ? state->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                           : juce::String());
    settings->setValue (muteInputKey, (bool) shouldMuteInput.getValue() ? "1" : "0");
}

void TessivoxPluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue (filterStateKey, data.toBase64Encoding());
}

void TessivoxPluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;

    // A value declaring more bytes than it holds is no state (and would be allocated whole).
    if (readBase64BlockSafely (settings->getValue (filterStateKey), data) && data.getSize() > 0)
        processor->setStateInformation (data.getData(), (int) data.getSize());
}

void TessivoxPluginHolder::startPlaying()
{
    // If a device is already running, the player prepares the processor here, with that device's
    // rate and block size.
    player.setProcessor (processor.get());
}

void TessivoxPluginHolder::stopPlaying()
{
    player.setProcessor (nullptr);
}

// The configured count is only the fallback: the default layout of the processor's first output
// bus replaces it. With { 2, 2 } configured and a six-channel bus, the result is 6.
int TessivoxPluginHolder::getMaximumOutputChannels() const
{
    auto maximum = channelConfiguration.isEmpty() ? 0 : juce::jmax (0, (int) channelConfiguration[0].numOuts);

    if (processor != nullptr)
        if (auto* bus = processor->getBus (false, 0))
            maximum = juce::jmax (0, bus->getDefaultLayout().size());

    return maximum;
}

void TessivoxPluginHolder::showAudioSettingsDialog()
{
    // The pointer turns null when the dialog is deleted on closing, so a second call either raises
    // the open dialog or builds a new one.
    if (auto* open = settingsDialog.getComponent())
    {
        open->toFront (true);
        return;
    }

    auto content = std::make_unique<SettingsComponent> (*this, getMaximumOutputChannels());
    // 500 is the final width; 550 is only a starting height, which applyRecommendedSize replaces.
    content->setSize (500, 550);
    content->applyRecommendedSize();

    // Read now, because the dialog takes ownership of the content below and resizes it.
    const auto contentSize = content->getBounds();
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Audio Output Devices";
    options.dialogBackgroundColour = content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.content.setOwned (content.release());

    settingsDialog = options.launchAsync();

    // The toolkit sizes the window for its own frame before it switches to the native title
    // bar, which would stretch the content by that frame.
    if (auto* dialog = settingsDialog.getComponent())
        dialog->setContentComponentSize (contentSize.getWidth(), contentSize.getHeight());
}

void TessivoxPluginHolder::setInputMuted (bool shouldMute)
{
    // The value's listeners hear of it asynchronously; the audio thread's flag follows at once.
    shouldMuteInput = shouldMute;
    muteInput = shouldMute;
}

// Catches changes made through the Value by others. After setInputMuted it arrives later with the
// flag already set, which does no harm.
void TessivoxPluginHolder::valueChanged (juce::Value& value)
{
    muteInput = (bool) value.getValue();
}

void TessivoxPluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // The silent input is allocated here so that the audio callback need not allocate: two active
    // inputs at 512 samples give a 2 x 512 buffer. A reported size of 0 still gives one sample.
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                         juce::jmax (1, device->getCurrentBufferSizeSamples()));
    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager->getDefaultMidiOutput());
}

void TessivoxPluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    emptyBuffer.setSize (0, 0);
}

void TessivoxPluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                             int numInputChannels,
                                                             float* const* outputChannelData,
                                                             int numOutputChannels,
                                                             int numSamples,
                                                             const juce::AudioIODeviceCallbackContext& context)
{
    // Both counts are capped to the silent buffer so that the player never reads past its end:
    // with 512 samples prepared, a block of 256 stays 256. The outputs are passed on untouched, so
    // muting silences what the processor hears, not what it plays.
    if (muteInput.load())
    {
        emptyBuffer.clear();
        inputChannelData = emptyBuffer.getArrayOfReadPointers();
        numInputChannels = juce::jmin (numInputChannels, emptyBuffer.getNumChannels());
        numSamples = juce::jmin (numSamples, emptyBuffer.getNumSamples());
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                             numOutputChannels, numSamples, context);
}
