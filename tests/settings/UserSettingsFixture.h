#pragma once

#include "core/UserSettings.h"
#include "tests/settings/SettingsFixture.h"

namespace tessivox::test
{
class UserSettingsTest : public SettingsFolders
{
protected:
    static DeploymentSettings deployment()
    {
        DeploymentSettings d;
        d.studioServerAddress = "studio.test.invalid";
        d.cloudRelayAddress = "relay.test.invalid";
        d.firstPartnerRack = "Partner One";
        d.secondPartnerRack = "Partner Two";
        return d;
    }

    juce::File settingsFile() const { return userProductFolder().getChildFile ("user.xml"); }

    std::unique_ptr<juce::XmlElement> readBack() const { return juce::parseXML (settingsFile()); }

    juce::String storedSetting (const juce::String& key) const
    {
        auto root = readBack();
        auto* settings = root != nullptr ? root->getChildByName ("settings") : nullptr;
        return settings != nullptr ? settings->getStringAttribute (key, "<missing>") : "<no file>";
    }

    void writeSettings (const juce::String& attributes, const juce::String& more = {})
    {
        write (settingsFile(), "<user><settings " + attributes + "/>" + more + "</user>");
    }
};
} // namespace tessivox::test
