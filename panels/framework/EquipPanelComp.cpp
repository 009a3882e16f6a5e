/*
 * Fills one chain slot's tile from the shared "rack" tree and the session's devices, and keeps its
 * button in step with both. The base constructor sets up labels and button; each derived
 * constructor then finds its devices, calls showDevice() and only afterwards builds the header,
 * because showDevice() sets the chain flag the header receives. A click writes the slot's entry in
 * the tree and then notifies the session. updateAnalogState() works the other way, reading the
 * tree on each call and adjusting the button and the header's mix slider.
 */
#include "panels/framework/EquipPanelComp.h"

#include "core/Session.h"
#include "panels/framework/DualTitleComp.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/SingleTitleComp.h"
#include "panels/framework/SlotDevices.h"

namespace
{
const juce::Identifier inKey ("in");
const juce::Identifier analogKey ("analog");
} // namespace

EquipPanelComp::EquipPanelComp (int index, Session& s)
    : session (s),
      rack (s.getParameterState().state.getOrCreateChildWithName ("rack", nullptr)),
      slotIndex (index)
{
    for (auto* label : { &nameLabel, &makerLabel })
    {
        label->setFont (juce::Font (12.0f, juce::Font::plain));
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colour (0xff808080));
        // A label that took clicks would stop them from reaching the page behind the tile.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // Clicks on the tile's own area go to the page behind it.
    setInterceptsMouseClicks (false, true);

    // "in" missing reads as false: the slot then starts bypassed.
    bypassButton.setClickingTogglesState (true);
    // The button is on for bypassed, so it holds the inverse of "in". It is set silently and
    // before the listener is added, so building a tile neither writes the tree nor calls the
    // session.
    bypassButton.setToggleState (! (bool) rack.getChild (slotIndex).getProperty (inKey), juce::dontSendNotification);
    bypassButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
    bypassButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xfffdc714));
    addAndMakeVisible (bypassButton);
    bypassButton.addListener (this);
}

EquipPanelComp::~EquipPanelComp()
{
    bypassButton.removeListener (this);
    // Drops only this tile's share; the header lives on while the page still holds it.
    header.reset();
}

void EquipPanelComp::showDevice (const EquipPtr& device, const juce::String& name)
{
    // Leaves the labels empty and chain false, which is the flag the header is then built with.
    if (device == nullptr)
        return;

    // Only a model of the catalogue names a thumbnail file.
    thumbnail = images::loadThumbnail (device->getModel());
    makerLabel.setText (device->manufacturer, juce::dontSendNotification);
    nameLabel.setText (name, juce::dontSendNotification);

    chain = slotdevices::isChain (device);

    if (chain)
        bypassButton.setVisible (false);
}

void EquipPanelComp::updateAnalogState()
{
    // A slot is affected by the links on both its sides: slot 2 looks at entries 2 and 3. Past the
    // last entry getChild() gives an invalid tree, whose property reads as false.
    const bool analog = (bool) rack.getChild (slotIndex).getProperty (analogKey)
                        || (bool) rack.getChild (slotIndex + 1).getProperty (analogKey);
    // The base constructor leaves the header null; only the derived ones create it.
    auto* mix = header != nullptr ? &header->getMixSlider() : nullptr;

    if (analog)
    {
        if (bypassButton.isEnabled())
            bypassButton.setEnabled (false);

        if (mix != nullptr && mix->isVisible())
            mix->setVisible (false);
    }
    else
    {
        if (! bypassButton.isEnabled())
            bypassButton.setEnabled (true);

        if (mix != nullptr && ! mix->isVisible())
            mix->setVisible (true);
    }
}

void EquipPanelComp::paint (juce::Graphics& g)
{
    if (! thumbnail.isValid())
        return;

    // The band starts lower for a chain, whose labels also sit lower. It then covers y 54 to 94
    // and would run into the button at 89, which a chain hides. Large thumbnails shrink to fit,
    // small ones keep their size.
    const juce::Rectangle<float> band (0.0f, chain ? 54.0f : 40.0f, (float) getWidth(), 40.0f);
    g.drawImage (thumbnail, band, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
}

void EquipPanelComp::resized()
{
    const int w = getWidth(), h = getHeight();

    // Each step is limited to the height left, so no label gets a negative height: with h = 12, y
    // is 6, the maker label gets 6 and the name label 0.
    int y = juce::jmin (6, h);

    if (chain)
        y += juce::jmin (10, h - y);

    const int makerHeight = juce::jmin (15, h - y);
    makerLabel.setBounds (0, y, w, makerHeight);
    y += makerHeight;

    nameLabel.setBounds (0, y, w, juce::jmin (15, h - y));

    bypassButton.setBounds (w / 2 - 35, 89, 70, 25);
}

void EquipPanelComp::buttonClicked (juce::Button* button)
{
    if (button != &bypassButton)
        return;

    // The button has already toggled when this runs, so its new state is the one to invert.
    // Passing no undo manager keeps the change out of the undo history.
    auto entry = rack.getChild (slotIndex);

    if (entry.isValid())
        entry.setProperty (inKey, ! bypassButton.getToggleState(), nullptr);

    session.sendAudioLink (slotIndex);
}

//==============================================================================
SingleEquipPanelComp::SingleEquipPanelComp (int index, Session& s, const juce::ValueTree& slot)
    : EquipPanelComp (index, s),
      device (s.getEquip ((int) slot.getProperty ("left"))),
      leftId ((int) slot.getProperty ("left")),
      rightId ((int) slot.getProperty ("right"))
{
    showDevice (device, device != nullptr ? device->displayName : juce::String());
    header = std::make_shared<SingleTitleComp> (slotIndex, session, device, chain);
}

// Falls back to the id stored in the slot, so a device that was not found keeps its place in the
// chain data.
int SingleEquipPanelComp::getLeftEquipId() const
{
    return device != nullptr ? (int) device->equipId : leftId;
}

int SingleEquipPanelComp::getRightEquipId() const
{
    if (device == nullptr)
        return rightId;

    return slotdevices::isOneChannel (device) ? equips::noDevice : (int) device->equipId;
}

//==============================================================================
DualEquipPanelComp::DualEquipPanelComp (int index, Session& s, const juce::ValueTree& slot)
    : EquipPanelComp (index, s),
      leftDevice (s.getEquip ((int) slot.getProperty ("left"))),
      rightDevice (s.getEquip ((int) slot.getProperty ("right"))),
      leftId ((int) slot.getProperty ("left")),
      rightId ((int) slot.getProperty ("right"))
{
    // The two units share the model's name.
    showDevice (leftDevice, leftDevice != nullptr ? slotdevices::withoutInstanceNumber (leftDevice->displayName)
                                                  : juce::String());
    // Name, thumbnail and chain flag all come from the left unit; the right one reaches only the
    // header and getRightEquipId().
    header = std::make_shared<DualTitleComp> (slotIndex, session, leftDevice, rightDevice, chain);
}

int DualEquipPanelComp::getLeftEquipId() const
{
    return leftDevice != nullptr ? (int) leftDevice->equipId : leftId;
}

int DualEquipPanelComp::getRightEquipId() const
{
    return rightDevice != nullptr ? (int) rightDevice->equipId : rightId;
}
