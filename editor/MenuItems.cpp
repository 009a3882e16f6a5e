/*
 * Turns a MenuNode tree into a juce::PopupMenu whose device and chain rows draw and trigger
 * themselves. makePopupMenu and appendToPopupMenu call each other down the sub-menus, creating row
 * components that at first hold only data. When a device or chain row is laid out, resized makes
 * its labels, reads credits and rack state from the session, and enables or disables the row;
 * mouseDown later relies on that enabled state. These rows keep a plain pointer to the Session,
 * which must outlive them.
 */
#include "editor/MenuItems.h"

#include "core/Session.h"

namespace
{
void setUpLabel (juce::Label& label, juce::Justification justification)
{
    label.setFont (juce::Font (14.0f));
    label.setJustificationType (justification);
    // Lets a press pass through to the row, whose mouseDown would otherwise not see clicks on its
    // text.
    label.setInterceptsMouseClicks (false, false);
}

// The rack is read through its mirror: a row is laid out without a search of the processor's
// whole state for its "rack" child.
std::set<int> rackDeviceIds (Session& session)
{
    // Ids that repeat across slots or sides collapse into one entry, which is enough for the
    // membership test in computeChainRowState.
    std::set<int> ids;

    for (const auto& slot : session.getRackMirror().getSlots())
    {
        ids.insert (slot.left);
        ids.insert (slot.right);
    }

    return ids;
}

bool rackIsEmpty (Session& session)
{
    return session.getRackMirror().getNumChildren() == 0;
}
} // namespace

//==============================================================================
MenuItem::MenuItem (const juce::String& text)
    : juce::PopupMenu::CustomComponent (false), rowName (text)
{
}

void MenuItem::makeLabels()
{
    // Both labels are made together, so testing one is enough, and a repeated layout keeps the
    // existing pair.
    if (nameText != nullptr)
        return;

    status = std::make_unique<juce::Label>();
    nameText = std::make_unique<juce::Label>();
    setUpLabel (*status, juce::Justification::centredRight);
    setUpLabel (*nameText, juce::Justification::centredLeft);
    nameText->setText (rowName, juce::dontSendNotification);
    addAndMakeVisible (*status);
    addAndMakeVisible (*nameText);
}

juce::Label& MenuItem::statusLabel()
{
    makeLabels();
    return *status;
}

juce::Label& MenuItem::nameLabel()
{
    makeLabels();
    return *nameText;
}

juce::Colour MenuItem::getStatusColour() const
{
    // Asking for the colour must not create the labels, so before the first layout the row's own
    // colour lookup answers.
    return status != nullptr ? status->findColour (juce::Label::textColourId) : findColour (juce::Label::textColourId);
}

void MenuItem::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    // A row without a parent sits in no menu, so there is nothing to receive the choice.
    if (auto* parent = getParentComponent(); parent != nullptr && parent->isEnabled())
        triggerMenuItem();
}

void MenuItem::paint (juce::Graphics& g)
{
    if (isMouseOver (false))
        g.fillAll (juce::Colour (0xff000000));
}

void MenuItem::resized()
{
    nameLabel().setBounds (16, 0, 120, 20);
}

void MenuItem::getIdealSize (int& width, int& height)
{
    width = 140;
    height = 20;
}

//==============================================================================
EquipMenuItem::EquipMenuItem (const juce::String& name, EquipPtr equip, Session& s)
    : MenuItem (name), session (&s), device (std::move (equip))
{
}

void EquipMenuItem::paint (juce::Graphics& g)
{
    auto* parent = getParentComponent();

    // Follows the menu's highlight rather than the mouse position, so a row reached by keyboard is
    // marked too; a disabled row gets no fill.
    if (isItemHighlighted() && isEnabled() && (parent == nullptr || parent->isEnabled()))
        g.fillAll (juce::Colour (0xff000000));
}

void EquipMenuItem::resized()
{
    nameLabel().setBounds (16, 0, 120, 20);

    // A ChainMenuItem hands its base a null device and overrides this method, so this block serves
    // the rows of single devices and server chains.
    if (device != nullptr)
    {
        const auto state = device->getMenuStatus (rackIsEmpty (*session), session->getCredits());
        statusLabel().setText (state.text, juce::dontSendNotification);
        statusLabel().setColour (juce::Label::textColourId, state.colour);
        // This makes mouseDown accept or ignore a press; it reflects the session as it was at this
        // layout.
        setEnabled (state.selectable);
    }

    statusLabel().setBounds (205, 0, 95, 20);
    nameLabel().setBounds (10, 0, 200, 20);
}

void EquipMenuItem::getIdealSize (int& width, int& height)
{
    width = 300;
    height = 20;
}

//==============================================================================
ChainMenuItem::ChainMenuItem (const juce::String& name, EquipList list, Session& s, int isDualMono)
    : EquipMenuItem (name, nullptr, s), dualMono (isDualMono), devices (std::move (list))
{
}

void ChainMenuItem::resized()
{
    nameLabel().setBounds (16, 0, 120, 20);
    updateStatus();
    statusLabel().setBounds (220, 0, 80, 20);
    nameLabel().setBounds (10, 0, 200, 20);
}

void ChainMenuItem::updateStatus()
{
    ChainRowInputs inputs;
    inputs.devices = devices;
    inputs.dualMono = dualMono == 1;
    inputs.partnerServer = session->getSettings().isPartnerServerSelected();
    // Lets a preset tell devices already in this rack from devices the user holds elsewhere.
    inputs.rackDeviceIds = rackDeviceIds (*session);
    inputs.cost = inputs.dualMono ? session->getRackCost (devices) : session->getChainCost (devices);
    inputs.credits = session->getCredits();

    const auto state = computeChainRowState (inputs);
    statusLabel().setText (state.text, juce::dontSendNotification);

    // A row without known devices sets no colour: its status is empty and it stays enabled.
    if (state.setsColour)
        statusLabel().setColour (juce::Label::textColourId, state.colour);

    setEnabled (state.enabled);
}

//==============================================================================
void appendToPopupMenu (juce::PopupMenu& menu, const MenuNode& model, Session& session)
{
    for (const auto& node : model.children)
    {
        switch (node.kind)
        {
            case MenuNode::Kind::subMenu:
                // makePopupMenu comes back to this function for the node's children, so the whole
                // tree is built before the menu opens.
                menu.addSubMenu (node.text, makePopupMenu (node, session));
                break;
            case MenuNode::Kind::separator:
                menu.addSeparator();
                break;
            case MenuNode::Kind::plainItem:
                menu.addItem (node.id, node.text);
                break;
            case MenuNode::Kind::equipRow:
                menu.addCustomItem (node.id, std::make_unique<EquipMenuItem> (node.text, node.device, session), nullptr, {});
                break;
            case MenuNode::Kind::chainRow:
                menu.addCustomItem (node.id, std::make_unique<ChainMenuItem> (node.text, node.devices, session, node.dualMono ? 1 : 0),
                                    nullptr, {});
                break;
        }
    }
}

juce::PopupMenu makePopupMenu (const MenuNode& model, Session& session)
{
    juce::PopupMenu menu;
    appendToPopupMenu (menu, model, session);
    return menu;
}
