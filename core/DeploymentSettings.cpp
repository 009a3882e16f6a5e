/*
 * Turns the deployment XML file into a settings value in one pass: load picks the installed path
 * and loadFrom does the parsing. The three sections are read independently, so one that is absent
 * leaves just its own fields empty. Callers get no error result; a failed read shows only in the
 * log and in the empty fields.
 */
#include "core/DeploymentSettings.h"

#include "core/Folders.h"
#include "core/SafeXml.h"

juce::String DeploymentSettings::getBrowserPage (const juce::String& key) const
{
    const auto found = browserPages.find (key);
    return found != browserPages.end() ? found->second : juce::String();
}

DeploymentSettings DeploymentSettings::load()
{
    return loadFrom (Folders::deploymentFile());
}

DeploymentSettings DeploymentSettings::loadFrom (const juce::File& file)
{
    DeploymentSettings settings;

    if (file == juce::File() || ! file.existsAsFile())
    {
        juce::Logger::writeToLog (" deployment settings, no file, web service and built-in servers unset");
        return settings;
    }

    auto root = readXmlFileSafely (file);

    if (root == nullptr || ! root->hasTagName ("deployment"))
    {
        juce::Logger::writeToLog (" deployment settings, error, could not read file " + file.getFullPathName());
        return settings;
    }

    if (auto* web = root->getChildByName ("webService"))
    {
        settings.webServiceBase = web->getStringAttribute ("baseAddress").trim();
        settings.webServiceCredential = web->getStringAttribute ("credential");

        // Request paths are appended to the base address.
        if (settings.webServiceBase.isNotEmpty() && ! settings.webServiceBase.endsWithChar ('/'))
            settings.webServiceBase << '/';
    }

    if (auto* servers = root->getChildByName ("studioServers"))
    {
        settings.studioServerAddress = servers->getStringAttribute ("address").trim();
        settings.cloudRelayAddress = servers->getStringAttribute ("relayAddress").trim();
        settings.firstPartnerRack = servers->getStringAttribute ("firstPartnerRack");
        settings.secondPartnerRack = servers->getStringAttribute ("secondPartnerRack");
    }

    if (auto* browser = root->getChildByName ("browser"))
    {
        for (auto* page : browser->getChildWithTagNameIterator ("page"))
        {
            const auto key = page->getStringAttribute ("key");

            // The first page with a given key wins and later duplicates are ignored. Keys are
            // neither trimmed nor case-folded, so getBrowserPage must be given the exact spelling.
            if (key.isNotEmpty() && settings.browserPages.count (key) == 0)
                settings.browserPages[key] = page->getStringAttribute ("address").trim();
        }
    }

    return settings;
}
