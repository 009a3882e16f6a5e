// Texts of the web service's replies in every character it can send, through the settings file
// and back.

#include <gtest/gtest.h>

#include "core/MainProcessor.h"
#include "core/SafeXml.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/web/WebStandIn.h"

using namespace tessivox::test;

// A studio whose name an ASCII-only encoder escaped as surrogate pairs is listed like any other,
// and its name is what the next start reads from user.xml: one character per pair.
TEST (WebTexts, AServerListWithEscapedPairsReachesUserXmlAndReadsBack)
{
    struct Entry
    {
        const char* json;      // the name as the reply writes it
        const char* expected;  // as UTF-8
    };

    const Entry entries[] = {
        { R"(Rack \ud83d\ude00)", "Rack \xf0\x9f\x98\x80" },
        { R"(\uD800\uDC00 first \uDBFF\uDFFF last)", "\xf0\x90\x80\x80 first \xf4\x8f\xbf\xbf last" },
        { "Rack \xf0\x9f\x8e\xa7 raw", "Rack \xf0\x9f\x8e\xa7 raw" },
        { R"(Caf\u00e9 \u4e2d)", "Caf\xc3\xa9 \xe4\xb8\xad" },
    };

    juce::StringArray listed;

    for (const auto& entry : entries)
        listed.add (juce::String (R"({ "name": ")") + juce::String::fromUTF8 (entry.json)
                    + R"(", "address": "10.1.2.3", "port": 47300, "aws_address": "relay", "aws_port": 47301 })");

    ScopedTestFolders folders;
    WebStandIn web;
    web.setReply ("wp-json/qrv/v1/servers", { 200, "[" + listed.joinIntoString (",") + "]" });
    folders.writeWebDeployment (web.getBaseAddress());

    {
        MainProcessor processor;
        auto& settings = processor.getSession().getSettings();
        ASSERT_TRUE (pumpUntil ([&] { return processor.getSession().getNumWebJobs() == 0; }));

        const auto servers = settings.getServerList();
        ASSERT_EQ (servers.size(), std::size (entries)) << "the list was refused";

        for (size_t i = 0; i < servers.size(); ++i)
            EXPECT_EQ (servers[i].name, juce::String::fromUTF8 (entries[i].expected)) << i;
    }

    // The product's own reader takes the file back, names and all.
    const auto root = readXmlFileSafely (folders.userProductFolder().getChildFile ("user.xml"));
    ASSERT_NE (root, nullptr);
    const auto* listings = root->getChildByName ("serverListings");
    ASSERT_NE (listings, nullptr);
    ASSERT_EQ (listings->getNumChildElements(), (int) std::size (entries));

    for (int i = 0; i < listings->getNumChildElements(); ++i)
        EXPECT_EQ (listings->getChildElement (i)->getStringAttribute ("name"), juce::String::fromUTF8 (entries[i].expected)) << i;
}
