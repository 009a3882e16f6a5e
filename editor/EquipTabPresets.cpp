// Chain presets: the "Chain Presets..." menu, loading factory and user presets, the
// "Add / Remove..." dialog and overwriting the current user preset with "Save".

#include "editor/EquipTab.h"

#include "core/PresetStore.h"
#include "core/Session.h"
#include "editor/ChainState.h"
#include "editor/ManageMenuDialog.h"
#include "editor/MenuItems.h"
#include "offline/SourceComp.h"
#include "panels/framework/TitleComp.h"

namespace
{
// True when `element` is `root` or lies below it. Compares addresses only.
bool holds (const juce::XmlElement* root, const juce::XmlElement* element)
{
    if (root == nullptr || element == nullptr)
        return false;

    // The searched pointer is compared but never dereferenced, so it may refer to an element that
    // has been deleted. Callers rely on this to test a remembered pointer before they read through
    // it.
    if (root == element)
        return true;

    for (auto* child : root->getChildIterator())
        if (holds (child, element))
            return true;

    return false;
}
} // namespace

// Fills the maps that turn a chosen row back into its preset element. The generation is read under
// the same lock as the trees, so findMapped can later tell whether the pointers still belong to
// them.
MenuNode EquipTab::buildChainPresetMenuModel()
{
    const auto lookup = [this] (int id) { return session.getEquip (id); };
    const auto hold = presets.lock();

    userMap.clear();
    mapGeneration = presets.getTreeGeneration();

    // Ids count up from the base of the group and are limited to base + presetRange - 1. Staying
    // within the range matters, since handleMenuCommand tells factory and user presets apart by
    // the id alone.
    int factoryId = commands::factoryPreset;
    auto factory = presetmenu::addLevel (*presets.getFactoryRackPresets(), factoryMap, factoryId, false,
                                         commands::factoryPreset + commands::presetRange - 1, lookup);

    int userId = commands::userPreset;
    auto user = presetmenu::addLevel (*presets.getUserRackPresets(), userMap, userId, true,
                                      commands::userPreset + commands::presetRange - 1, lookup);

    MenuNode menu = MenuNode::subMenu ({});

    // A group without items is left out, so the menu can come back empty.
    if (factory.hasItems())
    {
        factory.text = "Factory";
        menu.children.push_back (std::move (factory));
    }

    if (user.hasItems())
    {
        user.text = "User";
        menu.children.push_back (std::move (user));
    }

    return menu;
}

void EquipTab::buildChainPresetMenu (juce::PopupMenu& menu)
{
    appendToPopupMenu (menu, buildChainPresetMenuModel(), session);
}

// Call with presets.lock() held and keep it while using the result, which points into the live
// tree. An outdated menu and an unknown id both give null.
juce::XmlElement* EquipTab::findMapped (const presetmenu::ElementMap& map, int id) const
{
    // Elements of trees that a granted connection has replaced since the menu was built are gone.
    if (mapGeneration != presets.getTreeGeneration())
        return nullptr;

    const auto found = map.find (id);
    return found != map.end() ? found->second : nullptr;
}

// Returns a copy of the preset, which handleMenuCommand hands to finishChainChange for the audio
// settings and device states. Null means the id could not be resolved; the chain then stays, but
// the selection and the current preset are still reset.
std::unique_ptr<juce::XmlElement> EquipTab::loadFactoryChainPreset (int id, bool& filled)
{
    std::unique_ptr<juce::XmlElement> element;

    {
        const auto hold = presets.lock();

        // The copy is made under the lock, so the slots can be built after its release without
        // depending on the live tree.
        if (auto* mapped = findMapped (factoryMap, id))
            element = std::make_unique<juce::XmlElement> (*mapped);
    }

    if (element != nullptr)
    {
        // Must run before the rack is emptied: it acts only on a rack that was empty before the
        // load.
        resetPartnerSource();
        rack.removeAllChildren (nullptr);
        buildSlotsFromChain (*element);

        // The old chain went with its terminator, so the new one needs its own even if the rack
        // was not empty when the command began. The dispatcher adds it when filled is set.
        if (rack.getNumChildren() > 0)
            filled = true;
    }

    selected = 0;
    session.getUiState().setAttribute ("selected", "0");
    // A factory preset never becomes the target of "Save".
    endChainPreset();
    return element;
}

// A user row stands for one of two things. A preset is loaded and a copy returned; a level, tagged
// "RackPresets" or "Category", opens the add and remove dialog instead, and null is returned
// because no chain was loaded.
std::unique_ptr<juce::XmlElement> EquipTab::loadUserChainPreset (int id, bool& filled)
{
    std::unique_ptr<juce::XmlElement> element;
    juce::XmlElement* level = nullptr;

    {
        const auto hold = presets.lock();
        auto* mapped = findMapped (userMap, id);

        if (mapped != nullptr && (mapped->hasTagName ("RackPresets") || mapped->hasTagName ("Category")))
        {
            level = mapped;
        }
        else if (mapped != nullptr)
        {
            element = std::make_unique<juce::XmlElement> (*mapped);
            // This points to the element in the tree, not to the copy, since "Save" has to write
            // into the tree. The generation is kept with it so that the pointer can be checked
            // before use.
            currentPreset = mapped;
            currentPresetGeneration = mapGeneration;
        }
    }

    if (level != nullptr || element != nullptr)
        resetPartnerSource();

    if (level != nullptr)
    {
        saveChainPreset (level);
        // Opening the dialog leaves the rack alone, so no terminator may be added.
        filled = false;
    }
    else if (element != nullptr)
    {
        // clearChain would not do here: it calls endChainPreset, which would forget the
        // currentPreset set above.
        rack.removeAllChildren (nullptr);
        buildSlotsFromChain (*element);

        if (rack.getNumChildren() > 0)
            filled = true;

        presets.setCurrentPresetName (element.get());
    }

    showPresetName();
    return element;
}

// Clears the source when a preset is about to go into an empty rack on one of the two partner
// servers of the deployment. In other cases the source is kept.
void EquipTab::resetPartnerSource()
{
    if (rack.getNumChildren() > 0)
        return;

    const auto& deployment = session.getDeployment();
    const auto server = session.getServerName();

    if (server.isEmpty() || (server != deployment.firstPartnerRack && server != deployment.secondPartnerRack))
        return;

    sourcePage.clearSource();
}

// Brings the label and "Save" in line with the store: the button is enabled exactly when there is
// a current preset name.
void EquipTab::showPresetName()
{
    const auto name = presets.getCurrentPresetName();

    if (name.isNotEmpty())
    {
        presetNameLabel.setText (name, juce::dontSendNotification);
        presetNameLabel.setEnabled (true);
        saveButton.setEnabled (true);
    }
    else
    {
        presetNameLabel.setText ({}, juce::dontSendNotification);
        presetNameLabel.setEnabled (false);
        saveButton.setEnabled (false);
    }
}

//==============================================================================
void EquipTab::saveChainPreset (juce::XmlElement* level)
{
    // One dialog at a time: while manageDialog exists, a second request is ignored.
    if (level == nullptr || manageDialog != nullptr)
        return;

    {
        const auto hold = presets.lock();
        manageDialog = std::make_unique<ManageMenuDialog> (*level);
    }

    manageDialog->setSize (350, 170);

    juce::DialogWindow::LaunchOptions options;
    // The page keeps ownership of the dialog, so its fields can still be read in the callback
    // after the window has closed.
    options.content.setNonOwned (manageDialog.get());
    options.dialogTitle = "Add Cetegory/Preset";
    options.dialogBackgroundColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.useNativeTitleBar = true;
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = false;
    options.componentToCentreAround = this;

    auto* window = options.create();
    manageWindow = window;
    // Captured by value, because rebuilding the preset menu while the dialog is open would move
    // mapGeneration on to newer trees.
    const int generation = mapGeneration;

    window->enterModalState (true, juce::ModalCallbackFunction::create (
        [safeThis = juce::Component::SafePointer<EquipTab> (this), level, generation] (int)
    {
        if (safeThis == nullptr || safeThis->manageDialog == nullptr)
            return;

        // The answer is read from the dialog, so it has to be handled before the reset. The reset
        // in turn lets saveChainPreset open the next one.
        safeThis->finishManageDialog (*safeThis->manageDialog, level, generation);
        safeThis->manageDialog.reset();
    }), true);
}

// A dialog closed without confirming changes no preset, but still ends the current one, so the
// name disappears and "Save" is disabled. A confirmed answer is carried out under the lock, and
// the file is written after its release.
void EquipTab::finishManageDialog (ManageMenuDialog& dialog, juce::XmlElement* level, int generation)
{
    if (! dialog.isConfirmed())
    {
        presets.setCurrentPresetName (nullptr);
        currentPreset = nullptr;
        showPresetName();
        return;
    }

    bool changed = false;

    {
        const auto hold = presets.lock();

        // A granted connection may have replaced the trees while the dialog was open.
        if (generation != presets.getTreeGeneration() || ! holds (presets.getUserRackPresets(), level))
            return;

        const auto name = dialog.getNameText();

        if (dialog.getAction() == ManageMenuDialog::add && name.isNotEmpty())
        {
            if (dialog.getKind() == ManageMenuDialog::category)
            {
                level->createNewChildElement ("Category")->setAttribute ("name", name);
            }
            else if (PresetStore::isNameTaken (*level, name))
            {
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Alert",
                                                        "A preset with that name already exists!", "OK", this);
            }
            else
            {
                auto* preset = level->createNewChildElement ("Preset");
                preset->setAttribute ("name", name);

                // Same layout as a stored chain: the state of each slot header in strip order,
                // then the audio settings of the rack.
                for (int i = 0; i < slotPanels.size(); ++i)
                    if (auto* header = getHeader (i))
                        header->saveState (*preset);

                chainstate::appendAudioForRack (*preset, rack);
                // The new preset becomes the current one, so a following "Save" overwrites it.
                presets.setCurrentPresetName (preset);
                currentPreset = preset;
                currentPresetGeneration = generation;
            }
        }
        else if (dialog.getAction() == ManageMenuDialog::remove)
        {
            // The child at the position the list showed, when it still carries that name.
            const int index = dialog.getRemoveIndex();
            auto* child = index >= 0 ? level->getChildElement (index) : nullptr;

            // Position and name must both match: if the list showed "B" at 1 and another name
            // stands there now, nothing is removed. Removing a category deletes everything below
            // it.
            if (child != nullptr && child->getStringAttribute ("name") == dialog.getRemoveName())
                level->removeChildElement (child, true);

            presets.setCurrentPresetName (nullptr);
            // The removed element may have been the current preset or a category above it, so the
            // pointer is dropped.
            currentPreset = nullptr;
        }

        changed = true;
    }

    showPresetName();

    if (changed)
        writeUserPresets();
}

// The tree in memory has already changed when this runs. If writing fails, the change stays in
// memory and the user is told which file could not be written.
void EquipTab::writeUserPresets()
{
    if (! presets.saveUser())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error",
                                                "The presets file could not be written:\n"
                                                    + presets.getUserFile().getFullPathName(),
                                                "OK", this);
}

// Call with presets.lock() held. Identity goes before name, so with two presets called "Mix" in
// different categories the one that was loaded is found. The search by name is the fallback, and a
// match that is not a preset, such as a category, gives null.
juce::XmlElement* EquipTab::findCurrentUserPreset() const
{
    const auto name = presets.getCurrentPresetName();
    auto* root = presets.getUserRackPresets();

    if (name.isEmpty())
        return nullptr;

    // The preset that was loaded or saved, while it is still in the tree under its name.
    if (currentPreset != nullptr && currentPresetGeneration == presets.getTreeGeneration()
        && holds (root, currentPreset) && currentPreset != root
        && currentPreset->getStringAttribute ("name") == name)
        return currentPreset;

    auto* found = chainstate::findElementByName (root, name);
    return found != nullptr && found->hasTagName ("Preset") ? found : nullptr;
}

// Returns as soon as the question is shown. Only the name is carried into the answer, and the
// element is looked up again there, so no pointer has to survive the wait. What gets saved is the
// chain on the page when "Yes" is chosen.
void EquipTab::overwriteChainPreset()
{
    juce::String name;

    {
        const auto hold = presets.lock();

        if (auto* target = findCurrentUserPreset())
            name = target->getStringAttribute ("name");
        else
            return;
    }

    juce::AlertWindow::showYesNoCancelBox (
        juce::MessageBoxIconType::WarningIcon, "Alert", "Are you sure you want to overwrite \"" + name + "\"",
        "Yes", "No", "Cancel", this,
        juce::ModalCallbackFunction::create ([safeThis = juce::Component::SafePointer<EquipTab> (this), name] (int result)
    {
        // 1 is "Yes"; the page, the preset and its name must still be there.
        if (safeThis == nullptr || result != 1)
            return;

        auto& page = *safeThis;

        {
            const auto hold = page.presets.lock();
            auto* target = page.findCurrentUserPreset();

            // Loading another preset while the question is open changes what the lookup finds; the
            // name check keeps that one from being overwritten.
            if (target == nullptr || target->getStringAttribute ("name") != name)
                return;

            // Only the children go. The attributes stay, so the preset keeps its name and its
            // place in its category.
            target->deleteAllChildElements();

            for (int i = 0; i < page.slotPanels.size(); ++i)
                if (auto* header = page.getHeader (i))
                    header->saveState (*target);

            chainstate::appendAudioForRack (*target, page.rack);
        }

        page.writeUserPresets();
    }));
}
