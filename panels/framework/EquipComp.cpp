/*
 * Gives a device panel its background, its preset handling and the linking of widget pairs inside
 * the one panel. Presets are found or edited in the shared tree under the store's lock, while
 * applying them and writing the file happen after that lock is released. For linking, setLinkMode
 * aligns the pairs or records how they differ, and the slider and button callbacks then use that
 * record to move the partner of a changed widget.
 */
#include "panels/framework/EquipComp.h"

#include "core/Session.h"
#include "panels/framework/DevicePresets.h"
#include "panels/framework/ImageRoots.h"

#include <stdexcept>

EquipComp::EquipComp (Session& s, EquipPtr e, const juce::String& backgroundName)
    : ControlMgr (s, std::move (e)),
      background (images::loadEquipmentImage (backgroundName)),
      presets (&s.getPresets())
{
}

EquipComp::~EquipComp() = default;

void EquipComp::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

juce::AudioProcessorValueTreeState& EquipComp::getParameterState() const noexcept
{
    return getSession().getParameterState();
}

// A number below 0, one past the end (thrown by at()) and an entry without a parameter all end in
// std::out_of_range, so a caller needs one handler.
juce::String EquipComp::paramIdAt (int control) const
{
    if (control < 0)
        throw std::out_of_range ("control number below 0");

    auto* parameter = getParams().at ((size_t) control);

    if (parameter == nullptr)
        throw std::out_of_range ("control without parameter");

    return parameter->paramID;
}

double EquipComp::getMeterValue (int meterIndex) const noexcept
{
    return getEquip() != nullptr ? getEquip()->getMeter (meterIndex) : 0.0;
}

//==============================================================================
void EquipComp::loadFactoryPreset (const juce::String& name)
{
    loadPreset (true, name);
}

void EquipComp::loadUserPreset (const juce::String& name)
{
    loadPreset (false, name);
}

// The preset is copied under the lock and applied from the copy, so the lock is not held while the
// host is notified and the message sent. If the tree or the name is not found, the copy stays null
// and applyState sends the current values again.
void EquipComp::loadPreset (bool factory, const juce::String& name)
{
    if (name.isEmpty())
        return;

    std::unique_ptr<juce::XmlElement> preset;

    {
        const auto hold = presets->lock();

        if (auto* equipment = factory ? presets->getFactoryEquipment() : presets->getUserEquipment())
            if (auto* found = devicePresets::findPresetElement (*equipment, getEquip()->getModel(), name))
                preset = std::make_unique<juce::XmlElement> (*found);
    }

    applyState (preset.get());
}

// The element is built before the lock is taken. The tree takes ownership only through release();
// if there is no user tree, the edit never runs and the unique_ptr frees the element. An empty
// name counts as success and writes nothing.
bool EquipComp::saveUserPreset (const juce::String& name)
{
    if (name.isEmpty())
        return true;

    auto preset = std::make_unique<juce::XmlElement> ("Preset");
    preset->setAttribute ("name", name);
    saveState (*preset);

    return editUserPresets ([&] (juce::XmlElement& equipment, juce::XmlElement& model)
    {
        // The same name again replaces that preset where it stands; two presets of one name
        // would leave the newer one out of reach.
        if (auto* existing = devicePresets::findPresetElement (equipment, getEquip()->getModel(), name))
            model.replaceChildElement (existing, preset.release());
        else
            model.addChildElement (preset.release());
    });
}

// Deleting a name that does not exist leaves the presets as they are, but the file is still
// written.
bool EquipComp::deleteUserPreset (const juce::String& name)
{
    if (name.isEmpty())
        return true;

    return editUserPresets ([&] (juce::XmlElement& equipment, juce::XmlElement& model)
    {
        if (auto* existing = devicePresets::findPresetElement (equipment, getEquip()->getModel(), name))
            model.removeChildElement (existing, true);
    });
}

// The edit receives the whole tree and this model's element, which is created first if absent. It
// must not keep either reference, because the lock ends with the inner block.
bool EquipComp::editUserPresets (const std::function<void (juce::XmlElement&, juce::XmlElement&)>& edit)
{
    {
        const auto hold = presets->lock();
        auto* equipment = presets->getUserEquipment();

        if (equipment == nullptr)
            return false;

        edit (*equipment, devicePresets::findOrCreateEquipElement (*equipment, getEquip()->getModel()));
    }

    return writeUserPresets();
}

// The message box is asynchronous, so the false result returns before the user has closed it.
bool EquipComp::writeUserPresets()
{
    if (presets->saveUser())
        return true;

    juce::Logger::writeToLog (" device presets, error, could not write the user presets file");
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error",
                                            "The presets file could not be written; the previous presets are kept.",
                                            "OK");
    return false;
}

// Writes the same two attributes that DualTitleComp writes for a device without a panel, so keep
// them in step. saveState is virtual, so what a panel adds lands in this element too.
void EquipComp::saveDeviceState (juce::XmlElement& element) const
{
    element.setAttribute ("name", getEquip()->getShortName());
    element.setAttribute ("id", (int) getEquip()->equipId);
    saveState (element);
}

//==============================================================================
void EquipComp::addLinkListeners()
{
    forEachLinkMember ([this] (auto& widget) { widget.addListener (this); });
}

void EquipComp::removeLinkListeners()
{
    forEachLinkMember ([this] (auto& widget) { widget.removeListener (this); });
}

void EquipComp::setLinkMode (int mode)
{
    // Stored first, because the synchronous button notifications below run buttonClicked, which
    // must already see the new mode.
    linkMode = mode;

    if (mode != linkAbsolute && mode != linkRelative)
        return;

    // With left at 2 and right at 5, Relative stores 3 and leaves both in place; Absolute stores 0
    // and pulls right down to 2.
    for (auto& link : sliderLinks)
    {
        link.offset = mode == linkAbsolute ? 0.0f : (float) (link.right->getValue() - link.left->getValue());
        link.right->setValue (link.left->getValue() + (double) link.offset, juce::sendNotificationAsync);
    }

    // Relative moves no button. It only records whether the two differ: left on and right off
    // gives inverted = true.
    for (auto& link : buttonLinks)
    {
        // Absolute notifies like a mirrored click, so the right switch's parameter (and with it
        // the host and the studio) follows.
        if (mode == linkAbsolute)
            link.right->setToggleState (link.left->getToggleState(), juce::sendNotificationSync);
        else
            link.inverted = link.left->getToggleState() != link.right->getToggleState();
    }
}

// With offset 3, moving left to 4 sets right to 7, and moving right to 6 sets left to 3.
void EquipComp::sliderValueChanged (juce::Slider* slider)
{
    if (linkMode != linkAbsolute && linkMode != linkRelative)
        return;

    for (auto& link : sliderLinks)
    {
        if (slider == link.left)
            link.right->setValue (link.left->getValue() + (double) link.offset, juce::sendNotificationAsync);
        else if (slider == link.right)
            link.left->setValue (link.right->getValue() - (double) link.offset, juce::sendNotificationAsync);
    }
}

void EquipComp::buttonClicked (juce::Button* button)
{
    if (linkMode != linkAbsolute && linkMode != linkRelative)
        return;

    for (auto& link : buttonLinks)
    {
        auto* other = button == link.left ? link.right : (button == link.right ? link.left : nullptr);

        if (other == nullptr)
            continue;

        // For an inverted pair, switching left on gives true != true, so right goes off. Its
        // notification then asks for false != true, on, which left already is, and the exchange
        // ends. Absolute ignores an inverted flag left over from an earlier Relative.
        const bool state = button->getToggleState() != (linkMode == linkRelative && link.inverted);
        other->setToggleState (state, juce::sendNotificationSync);
    }
}
