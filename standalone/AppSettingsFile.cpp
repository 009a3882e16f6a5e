/*
 * Keeps named settings in memory and mirrors them to an XML file. Construction fills the set and
 * its fallback straight from the two files. Later changes arrive through propertyChanged(), which
 * marks the set and starts a timer; the timer, a direct call or destruction then leads to save().
 * The needsWriting flag joins these paths and is cleared only after a complete write.
 */
#include "standalone/AppSettingsFile.h"

#include "core/Folders.h"
#include "core/SafeXml.h"

#include <juce_data_structures/juce_data_structures.h>

namespace
{
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

// Only the default path is taken from these options, so the fields about saving have no effect on
// this class.
juce::PropertiesFile::Options fileOptions (bool commonToAllUsers)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "app";
    options.filenameSuffix = ".settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Application Support/Quorvane/Tessivox";
    options.commonToAllUsers = commonToAllUsers;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = AppSettingsFile::saveDelayMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

AppSettingsFile::AppSettingsFile (const juce::File& userFile, const juce::File& commonFile)
    : juce::PropertySet (false), file (userFile)
{
    load (commonFile, fallback.getAllProperties());
    // Filling the array directly bypasses propertyChanged(), so loading alone does not mark the
    // file for writing.
    load (file, getAllProperties());
    setFallbackPropertySet (&fallback);
}

AppSettingsFile::~AppSettingsFile()
{
    saveIfNeeded();
}

juce::File AppSettingsFile::defaultUserFile() { return fileOptions (false).getDefaultFile(); }
juce::File AppSettingsFile::defaultCommonFile() { return fileOptions (true).getDefaultFile(); }

void AppSettingsFile::load (const juce::File& source, juce::StringPairArray& into)
{
    auto root = readXmlFileSafely (source);

    if (root == nullptr || ! root->hasTagName (fileTag))
        return;

    for (auto* e : root->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        if (auto* child = e->getFirstChildElement())
            into.set (name, child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            into.set (name, e->getStringAttribute (valueAttribute));
    }
}

void AppSettingsFile::propertyChanged()
{
    needsWriting = true;
    // Each change restarts the countdown, so a burst of changes ends in one save after the last of
    // them.
    startTimer (saveDelayMs);
}

void AppSettingsFile::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

bool AppSettingsFile::saveIfNeeded()
{
    return ! needsWriting || save();
}

bool AppSettingsFile::save()
{
    stopTimer();

    juce::XmlElement document (fileTag);
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = document.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, values.getAllKeys()[i]);

        // A value that is itself XML is stored as such.
        const auto& text = values.getAllValues()[i];
        // Text that fails the check or the parse goes into the plain attribute. load() turns a
        // stored child element back into one line of text.
        std::unique_ptr<juce::XmlElement> asXml;

        if (checkXmlText (text.toRawUTF8(), text.getNumBytesAsUTF8()) == XmlCheck::ok)
            asXml = readXmlSafely (text, "app.settings value");

        if (asXml != nullptr)
            e->addChildElement (asXml.release());
        else
            e->setAttribute (valueAttribute, text);
    }

    // On failure the flag stays set while the timer is stopped; the next change or saveIfNeeded()
    // tries again.
    if (! Folders::replaceFileWithText (file, document.toString()))
        return false;

    needsWriting = false;
    return true;
}
