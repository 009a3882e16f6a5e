/*
 * Lets the user choose an audio device type, an output device, its channels, sample rate and
 * buffer size. The selector owns one settings panel for the current type, and the panel owns the
 * device's controls and the channel list. User actions edit a copy of the manager's setup and hand
 * it back. The manager's change broadcast then takes selector and panel to their
 * updateAllControls(), which reread the manager, so the controls follow its state. Heights travel
 * upwards: the panel sets its own, and childBoundsChanged() makes the selector follow.
 */
#include "standalone/DeviceSelectorComponent.h"

namespace
{
// Attaching places the label to the left of the component, in the same parent, and makes it follow
// when the component moves. The caller owns the label.
std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Component& attachTo)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setJustificationType (juce::Justification::centredRight);
    label->attachToComponent (&attachTo, true);
    return label;
}

// The rate must not be zero. 512 samples at 48000 Hz give 512 * 1000 / 48000 = 10.67, shown as
// "512 samples (10.7 ms)".
juce::String bufferSizeText (int samples, double rate)
{
    return juce::String (samples) + " samples (" + juce::String (samples * 1000.0 / rate, 1) + " ms)";
}
} // namespace

//==============================================================================
DeviceSelectorComponent::DeviceSelectorComponent (juce::AudioDeviceManager& manager, int maximumOutputChannels)
    : deviceManager (manager)
{
    // Panels are handed these details, so they are filled in before updateAllControls() builds the
    // first one.
    details.manager = &deviceManager;
    details.maxNumOutputChannels = maximumOutputChannels;

    const auto& types = deviceManager.getAvailableDeviceTypes();

    if (types.size() > 1)
    {
        deviceTypeBox = std::make_unique<juce::ComboBox>();

        // Item ids are the type's index plus one, because a combo box uses id 0 for no selection.
        for (int i = 0; i < types.size(); ++i)
            deviceTypeBox->addItem (types.getUnchecked (i)->getTypeName(), i + 1);

        addAndMakeVisible (*deviceTypeBox);
        deviceTypeBox->onChange = [this] { updateDeviceType(); };
        deviceTypeLabel = makeLabel ("Audio device type:", *deviceTypeBox);
    }

    deviceManager.addChangeListener (this);
    updateAllControls();
}

DeviceSelectorComponent::~DeviceSelectorComponent()
{
    deviceManager.removeChangeListener (this);
}

// Shows the manager's current type and rebuilds the panel only when there is none or it belongs to
// another type. A panel that stays updates itself through its own listener.
void DeviceSelectorComponent::updateAllControls()
{
    if (deviceTypeBox != nullptr)
        deviceTypeBox->setText (deviceManager.getCurrentAudioDeviceType(), juce::dontSendNotification);

    if (settingsPanel == nullptr || settingsPanelType != deviceManager.getCurrentAudioDeviceType())
    {
        settingsPanelType = deviceManager.getCurrentAudioDeviceType();
        settingsPanel.reset();

        // Read after setText() above, which selects the item of the same name. A name that matches
        // none gives id 0 and so index -1, for which the type list returns null and no panel is
        // made.
        const auto index = deviceTypeBox != nullptr ? deviceTypeBox->getSelectedId() - 1 : 0;

        if (auto* type = deviceManager.getAvailableDeviceTypes()[index])
        {
            settingsPanel = std::make_unique<AudioDeviceSettingsPanel> (*type, details, *this);
            addAndMakeVisible (*settingsPanel);
        }
    }

    resized();
}

void DeviceSelectorComponent::updateDeviceType()
{
    if (auto* type = deviceManager.getAvailableDeviceTypes()[deviceTypeBox->getSelectedId() - 1])
    {
        // The panel refers to the old type and listens to the manager, so it goes before the
        // switch. Its absence then makes updateAllControls() build a new one.
        settingsPanel.reset();
        deviceManager.setCurrentAudioDeviceType (type->getTypeName(), true);
        updateAllControls();
    }
}

void DeviceSelectorComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

void DeviceSelectorComponent::childBoundsChanged (juce::Component* child)
{
    // The panel's height changes as its rows come and go, and the selector's own height depends on
    // it.
    if (child == settingsPanel.get())
        resized();
}

void DeviceSelectorComponent::resized()
{
    const auto h = itemHeight;
    const auto space = h / 4;
    const auto w = getWidth();
    // The left 35% is kept for the labels: at a width of 500 the controls run from x = 175 to 475.
    // The height of 3000 is only a supply to cut rows from; the top edge left at the end gives the
    // final height.
    juce::Rectangle<int> r (juce::roundToInt (w * 0.35), 15, juce::roundToInt (w * 0.6), 3000);

    if (deviceTypeBox != nullptr)
    {
        deviceTypeBox->setBounds (r.removeFromTop (h));
        r.removeFromTop (space * 3);
    }

    if (settingsPanel != nullptr)
    {
        // Lays out the panel's rows first, so that the height read next is up to date.
        settingsPanel->resized();
        settingsPanel->setBounds (0, r.getY(), w, juce::jmin (settingsPanel->getHeight(), r.getHeight()));
        r.removeFromTop (settingsPanel->getHeight());
        r.removeFromTop (space);
    }

    r.removeFromTop (h);
    // A new height runs resized() once more, with the same width and so the same result, which
    // ends the recursion.
    setSize (w, r.getY());
}

//==============================================================================
ChannelSelectorListBox::ChannelSelectorListBox (const DeviceSelectorComponent::SetupDetails& setupDetails,
                                                BoxType boxType, const juce::String& noItemsText)
    : juce::ListBox ({}, nullptr), setup (setupDetails), type (boxType), noItemsMessage (noItemsText)
{
    refresh();
    setModel (this);
    setOutlineThickness (1);
}

// Rebuilds the rows from the open device; without one the list is empty and paint() shows the
// message. In pair mode five names give three rows, the last holding the fifth channel alone.
void ChannelSelectorListBox::refresh()
{
    items.clear();

    if (auto* device = setup.manager->getCurrentAudioDevice())
        items = type == audioInputType ? device->getInputChannelNames() : device->getOutputChannelNames();

    if (setup.useStereoPairs)
    {
        juce::StringArray pairs;

        for (int i = 0; i < items.size(); i += 2)
        {
            if (i + 1 < items.size())
                pairs.add (getNameForChannelPair (items[i], items[i + 1]));
            else
                pairs.add (items[i].trim());
        }

        items = pairs;
    }

    updateContent();
    repaint();
}

// Joins two names and drops their shared start from the second: "Out 1" and "Out 2" become "Out 1
// + 2". The loop keeps the longest matching start short of the whole first name. "L1" and "L2"
// share no blank, so the result is "L1 + L2".
juce::String ChannelSelectorListBox::getNameForChannelPair (const juce::String& name1, const juce::String& name2)
{
    juce::String commonBit;

    for (int j = 0; j < name1.length(); ++j)
        if (name1.substring (0, j).equalsIgnoreCase (name2.substring (0, j)))
            commonBit = name1.substring (0, j);

    // Split only at a blank, so that "Out 11" and "Out 12" do not become "Out 11 + 2".
    while (commonBit.isNotEmpty() && ! juce::CharacterFunctions::isWhitespace (commonBit.getLastCharacter()))
        commonBit = commonBit.dropLastCharacters (1);

    return name1.trim() + " + " + name2.substring (commonBit.length()).trim();
}

// Toggles one bit. Switching off is refused when it would go below the minimum. Switching on at
// the maximum first drops another bit: with a maximum of 2 and bits 0 and 1 set, choosing 2 leaves
// 1 and 2; with bits 2 and 3 set, choosing 0 leaves 0 and 2.
void ChannelSelectorListBox::flipBit (juce::BigInteger& chans, int index, int minNumber, int maxNumber)
{
    const auto numActive = chans.countNumberOfSetBits();

    if (chans[index])
    {
        if (numActive > minNumber)
            chans.setBit (index, false);
    }
    else
    {
        if (numActive >= maxNumber)
        {
            const auto firstActive = chans.findNextSetBit (0);
            chans.clearBit (index > firstActive ? firstActive : chans.getHighestBit());
        }

        chans.setBit (index, true);
    }
}

// In pair mode row 1 stands for channels 2 and 3 and counts as active when either is on.
bool ChannelSelectorListBox::isRowActive (int row) const
{
    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& bits = type == audioInputType ? config.inputChannels : config.outputChannels;

    return setup.useStereoPairs ? (bits[row * 2] || bits[row * 2 + 1]) : bits[row];
}

// Toggles a row in a copy of the manager's setup and applies the copy; a row outside the list is
// ignored. The default-channels flag has to go off, because the manager would otherwise choose the
// channels itself and overwrite these bits.
void ChannelSelectorListBox::flipEnablement (int row)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    auto config = setup.manager->getAudioDeviceSetup();
    const bool input = type == audioInputType;
    auto& channels = input ? config.inputChannels : config.outputChannels;
    const auto minimum = input ? setup.minNumInputChannels : setup.minNumOutputChannels;
    const auto maximum = input ? setup.maxNumInputChannels : setup.maxNumOutputChannels;

    (input ? config.useDefaultInputChannels : config.useDefaultOutputChannels) = false;

    if (setup.useStereoPairs)
    {
        // Folds 256 channels into 128 pair bits, flips one and unfolds them again. The limits
        // count channels and are therefore halved: a maximum of 2 allows one pair, and a click on
        // another pair moves the selection there.
        juce::BigInteger pairs;

        for (int k = 0; k < 128; ++k)
            pairs.setBit (k, channels[2 * k] || channels[2 * k + 1]);

        flipBit (pairs, row, minimum / 2, maximum / 2);

        // Both channels of a pair are written alike, so a pair with one channel on gets both, even
        // when another row was flipped, unless flipBit() dropped it.
        for (int c = 0; c < 256; ++c)
            channels.setBit (c, pairs[c / 2]);
    }
    else
    {
        flipBit (channels, row, minimum, maximum);
    }

    setup.manager->setAudioDeviceSetup (config, true); // errors from flipping pairs are not shown
}

int ChannelSelectorListBox::getNumRows()
{
    return items.size();
}

// The tick box is three quarters of the row height and ends at getTickX(); the name starts 5
// pixels further on. A 20 pixel row gets a 15 pixel box, 2.5 pixels from the top.
void ChannelSelectorListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    g.fillAll (findColour (juce::ListBox::backgroundColourId));

    const auto active = isRowActive (row);
    const auto x = getTickX();
    const auto tickSize = (float) height * 0.75f;

    getLookAndFeel().drawTickBox (g, *this, (float) x - tickSize, ((float) height - tickSize) * 0.5f,
                                  tickSize, tickSize, active, true, true, false);

    g.setFont ((float) height * 0.6f);
    g.setColour (findColour (juce::ListBox::textColourId, true).withMultipliedAlpha (active ? 1.0f : 0.6f));
    g.drawText (items[row], x + 5, 0, width - x - 5, height, juce::Justification::centredLeft, false);
}

void ChannelSelectorListBox::paint (juce::Graphics& g)
{
    juce::ListBox::paint (g);

    if (items.isEmpty())
    {
        g.setColour (juce::Colours::grey);
        g.setFont (0.5f * (float) getRowHeight());
        g.drawText (noItemsMessage, 0, 0, getWidth(), getHeight() / 2, juce::Justification::centred, true);
    }
}

void ChannelSelectorListBox::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    selectRow (row);

    // Only a click left of the name toggles the row; a click further right just selects it.
    if (e.x < getTickX())
        flipEnablement (row);
}

void ChannelSelectorListBox::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    flipEnablement (row);
}

void ChannelSelectorListBox::returnKeyPressed (int row)
{
    flipEnablement (row);
}

//==============================================================================
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel (juce::AudioIODeviceType& deviceType,
                                                    const DeviceSelectorComponent::SetupDetails& setupDetails,
                                                    DeviceSelectorComponent& parentSelector)
    : type (deviceType), setup (setupDetails), parent (parentSelector)
{
    // A type has to be scanned before it can be asked for its device names, which
    // updateAllControls() does.
    type.scanForDevices();
    setup.manager->addChangeListener (this);
    updateAllControls();
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    setup.manager->removeChangeListener (this);
}

void AudioDeviceSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAllControls();
}

// Brings the controls in line with the manager: at construction, on each broadcast and after a
// device choice that leaves no device open. Existing boxes are refilled rather than replaced, and
// rows that describe an open device go when there is none.
void AudioDeviceSettingsPanel::updateAllControls()
{
    // A type that opens input and output as one device needs this box even when no outputs are
    // wanted, as it is then the only device choice.
    if (outputDeviceDropDown == nullptr
        && (setup.maxNumOutputChannels > 0 || ! type.hasSeparateInputsAndOutputs()))
    {
        outputDeviceDropDown = std::make_unique<juce::ComboBox>();
        outputDeviceDropDown->onChange = [this] { updateConfig (true, false, false, false); };
        addAndMakeVisible (*outputDeviceDropDown);
        outputDeviceLabel = makeLabel (type.hasSeparateInputsAndOutputs() ? "Output:" : "Device:", *outputDeviceDropDown);

        if (setup.maxNumOutputChannels > 0)
        {
            testButton = std::make_unique<juce::TextButton> ("Test", "Plays a test tone");
            addAndMakeVisible (*testButton);
            testButton->onClick = [this] { setup.manager->playTestSound(); };
        }
    }

    // The refill leaves "<< none >>" selected, so showCorrectDeviceName() has to come after it.
    updateOutputsComboBox();
    showCorrectDeviceName();
    updateControlPanelButton();
    updateResetButton();

    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        // The list appears only when there is something to choose: with a minimum of 2, a device
        // with two outputs gets none.
        if (setup.maxNumOutputChannels > 0 && setup.minNumOutputChannels < device->getOutputChannelNames().size())
        {
            if (outputChanList == nullptr)
            {
                outputChanList = std::make_unique<ChannelSelectorListBox> (setup, ChannelSelectorListBox::audioOutputType,
                                                                           "(no audio output channels found)");
                addAndMakeVisible (*outputChanList);
                outputChanLabel = makeLabel ("Active output channels:", *outputChanList);
            }

            outputChanList->refresh();
        }
        else
        {
            outputChanLabel.reset();
            outputChanList.reset();
        }

        updateSampleRateComboBox (device);
        updateBufferSizeComboBox (device);
    }
    else
    {
        outputChanLabel.reset();
        outputChanList.reset();
        sampleRateLabel.reset();
        sampleRateDropDown.reset();
        bufferSizeLabel.reset();
        bufferSizeDropDown.reset();

        if (outputDeviceDropDown != nullptr)
            outputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);
    }

    sendLookAndFeelChange();
    resized();

    int bottom = 0;

    for (auto* child : getChildren())
        bottom = juce::jmax (bottom, child->getBottom());

    setSize (getWidth(), bottom + 4);
}

// Lists the devices whose highest rate reaches 44100 Hz: rates of 8000 and 16000 leave a device
// out, 32000 and 48000 keep it in.
void AudioDeviceSettingsPanel::updateOutputsComboBox()
{
    if (outputDeviceDropDown == nullptr)
        return;

    outputDeviceDropDown->clear (juce::dontSendNotification);

    const auto names = type.getDeviceNames (false);
    auto* running = setup.manager->getCurrentDeviceTypeObject() == &type ? setup.manager->getCurrentAudioDevice() : nullptr;
    const auto runningName = running != nullptr ? setup.manager->getAudioDeviceSetup().outputDeviceName : juce::String();

    for (int i = 0; i < names.size(); ++i)
    {
        juce::Array<double> rates;

        // The running device answers from its own list: a busy device would fail a fresh probe
        // and vanish from the list while it plays.
        if (running != nullptr && names[i] == runningName)
        {
            rates = running->getAvailableSampleRates();
        }
        else if (std::unique_ptr<juce::AudioIODevice> probe { type.createDevice (names[i], names[i]) })
        {
            rates = probe->getAvailableSampleRates();
        }

        rates.sort();

        // Ids follow the position in the full name list, gaps included: if the second of three
        // names is left out, the ids are 1 and 3. showCorrectDeviceName() relies on this.
        if (! rates.isEmpty() && rates.getLast() >= 44100.0)
            outputDeviceDropDown->addItem (names[i], i + 1);
    }

    outputDeviceDropDown->addItem ("<< none >>", -1);
    outputDeviceDropDown->setSelectedId (-1, juce::dontSendNotification);
}

// Selects the device the manager has set up, or "<< none >>" when no device of this type is open
// or its name is not found. The test button works only in the first case.
void AudioDeviceSettingsPanel::showCorrectDeviceName()
{
    if (outputDeviceDropDown == nullptr)
        return;

    auto index = -1;

    if (setup.manager->getCurrentAudioDevice() != nullptr && setup.manager->getCurrentDeviceTypeObject() == &type)
        index = type.getDeviceNames (false).indexOf (setup.manager->getAudioDeviceSetup().outputDeviceName);

    outputDeviceDropDown->setSelectedId (index < 0 ? -1 : index + 1, juce::dontSendNotification);

    if (testButton != nullptr)
        testButton->setEnabled (index >= 0);
}

void AudioDeviceSettingsPanel::updateControlPanelButton()
{
    showUIButton.reset();

    auto* device = setup.manager->getCurrentAudioDevice();

    if (device != nullptr && device->hasControlPanel())
    {
        showUIButton = std::make_unique<juce::TextButton> ("Control Panel", "Opens the device's own control panel");
        addAndMakeVisible (*showUIButton);
        showUIButton->onClick = [this] { showDeviceControlPanel(); };
    }

    resized();
}

void AudioDeviceSettingsPanel::updateResetButton()
{
    auto* device = setup.manager->getCurrentAudioDevice();

    if (device != nullptr && device->hasControlPanel())
    {
        // An existing button can stay when the device changes, because resetDevice() goes through
        // the manager and keeps no device pointer.
        if (resetDeviceButton == nullptr)
        {
            resetDeviceButton = std::make_unique<juce::TextButton> (
                "Reset Device",
                "Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel");
            addAndMakeVisible (*resetDeviceButton);
            resetDeviceButton->onClick = [this] { resetDevice(); };
            resized();
        }
    }
    else
    {
        resetDeviceButton.reset();
    }
}

void AudioDeviceSettingsPanel::updateSampleRateComboBox (juce::AudioIODevice* device)
{
    if (sampleRateDropDown == nullptr)
    {
        sampleRateDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*sampleRateDropDown);
        sampleRateLabel = makeLabel ("Sample rate:", *sampleRateDropDown);
    }
    else
    {
        sampleRateDropDown->clear (juce::dontSendNotification);
        // The handler is off during the refill, so that only a later choice reaches
        // updateConfig().
        sampleRateDropDown->onChange = nullptr;
    }

    // The rate in Hz doubles as the item id, from which updateConfig() reads it back. Rates below
    // 44100 are not offered.
    for (const auto rate : device->getAvailableSampleRates())
    {
        const auto r = juce::roundToInt (rate);

        if (r >= 44100)
            sampleRateDropDown->addItem (juce::String (r) + " Hz", r);
    }

    sampleRateDropDown->setText (juce::String (juce::roundToInt (device->getCurrentSampleRate())) + " Hz",
                                 juce::dontSendNotification);
    sampleRateDropDown->onChange = [this] { updateConfig (false, false, true, false); };
}

void AudioDeviceSettingsPanel::updateBufferSizeComboBox (juce::AudioIODevice* device)
{
    if (bufferSizeDropDown == nullptr)
    {
        bufferSizeDropDown = std::make_unique<juce::ComboBox>();
        addAndMakeVisible (*bufferSizeDropDown);
        bufferSizeLabel = makeLabel ("Audio buffer size:", *bufferSizeDropDown);
    }
    else
    {
        bufferSizeDropDown->clear (juce::dontSendNotification);
        bufferSizeDropDown->onChange = nullptr;
    }

    auto rate = device->getCurrentSampleRate();

    // The rate only serves to work out the milliseconds shown; the substitute avoids a division by
    // zero.
    if (rate <= 0.0)
        rate = 48000.0;

    for (const auto size : device->getAvailableBufferSizes())
        bufferSizeDropDown->addItem (bufferSizeText (size, rate), size);

    // Built by the same function and rate as the items, so the text matches the item of that size
    // and selects it.
    bufferSizeDropDown->setText (bufferSizeText (device->getCurrentBufferSizeSamples(), rate), juce::dontSendNotification);
    bufferSizeDropDown->onChange = [this] { updateConfig (false, false, false, true); };
}

// Carries out one kind of change per call, the device first if several flags are set. Nothing
// takes effect until setAudioDeviceSetup() gets the edited copy; it returns an empty text on
// success.
void AudioDeviceSettingsPanel::updateConfig (bool updateOutputDevice, bool updateInputDevice,
                                             bool updateSampleRate, bool updateBufferSize)
{
    auto config = setup.manager->getAudioDeviceSetup();
    juce::String error;

    if (updateOutputDevice || updateInputDevice)
    {
        if (outputDeviceDropDown != nullptr)
            config.outputDeviceName = outputDeviceDropDown->getSelectedId() < 0 ? juce::String()
                                                                                 : outputDeviceDropDown->getText();

        if (! type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // Channel bits chosen for the former device need not fit the new one, so the manager picks
        // defaults again.
        if (updateInputDevice)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;

        error = setup.manager->setAudioDeviceSetup (config, true);

        // Runs after a failure too, so the box goes back to what the manager really has.
        showCorrectDeviceName();
        updateControlPanelButton();
        resized();

        // Left without a device, the manager says nothing: the rows of the device go now.
        if (setup.manager->getCurrentAudioDevice() == nullptr)
            updateAllControls();
    }
    else if (updateSampleRate)
    {
        // Id 0 means the box shows a text that matches no item, which leaves no value to apply.
        if (sampleRateDropDown->getSelectedId() > 0)
        {
            config.sampleRate = sampleRateDropDown->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }
    else if (updateBufferSize)
    {
        if (bufferSizeDropDown->getSelectedId() > 0)
        {
            config.bufferSize = bufferSizeDropDown->getSelectedId();
            error = setup.manager->setAudioDeviceSetup (config, true);
        }
    }

    if (error.isNotEmpty())
        showError (error);
}

void AudioDeviceSettingsPanel::showError (const juce::String& error)
{
    // The alert belongs to the panel: deleting the panel dismisses it.
    lastError = error;
    errorAlert = std::make_unique<juce::AlertWindow> ("Error when trying to open audio device!", error,
                                                      juce::MessageBoxIconType::WarningIcon);
    errorAlert->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));

    // The panel may be gone when either callback runs, hence the safe pointer. Deletion is posted
    // so that the alert is not destroyed inside its own modal callback. The final false leaves
    // ownership with errorAlert.
    juce::Component::SafePointer<AudioDeviceSettingsPanel> panel (this);
    errorAlert->enterModalState (true, juce::ModalCallbackFunction::create ([panel] (int)
    {
        juce::MessageManager::callAsync ([panel]
        {
            if (auto* p = panel.getComponent())
                p->errorAlert.reset();
        });
    }), false);
}

void AudioDeviceSettingsPanel::showDeviceControlPanel()
{
    auto* device = setup.manager->getCurrentAudioDevice();

    if (device == nullptr)
        return;

    // Keeps the program's windows from taking input while the device shows its own panel.
    juce::Component modalWindow;
    modalWindow.setOpaque (true);
    modalWindow.addToDesktop (0);
    modalWindow.enterModalState();

    // A true result asks for the device to be reopened. Closing deletes the device object, so the
    // local pointer must not be used after that.
    if (device->showControlPanel())
    {
        setup.manager->closeAudioDevice();
        setup.manager->restartLastAudioDevice();
        getTopLevelComponent()->toFront (true);
    }
}

void AudioDeviceSettingsPanel::resetDevice()
{
    setup.manager->closeAudioDevice();
    setup.manager->restartLastAudioDevice();
}

void AudioDeviceSettingsPanel::resized()
{
    const auto h = parent.getItemHeight();
    const auto space = h / 4;
    const auto w = getWidth();
    // Rows are cut from the top in order. A control that does not exist takes no height, though
    // the wider gaps between groups remain.
    juce::Rectangle<int> r (juce::roundToInt (w * 0.35), 0, juce::roundToInt (w * 0.6), 3000);

    if (outputDeviceDropDown != nullptr)
    {
        auto row = r.removeFromTop (h);

        if (testButton != nullptr)
        {
            testButton->changeWidthToFitText (h);
            testButton->setBounds (row.removeFromRight (testButton->getWidth()));
            row.removeFromRight (space);
        }

        outputDeviceDropDown->setBounds (row);
        r.removeFromTop (space);
    }

    if (outputChanList != nullptr)
    {
        const auto rowHeight = juce::jmin (22, h);
        outputChanList->setRowHeight (rowHeight);
        // At a row height of 22 the list shows two to four rows (100 / 22 = 4) and scrolls beyond
        // that: eight outputs give 22 * 4 + 2 * 1 = 90 pixels.
        const auto rows = juce::jlimit (2, juce::jmax (2, 100 / rowHeight), outputChanList->getNumRows());
        const auto height = juce::jmin (rowHeight * rows + 2 * outputChanList->getOutlineThickness(), r.getHeight());
        outputChanList->setBounds (r.removeFromTop (height));
        // Placing the list made its attached label take the full list height. This cuts the label
        // to one row at the list's middle, so it has to come afterwards.
        outputChanLabel->setBounds (0, outputChanList->getBounds().getCentreY() - h / 2, r.getX(), h);
        r.removeFromTop (space);
    }

    r.removeFromTop (space * 2);

    if (sampleRateDropDown != nullptr)
    {
        sampleRateDropDown->setBounds (r.removeFromTop (h));
        r.removeFromTop (space);
    }

    if (bufferSizeDropDown != nullptr)
    {
        bufferSizeDropDown->setBounds (r.removeFromTop (h));
        r.removeFromTop (space);
    }

    r.removeFromTop (space);

    if (showUIButton != nullptr || resetDeviceButton != nullptr)
    {
        auto row = r.removeFromTop (h);

        if (showUIButton != nullptr)
        {
            showUIButton->changeWidthToFitText (h);
            showUIButton->setBounds (row.removeFromLeft (showUIButton->getWidth()));
            row.removeFromLeft (space);
        }

        if (resetDeviceButton != nullptr)
        {
            resetDeviceButton->changeWidthToFitText (h);
            resetDeviceButton->setBounds (row.removeFromLeft (resetDeviceButton->getWidth()));
        }

        r.removeFromTop (space);
    }

    // The selector learns of a new height through childBoundsChanged().
    setSize (w, r.getY());
}
