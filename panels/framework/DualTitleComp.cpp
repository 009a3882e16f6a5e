/*
 * Runs two device panels under one header and keeps their paired widgets in step. The constructor
 * builds both panels, pairs their link widgets by position and listens to them; a change in one
 * widget then comes back here and is passed to its partner while linkMode is one of the two
 * linking modes. The Left and Right buttons switch which panel the inherited preset controls work
 * on. Saving and restoring treat the panels by position, left first, with linking suspended while
 * a state is applied.
 */
#include "panels/framework/DualTitleComp.h"

#include "core/Session.h"
#include "panels/framework/SlotDevices.h"

namespace
{
// linkMode takes whatever id the link list holds; with an id other than these two, linkNone
// included, the pairs move independently.
bool isLinking (int mode)
{
    return mode == EquipComp::linkAbsolute || mode == EquipComp::linkRelative;
}
} // namespace

DualTitleComp::DualTitleComp (int index, Session& s, EquipPtr left, EquipPtr right, bool isChain, const PanelMaker& maker)
    : TitleComp (index, s, isChain),
      leftDevice (std::move (left)),
      rightDevice (std::move (right))
{
    leftPanel = makePanel (maker, leftDevice, {});
    rightPanel = makePanel (maker, rightDevice, {});
    currentPanel = leftPanel;
    deviceWithoutPanel = leftDevice;
    linkMode = EquipComp::linkAbsolute;

    const bool ownPresets = leftPanel != nullptr && leftPanel->hasOwnPresets();

    // The left panel alone decides whether the preset controls are shown.
    if (leftPanel == nullptr || ownPresets)
        hidePresetControls();
    else
        fillPresetCombo();

    // Two units make a stereo pair, whatever each one's channels.
    inputStrip = std::make_unique<StereoMeterGainComp> (inputLinkIndex, session, chain);
    outputStrip = std::make_unique<StereoMeterGainComp> (outputLinkIndex, session, chain);

    converterLabel.setText (leftDevice != nullptr ? leftDevice->converter : juce::String(), juce::dontSendNotification);

    // The right panel is added last and so lies above the left one until the Left button is
    // switched on below.
    for (auto* panel : { leftPanel.get(), rightPanel.get() })
        if (panel != nullptr)
            addAndMakeVisible (*panel);

    addAndMakeVisible (*inputStrip);
    addAndMakeVisible (*outputStrip);

    if (leftDevice != nullptr && ! slotdevices::isChain (leftDevice) && ! ownPresets)
        midSideCombo.setVisible (true);

    linkCombo.setEnabled (true);

    // "Left" and "Right" form a radio group of their own.
    const int group = juce::Random::getSystemRandom().nextInt (juce::Range<int> (1, std::numeric_limits<int>::max()));

    // A click switches a button on and the radio group switches the other off. The listener has to
    // be added before the Left button is switched on below, since that notification is what brings
    // the left panel forward.
    for (auto* button : { &leftButton, &rightButton })
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (group);
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff90ee90));
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    leftButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    rightButton.setConnectedEdges (juce::Button::ConnectedOnLeft);

    // The left panel in front.
    leftButton.setToggleState (true, juce::sendNotification);

    // Without both panels there is nothing to pair; the pair lists stay empty and the link loops
    // do nothing.
    if (leftPanel == nullptr || rightPanel == nullptr)
        return;

    const auto leftSliders = leftPanel->getLinkSliders(), rightSliders = rightPanel->getLinkSliders();

    // Pairs stop at the shorter list: with 5 sliders on the left and 3 on the right, the last 2 on
    // the left stay unlinked.
    for (size_t i = 0; i < std::min (leftSliders.size(), rightSliders.size()); ++i)
    {
        sliderPairs.push_back ({ leftSliders[i], rightSliders[i], 0.0f });
        leftSliders[i]->addListener (this);
        rightSliders[i]->addListener (this);
    }

    const auto leftButtons = leftPanel->getLinkButtons(), rightButtons = rightPanel->getLinkButtons();

    for (size_t i = 0; i < std::min (leftButtons.size(), rightButtons.size()); ++i)
    {
        buttonPairs.push_back ({ leftButtons[i], rightButtons[i], false });
        leftButtons[i]->addListener (this);
        rightButtons[i]->addListener (this);
    }
}

DualTitleComp::~DualTitleComp()
{
    // The paired widgets belong to the panels, which the base header may outlive by a moment.
    for (auto& pair : sliderPairs)
    {
        pair.left->removeListener (this);
        pair.right->removeListener (this);
    }

    for (auto& pair : buttonPairs)
    {
        pair.left->removeListener (this);
        pair.right->removeListener (this);
    }

    leftButton.removeListener (this);
    rightButton.removeListener (this);
}

// The covered panel is refreshed too, so its meters are current when it comes to the front.
void DualTitleComp::refreshMeters()
{
    for (auto* panel : { leftPanel.get(), rightPanel.get() })
        if (panel != nullptr)
            panel->refreshMeters();
}

// The element is added even when the side has neither panel nor device. applyState finds the units
// by position and wants at least two children, so a missing left element would shift the right
// unit's values to the left. A device without a panel keeps its name and id but has no control
// values to store.
void DualTitleComp::appendSingle (juce::XmlElement& dual, const std::shared_ptr<EquipComp>& panel, const EquipPtr& device)
{
    auto* single = dual.createNewChildElement ("Single");

    if (panel != nullptr)
    {
        panel->saveDeviceState (*single);
    }
    else if (device != nullptr)
    {
        single->setAttribute ("name", device->getShortName());
        single->setAttribute ("id", (int) device->equipId);
    }
}

void DualTitleComp::saveState (juce::XmlElement& parent)
{
    auto* dual = parent.createNewChildElement ("Dual");
    dual->setAttribute ("mix", mixSlider.getValue());
    dual->setAttribute ("link", linkCombo.getSelectedId());
    dual->setAttribute ("mid_side", midSideCombo.getSelectedId());

    appendSingle (*dual, leftPanel, leftDevice);
    appendSingle (*dual, rightPanel, rightDevice);
}

// With a null element or fewer than two children, both states stay null, which makes the panels
// send their current values again.
void DualTitleComp::applyState (const juce::XmlElement* element)
{
    const juce::XmlElement* leftState = nullptr;
    const juce::XmlElement* rightState = nullptr;

    if (element != nullptr && element->getNumChildElements() >= 2)
    {
        mixSlider.setValue (element->getDoubleAttribute ("mix", 1.0), juce::sendNotificationAsync);
        linkCombo.setSelectedId (element->getIntAttribute ("link", EquipComp::linkAbsolute), juce::sendNotification);
        midSideCombo.setSelectedId (element->getIntAttribute ("mid_side", 1), juce::sendNotification);

        leftState = element->getChildElement (0);
        rightState = element->getChildElement (1);
    }

    // Each unit takes its own stored values: the pairs stay apart while they arrive, or one
    // unit's values would be copied over the other's. The stored link mode takes effect when
    // the link list's notification comes.
    const juce::ScopedValueSetter<int> unlinked (linkMode, EquipComp::linkNone);

    if (leftPanel != nullptr)
        leftPanel->applyState (leftState);

    if (rightPanel != nullptr)
        rightPanel->applyState (rightState);
}

void DualTitleComp::resized()
{
    // The base layout comes first because the two buttons are placed from the converter label: if
    // that ends at x = 300, Left starts at 320 and Right at 365.
    TitleComp::resized();

    const auto converter = converterLabel.getBounds();
    leftButton.setBounds (converter.getRight() + 20, converter.getY() - 1, 45, 25);
    rightButton.setBounds (leftButton.getX() + 45, leftButton.getY(), 45, 25);

    titleLabel.setText (leftDevice != nullptr ? slotdevices::withoutInstanceNumber (leftDevice->displayName) : juce::String(),
                        juce::dontSendNotification);

    // Both panels take the left panel's size, centred like a single panel.
    const auto size = leftPanel != nullptr ? leftPanel->getBackgroundBounds() : juce::Rectangle<int>();
    // In a header 800 wide, a panel 600 wide starts at 400 - 300 = 100.
    const juce::Rectangle<int> bounds (getWidth() / 2 - size.getWidth() / 2, getHeight() / 2 - size.getHeight() / 2,
                                       size.getWidth(), size.getHeight());

    for (auto* panel : { leftPanel.get(), rightPanel.get() })
        if (panel != nullptr)
            panel->setBounds (bounds);
}

void DualTitleComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &linkCombo)
    {
        linkMode = linkCombo.getSelectedId();

        if (isLinking (linkMode))
        {
            // The left panel leads when linking starts. With left at 3 and right at 7, Absolute
            // stores offset 0 and moves the right slider to 3; Relative stores 4 and sets it to 3
            // + 4 = 7, where it already is. The offset must be stored before setValue uses it.
            for (auto& pair : sliderPairs)
            {
                pair.offset = linkMode == EquipComp::linkAbsolute ? 0.0f
                                                                 : (float) (pair.right->getValue() - pair.left->getValue());
                pair.right->setValue (pair.left->getValue() + (double) pair.offset, juce::sendNotificationAsync);
            }

            // Buttons have no relative form here: the right one takes the left one's state in both
            // modes.
            for (auto& pair : buttonPairs)
                pair.right->setToggleState (pair.left->getToggleState(), juce::sendNotification);
        }
    }

    TitleComp::comboBoxChanged (box);
}

// The offset is added going right and subtracted going left. With offset 4, moving left to 5 sets
// right to 9; the partner's own notification then asks for 9 - 4 = 5 on the left, which is already
// there, and JUCE sends nothing for an unchanged value, so the exchange ends.
void DualTitleComp::sliderValueChanged (juce::Slider* slider)
{
    if (isLinking (linkMode))
    {
        for (auto& pair : sliderPairs)
        {
            if (slider == pair.left)
                pair.right->setValue (pair.left->getValue() + (double) pair.offset, juce::sendNotificationAsync);
            else if (slider == pair.right)
                pair.left->setValue (pair.right->getValue() - (double) pair.offset, juce::sendNotificationAsync);
        }
    }

    TitleComp::sliderValueChanged (slider);
}

void DualTitleComp::bringToFront (const std::shared_ptr<EquipComp>& panel)
{
    // False leaves the keyboard focus where it is.
    if (panel != nullptr)
        panel->toFront (false);

    currentPanel = panel;
    deviceWithoutPanel = panel == leftPanel ? leftDevice : rightDevice;
    // The name shown was chosen for the other panel, so the selection is cleared, silently, so
    // that no change is reported for it.
    presetCombo.setSelectedId (0, juce::dontSendNotification);
}

void DualTitleComp::buttonClicked (juce::Button* button)
{
    // The radio group also reports the button it switches off; testing the toggle state ignores
    // that call, which would otherwise bring the wrong panel forward.
    if (button == &leftButton && leftButton.getToggleState())
    {
        bringToFront (leftPanel);
    }
    else if (button == &rightButton && rightButton.getToggleState())
    {
        bringToFront (rightPanel);
    }
    else if (isLinking (linkMode))
    {
        // Mirrored in both modes: a dual header never inverts.
        for (auto& pair : buttonPairs)
        {
            if (button == pair.left)
                pair.right->setToggleState (pair.left->getToggleState(), juce::sendNotification);
            else if (button == pair.right)
                pair.left->setToggleState (pair.right->getToggleState(), juce::sendNotification);
        }
    }

    TitleComp::buttonClicked (button);
}
