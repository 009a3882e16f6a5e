/*
 * Puts hostile XML in place of the user settings, preset and deployment files and checks that each
 * reader falls back as if the file were missing. Each loop writes one text, builds the reader
 * afresh and compares the result with a default, an empty field or a store built without files.
 * The case's name is printed on failure.
 */
#include "core/DeploymentSettings.h"
#include "core/PresetStore.h"
#include "tests/core/HostileXml.h"
#include "tests/settings/UserSettingsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using tessivox::test::hostileXmlTexts;
using tessivox::test::LogCapture;
using tessivox::test::UserSettingsTest;

namespace
{
// Writes the bytes unchanged, with the length taken from the string, so embedded zero bytes
// survive. A failed ASSERT leaves only this helper; the calling test runs on.
void writeBytes (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}
} // namespace

// Each settings file that JUCE's parser could not take safely is refused at once and read as a
// missing file: defaults for user.xml, no presets, empty deployment settings.
TEST_F (UserSettingsTest, HostileSettingsFilesReadAsMissingOnes)
{
    for (const auto& hostile : hostileXmlTexts ("user"))
    {
        writeBytes (settingsFile(), hostile.text);
        // A new capture for each text, so a line logged for an earlier one cannot satisfy the
        // check.
        const LogCapture log;
        UserSettings settings (deployment());
        EXPECT_EQ (settings.getValue ("delaySize"), "6") << hostile.name;
        const auto lines = log.getLines();
        EXPECT_TRUE (std::any_of (lines.begin(), lines.end(), [] (const juce::String& line)
        {
            return line.startsWith (" user settings, error, could not create or read file"); // and where it was kept
        })) << hostile.name;
    }

    // Built before the loop writes any presets.xml, as the baseline for both trees.
    const PresetStore withoutFiles;

    for (const auto& hostile : hostileXmlTexts ("Top"))
    {
        writeBytes (userProductFolder().getChildFile ("presets.xml"), hostile.text);
        writeBytes (commonProductFolder().getChildFile ("presets.xml"), hostile.text);
        PresetStore presets;
        // The false makes attribute order count in the comparison.
        EXPECT_TRUE (presets.getUserTop()->isEquivalentTo (withoutFiles.getUserTop(), false)) << hostile.name;
        EXPECT_TRUE (presets.getFactoryTop()->isEquivalentTo (withoutFiles.getFactoryTop(), false)) << hostile.name;
    }

    for (const auto& hostile : hostileXmlTexts ("deployment"))
    {
        writeBytes (commonProductFolder().getChildFile ("deployment.xml"), hostile.text);
        const auto deployment = DeploymentSettings::load();
        EXPECT_TRUE (deployment.webServiceBase.isEmpty()) << hostile.name;
        EXPECT_TRUE (deployment.studioServerAddress.isEmpty()) << hostile.name;
    }

}
