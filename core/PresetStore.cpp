/*
 * Parses the factory and user presets files and keeps raw pointers to the selected server's
 * elements in each tree. A selection is first built aside by readSelection, which adds in memory
 * whatever element is lacking, and is then swapped in under accessLock. Saving and the preset name
 * use that same lock, while selectLock keeps selections in sequence.
 */
#include "core/PresetStore.h"

#include "core/Folders.h"
#include "core/SafeXml.h"

namespace
{
// A child without a "name" reads as an empty string here and would match an empty name, unlike in
// isNameTaken.
juce::XmlElement* firstChildNamed (juce::XmlElement& parent, const juce::String& name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getStringAttribute ("name") == name)
            return child;

    return nullptr;
}

juce::XmlElement* firstChildOrNew (juce::XmlElement& parent, const juce::String& tag)
{
    if (auto* child = parent.getChildByName (tag))
        return child;

    return parent.createNewChildElement (tag);
}

// A missing or unparsable file yields a bare "Top", so callers always get a root element.
std::unique_ptr<juce::XmlElement> parseOrEmpty (const juce::File& file)
{
    if (file != juce::File() && file.existsAsFile())
        if (auto parsed = readXmlFileSafely (file))
            return parsed;

    return std::make_unique<juce::XmlElement> ("Top");
}
} // namespace

PresetStore::PresetStore()
    : factoryFile (Folders::factoryPresetsFile()),
      userFile (Folders::userPresetsFile())
{
    // The name must not be empty here: only a named selection loads the factory tree and sets
    // serverName.
    selectServer (makerServerName);
}

PresetStore::Selection PresetStore::readSelection (const juce::File& file, const juce::String& name)
{
    // The raw pointers lead to elements owned by top. Moving the unique_ptr does not move those
    // elements, so the pointers stay valid for as long as the tree lives.
    Selection selection;
    selection.top = parseOrEmpty (file);

    // A child of any tag whose "name" is the server's stands for that server.
    selection.server = firstChildNamed (*selection.top, name);

    if (selection.server == nullptr)
    {
        // The new element exists only in memory; in the user tree it reaches the file with the
        // next saveUser.
        selection.server = selection.top->createNewChildElement ("Server");
        selection.server->setAttribute ("name", name);
    }

    selection.rackPresets = firstChildOrNew (*selection.server, "RackPresets");
    selection.equipment = firstChildOrNew (*selection.top, "Equipment");
    return selection;
}

void PresetStore::selectServer (const juce::String& name)
{
    // Taken before accessLock and held to the end. Without it, a slower selection could swap in
    // its older reading over a newer one.
    const juce::ScopedLock oneAtATime (selectLock);

    const auto selected = name.isNotEmpty() ? name : getServerName();

    // The files are read without the access lock; only the swap below holds it.
    Selection factory;

    if (name.isNotEmpty())
        factory = readSelection (factoryFile, selected);

    auto user = readSelection (userFile, selected);

    // Declared outside the locked block so that the replaced trees are destroyed after accessLock
    // is released, and nobody waits for that.
    std::unique_ptr<juce::XmlElement> oldFactory, oldUser;

    {
        const juce::ScopedLock sl (accessLock);

        // With an empty name the factory selection was never filled, and swapping it in would null
        // the factory pointers.
        if (name.isNotEmpty())
        {
            serverName = selected;
            oldFactory = std::exchange (factoryTop, std::move (factory.top));
            factoryServer = factory.server;
            factoryRackPresets = factory.rackPresets;
            factoryEquipment = factory.equipment;
        }

        oldUser = std::exchange (userTop, std::move (user.top));
        userServer = user.server;
        userRackPresets = user.rackPresets;
        userEquipment = user.equipment;
        // Raised under the lock, so whoever holds the lock sees a count that matches the trees.
        ++treeGeneration;
    }
}

bool PresetStore::saveUser()
{
    // Held through the file write as well, so selectServer cannot replace the tree while it is
    // being turned into text.
    const juce::ScopedLock sl (accessLock);

    if (userTop == nullptr || ! Folders::replaceFileWithText (userFile, userTop->toString()))
    {
        juce::Logger::writeToLog (" presets, error, could not write to file " + userFile.getFullPathName());
        return false;
    }

    return true;
}

juce::String PresetStore::getServerName() const
{
    const juce::ScopedLock sl (accessLock);
    return serverName;
}

void PresetStore::setCurrentPresetName (const juce::XmlElement* preset)
{
    const juce::ScopedLock sl (accessLock);
    currentPresetName = preset != nullptr ? preset->getStringAttribute ("name") : juce::String();
}

juce::String PresetStore::getCurrentPresetName() const
{
    const juce::ScopedLock sl (accessLock);
    return currentPresetName;
}

bool PresetStore::isNameTaken (const juce::XmlElement& level, const juce::String& name)
{
    for (auto* child : level.getChildIterator())
        if (child->hasAttribute ("name") && child->getStringAttribute ("name") == name)
            return true;

    return false;
}
