#pragma once

#include "core/UserSettings.h"
#include "tests/settings/SettingsFixture.h"

#include <cstring>
#include <vector>

namespace tessivox::test
{
inline juce::String base64Of (const char* utf8) { return juce::Base64::toBase64 (utf8, std::strlen (utf8)); }

// Passwords as the account page stores them (the Base64 of their UTF-8), empty for none, with the
// number of characters a masked field shows for each.
struct PasswordMaskCase
{
    juce::String stored;
    int length;
};

inline std::vector<PasswordMaskCase> passwordMaskCases()
{
    return {
        { "", 0 },
        { base64Of ("correct horse"), 13 },
        { base64Of ("Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac"), 8 },   // outside ASCII: one per character
        { "not Base64!", 0 },
    };
}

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
