#include "tests/settings/UserSettingsFixture.h"

#include <gtest/gtest.h>

// This executable runs with no session bus (NoSessionBus.cpp): no Secret Service answers.

using tessivox::test::LogCapture;
using tessivox::test::passwordMaskCases;
using tessivox::test::UserSettingsTest;

namespace
{
bool anyFileBelowHolds (const juce::File& folder, const juce::String& text)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
        if (entry.getFile().loadFileAsString().contains (text))
            return true;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, ".*", juce::File::findFiles))
        if (entry.getFile().loadFileAsString().contains (text))
            return true;

    return false;
}
} // namespace

TEST_F (UserSettingsTest, WithoutASecretServiceThePasswordLivesInMemoryForThisRunOnly)
{
    writeSettings (R"(email="a@b.c" password="bGVnYWN5LXB3")");
    const LogCapture log;

    {
        UserSettings settings (deployment());

        EXPECT_FALSE (CredentialStore::isSecretServiceAvailable());
        EXPECT_EQ (settings.getValue ("password"), "bGVnYWN5LXB3");
        EXPECT_EQ (storedSetting ("password"), "<missing>");
        EXPECT_EQ (storedSetting ("email"), "a@b.c");

        settings.setValue ("password", "bmV3LXB3");
        EXPECT_EQ (settings.getValue ("password"), "bmV3LXB3");

        // Another instance of this process sees the same password.
        UserSettings other (deployment());
        EXPECT_EQ (other.getValue ("password"), "bmV3LXB3");
    }

    // Never in a file, never in the log.
    EXPECT_FALSE (anyFileBelowHolds (temp.getFolder(), "bGVnYWN5LXB3"));
    EXPECT_FALSE (anyFileBelowHolds (temp.getFolder(), "bmV3LXB3"));

    bool reported = false;

    for (const auto& line : log.getLines())
    {
        EXPECT_FALSE (line.contains ("bGVnYWN5LXB3") || line.contains ("bmV3LXB3")) << line;
        reported = reported || line.startsWith (" user settings, credential store unavailable");
    }

    EXPECT_TRUE (reported);

    // An empty text removes it.
    UserSettings settings (deployment());
    settings.setValue ("password", "");
    EXPECT_EQ (settings.getValue ("password"), "");
}

TEST_F (UserSettingsTest, ThePasswordsMaskCountsItsCharactersFromTheStoredBase64)
{
    UserSettings settings (deployment());

    for (const auto& c : passwordMaskCases())
    {
        settings.setValue ("password", c.stored);
        const auto mask = UserSettings::getPasswordMask();
        EXPECT_TRUE (mask.known) << c.stored;
        EXPECT_EQ (mask.length, c.length) << c.stored;

        // Without a Secret Service the lookup answers from this run's memory, which holds what was
        // just stored: the length stays.
        settings.lookUpPassword();
        EXPECT_EQ (UserSettings::getPasswordMask().length, c.length) << c.stored;
    }
}
