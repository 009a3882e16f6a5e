/*
 * Fills the header that TitleComp lays out for one device. The constructor builds the panel first,
 * because the preset controls, the mid/side choice and the link choice depend on it, then picks
 * mono or stereo gain strips. Meter refreshes, saving, restoring and link changes are passed on to
 * that panel. Without a panel, saving still writes the device's name and id.
 */
#include "panels/framework/SingleTitleComp.h"

#include "core/Session.h"
#include "panels/framework/SlotDevices.h"

SingleTitleComp::SingleTitleComp (int index, Session& s, EquipPtr slotDevice, bool isChain, const PanelMaker& maker)
    : TitleComp (index, s, isChain),
      device (std::move (slotDevice))
{
    currentPanel = makePanel (maker, device, { &linkCombo, &midSideCombo });
    // statusDevice() falls back to this record when there is no panel, so preview and time bank
    // still follow the device.
    deviceWithoutPanel = device;

    const bool ownPresets = currentPanel != nullptr && currentPanel->hasOwnPresets();

    // A panel with its own presets replaces the header's preset controls. fillPresetCombo() reads
    // the panel's model, so currentPanel must be set by now.
    if (currentPanel == nullptr || ownPresets)
        hidePresetControls();
    else
        fillPresetCombo();

    if (slotdevices::isOneChannel (device))
    {
        inputStrip = std::make_unique<MonoMeterGainComp> (inputLinkIndex, session);
        outputStrip = std::make_unique<MonoMeterGainComp> (outputLinkIndex, session);
    }
    else
    {
        inputStrip = std::make_unique<StereoMeterGainComp> (inputLinkIndex, session, chain);
        outputStrip = std::make_unique<StereoMeterGainComp> (outputLinkIndex, session, chain);

        if (device != nullptr && ! slotdevices::isChain (device) && ! ownPresets)
            midSideCombo.setVisible (true);

        repaint();
    }

    converterLabel.setText (device != nullptr ? device->converter : juce::String(), juce::dontSendNotification);

    if (currentPanel != nullptr)
        addAndMakeVisible (*currentPanel);

    addAndMakeVisible (*inputStrip);
    addAndMakeVisible (*outputStrip);

    // Linking needs left and right controls in the panel.
    linkCombo.setEnabled (currentPanel != nullptr && currentPanel->hasLinkPairs());

    titleLabel.setText (device != nullptr ? device->displayName : juce::String(), juce::dontSendNotification);
}

SingleTitleComp::~SingleTitleComp() = default;

void SingleTitleComp::refreshMeters()
{
    if (currentPanel != nullptr)
        currentPanel->refreshMeters();
}

void SingleTitleComp::saveState (juce::XmlElement& parent)
{
    auto* element = parent.createNewChildElement ("Single");

    if (currentPanel != nullptr)
    {
        currentPanel->saveDeviceState (*element);
    }
    else if (device != nullptr)
    {
        // Keeps the chain's slots in step even without controls to save.
        element->setAttribute ("name", device->getShortName());
        element->setAttribute ("id", (int) device->equipId);
    }
}

void SingleTitleComp::applyState (const juce::XmlElement* element)
{
    if (currentPanel != nullptr)
        currentPanel->applyState (element);
}

void SingleTitleComp::resized()
{
    TitleComp::resized();

    if (currentPanel == nullptr)
        return;

    // Centres the panel at its background's size, unscaled: 800 x 300 in a header of 1280 x 440
    // goes to x = 640 - 400 = 240 and y = 220 - 150 = 70.
    const auto size = currentPanel->getBackgroundBounds();
    currentPanel->setBounds (getWidth() / 2 - size.getWidth() / 2, getHeight() / 2 - size.getHeight() / 2,
                             size.getWidth(), size.getHeight());
}

void SingleTitleComp::comboBoxChanged (juce::ComboBox* box)
{
    // The base class only stores the link choice, so the panel is told here. The stored choice
    // arrives this way too, notified asynchronously once the panel exists.
    if (box == &linkCombo && currentPanel != nullptr)
        currentPanel->setLinkMode (linkCombo.getSelectedId());

    TitleComp::comboBoxChanged (box);
}
