/*
 * Writes a deployment.xml into the all-users product folder, calls DeploymentSettings::load and
 * compares the fields it returns. One test loads a complete file and also searches the log for the
 * credential; the other goes through unusable files and expects empty fields. The file has to be
 * in place before load runs, so each case writes first and loads second.
 */
#include "core/DeploymentSettings.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

using tessivox::test::LogCapture;

using DeploymentFile = tessivox::test::SettingsFolders;

TEST_F (DeploymentFile, IsReadFromTheAllUsersProductFolder)
{
    // The key "support" appears twice on purpose: the lookup below must give the first page's
    // address, not the later one.
    write (commonProductFolder().getChildFile ("deployment.xml"), R"(<?xml version="1.0"?>
<deployment>
  <webService baseAddress="https://web.test.invalid" credential="api:s3cret:part"/>
  <studioServers address="studio.test.invalid" relayAddress="relay.test.invalid"
                 firstPartnerRack="Partner One" secondPartnerRack="Partner Two"/>
  <browser>
    <page key="support" address="https://web.test.invalid/support"/>
    <page key="tutorial1" address="https://video.test.invalid/1"/>
    <page key="support" address="https://ignored.test.invalid/"/>
  </browser>
</deployment>)");

    // The capture starts before load, so that lines logged while reading are among those searched
    // for the credential.
    const LogCapture log;
    const auto settings = DeploymentSettings::load();

    EXPECT_EQ (settings.webServiceBase, "https://web.test.invalid/"); // request paths follow a "/"
    EXPECT_EQ (settings.webServiceCredential, "api:s3cret:part");
    EXPECT_EQ (settings.studioServerAddress, "studio.test.invalid");
    EXPECT_EQ (settings.cloudRelayAddress, "relay.test.invalid");
    EXPECT_EQ (settings.firstPartnerRack, "Partner One");
    EXPECT_EQ (settings.secondPartnerRack, "Partner Two");
    EXPECT_EQ (settings.getBrowserPage ("support"), "https://web.test.invalid/support");
    EXPECT_EQ (settings.getBrowserPage ("tutorial1"), "https://video.test.invalid/1");
    EXPECT_EQ (settings.getBrowserPage ("missing"), "");

    for (const auto& line : log.getLines())
        EXPECT_FALSE (line.contains ("s3cret")) << line;
}

TEST_F (DeploymentFile, MissingOrBrokenFileGivesEmptySettings)
{
    const auto file = commonProductFolder().getChildFile ("deployment.xml");

    // In turn: no file, an empty file, text that is not XML, and well-formed XML with another root
    // element. The cast gives the list one element type, as nullptr alone would not match the
    // literals.
    for (auto* content : { (const char*) nullptr, "", "not xml", "<other webService=\"x\"/>" })
    {
        // Without this the null round, which writes nothing, could find a file already there.
        file.deleteFile();

        if (content != nullptr)
            write (file, content);

        const auto settings = DeploymentSettings::load();
        EXPECT_TRUE (settings.webServiceBase.isEmpty());
        EXPECT_TRUE (settings.webServiceCredential.isEmpty());
        EXPECT_TRUE (settings.studioServerAddress.isEmpty());
        EXPECT_TRUE (settings.firstPartnerRack.isEmpty());
        EXPECT_TRUE (settings.browserPages.empty());
    }
}
