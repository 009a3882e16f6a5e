#include <gtest/gtest.h>

#include "core/MainProcessor.h"
#include "core/SafeXml.h"
#include "core/web/HttpClient.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/web/WebStandIn.h"

#include <algorithm>

using namespace tessivox::test;

namespace
{
void writeDeployment (const ScopedTestFolders& folders, const juce::String& baseAddress)
{
    juce::XmlElement deployment ("deployment");
    auto* web = deployment.createNewChildElement ("webService");
    web->setAttribute ("baseAddress", baseAddress);
    web->setAttribute ("credential", "client:s3cret");

    const auto file = folders.commonProductFolder().getChildFile ("deployment.xml");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (deployment.writeTo (file));
}

const char* twoServers = R"([
    { "name": "Rack One", "address": "10.1.2.3", "port": "47300", "aws_address": "relay.one", "aws_port": 47301 },
    { "name": "Rack Two", "address": "10.1.2.4", "port": 47303, "aws_address": "relay.two", "aws_port": "47304" }
])";
} // namespace

TEST (WebServerList, ReplacesTheServerListFromTheReply)
{
    ScopedTestFolders folders;
    WebStandIn web;
    web.setReply ("wp-json/qrv/v1/servers", { 200, twoServers });
    writeDeployment (folders, web.getBaseAddress());

    MainProcessor processor;
    auto& settings = processor.getSession().getSettings();

    ASSERT_TRUE (web.waitForRequests (1));
    ASSERT_TRUE (pumpUntil ([&] { return settings.getServerList().size() == 2; }));

    const auto servers = settings.getServerList();
    EXPECT_EQ (servers[0].name, "Rack One");
    EXPECT_EQ (servers[0].ipAddr, "10.1.2.3");
    EXPECT_EQ (servers[0].port, 47300);
    EXPECT_EQ (servers[1].awsAddr, "relay.two");
    EXPECT_EQ (servers[1].awsPort, 47304);

    const auto request = web.getRequests().front();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.path, "/wp-json/qrv/v1/servers");
    EXPECT_EQ (request.headers["authorization"], "Basic " + juce::Base64::toBase64 ("client:s3cret"));
    EXPECT_TRUE (request.form.empty());
}

TEST (WebServerList, FailuresAreLoggedAndLeaveTheListAlone)
{
    struct Case { const char* reply; bool haveService; const char* logged; const char* replyLogged; };
    const Case cases[] = {
        { "this is not json {", true, " session, server list, json parsing error",
          " Server String from Website (18 bytes): this is not json {" },
        { "", false, " session, server list, no web service address configured", "" },
    };

    for (const auto& c : cases)
    {
        ScopedTestFolders folders;
        WebStandIn web;
        web.setReply ("wp-json/qrv/v1/servers", { 200, c.reply });
        writeDeployment (folders, c.haveService ? web.getBaseAddress() : juce::String());

        SessionLogFile log (folders);
        MainProcessor processor;

        EXPECT_TRUE (log.waitFor (c.logged)) << c.logged;

        if (c.haveService)
        {
            EXPECT_TRUE (log.contains (c.replyLogged));
        }

        EXPECT_EQ (processor.getSession().getSettings().getServerList().size(), 3u)
            << "the built-in list stays";
    }
}

TEST (WebServerList, RefusesPlainHttpBeyondLoopback)
{
    ScopedTestFolders folders;
    writeDeployment (folders, "http://example.com/");

    SessionLogFile log (folders);
    MainProcessor processor;

    EXPECT_TRUE (log.waitFor (" session, server list, web service address refused"));
}

// A host scanning plug-ins builds and destroys them quickly: a server-list request that never
// gets an answer must not hold up the processor's destruction.
TEST (WebServerList, DestroyingTheProcessorAbandonsAHangingRequest)
{
    ScopedTestFolders folders;
    WebStandIn web;
    web.setSilent (true);
    writeDeployment (folders, web.getBaseAddress());

    auto processor = std::make_unique<MainProcessor>();
    ASSERT_TRUE (web.waitForRequests (1));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    processor.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_LT (elapsed, 1000.0) << "the 10000 ms time-out was waited out";
}

namespace
{
const juce::String serversPath ("wp-json/qrv/v1/servers");

// Four megabytes (less a byte) of empty objects: 1.4 million values.
juce::String emptyObjects()
{
    juce::MemoryOutputStream out;
    out << "[{}";

    while (out.getDataSize() + 4 < web::maxReplyBytes)
        out << ",{}";

    out << "]";
    return out.toString();
}

// The largest server list taken: every entry there may be, every text as long as it may be,
// and a padding member the list ignores up to the size cap.
juce::String largestServerList()
{
    const auto text = juce::String::repeatedString ("n", UserSettings::maxServerTextLength);
    juce::StringArray entries;

    for (int i = 0; i < UserSettings::maxServers; ++i)
        entries.add ("{\"name\":\"" + text + "\",\"address\":\"" + text + "\",\"port\":47300,\"aws_address\":\"" + text
                     + "\",\"aws_port\":47301,\"pad\":\"\"}");

    const auto bare = ("[" + entries.joinIntoString (",") + "]").getNumBytesAsUTF8();
    entries.set (0, entries[0].replace ("\"pad\":\"\"", "\"pad\":\"" + juce::String::repeatedString ("p", (int) (web::maxReplyBytes - bare)) + "\""));
    return "[" + entries.joinIntoString (",") + "]";
}

juce::File userXml (const ScopedTestFolders& folders)
{
    return folders.userProductFolder().getChildFile ("user.xml");
}

void writeText (const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (text));
}
} // namespace

// A host that starts and closes a project while the server list brings the largest reply the
// client takes, or a hostile one of the same size, waits no longer than for a stalled link.
TEST (WebServerList, DestroyingTheProcessorWhileAFourMegabyteListArrivesTakesUnderTwoSeconds)
{
    struct Case
    {
        const char* name;
        juce::String reply;
    };

    const Case cases[] = {
        { "1.4 million empty objects", emptyObjects() },
        { "the largest list taken", largestServerList() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedTestFolders folders;
        WebStandIn web;
        web.setReply (serversPath, { 200, c.reply });
        writeDeployment (folders, web.getBaseAddress());

        auto processor = std::make_unique<MainProcessor>();
        ASSERT_TRUE (web.waitForRequests (1));

        const auto start = juce::Time::getMillisecondCounterHiRes();
        processor.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);
    }
}

// A user.xml the program cannot read holds what the user set: it is kept beside under a name of
// its own before the defaults are written, and the new file takes the server list as usual.
TEST (WebServerList, AnUnreadableUserXmlIsKeptBesideBeforeTheDefaultsAreWritten)
{
    struct Case
    {
        const char* name;
        juce::String text;
    };

    const Case cases[] = {
        { "not XML", "<user><settings email=\"player@example.com\" delaySize=\"3\"/>" },
        { "over the reader's size cap",
          "<user><settings email=\"player@example.com\" delaySize=\"3\" notes=\""
              + juce::String::repeatedString ("x", (int) XmlReadLimits().maxBytes) + "\"/></user>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopedTestFolders folders;
        WebStandIn web;
        web.setReply (serversPath, { 200, twoServers });
        writeDeployment (folders, web.getBaseAddress());
        writeText (userXml (folders), c.text);

        MainProcessor processor;
        auto& settings = processor.getSession().getSettings();

        const auto kept = folders.userProductFolder().getChildFile ("user.unreadable.xml");
        EXPECT_EQ (kept.loadFileAsString(), c.text);
        EXPECT_EQ (settings.getValue ("delaySize"), "6");

        // The list is in the settings before it is in the file: the job's end and the write are
        // waited for.
        ASSERT_TRUE (pumpUntil ([&] { return processor.getSession().getNumWebJobs() == 0; }));
        EXPECT_EQ (settings.getServerList().size(), 2u);
        ASSERT_TRUE (settings.flush());

        const auto root = readXmlFileSafely (userXml (folders));
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getChildByName ("serverListings")->getNumChildElements(), 2);
    }
}

// The log says where the file went; a second unreadable file never replaces the first one kept.
TEST (WebServerList, TheLogSaysWhereAnUnreadableUserXmlWasKept)
{
    ScopedTestFolders folders;
    const auto first = folders.userProductFolder().getChildFile ("user.unreadable.xml");
    const auto second = folders.userProductFolder().getChildFile ("user.unreadable(2).xml");

    for (const auto& [text, kept] : { std::pair { juce::String ("first <"), first }, std::pair { juce::String ("second <"), second } })
    {
        writeText (userXml (folders), text);
        const LogCapture log;
        UserSettings settings ({});
        EXPECT_TRUE (log.contains (" user settings, error, could not create or read file, kept it as " + kept.getFullPathName()))
            << log.getLines().joinIntoString ("\n");
        EXPECT_EQ (kept.loadFileAsString(), text);
    }

    EXPECT_EQ (first.loadFileAsString(), "first <");
}

// The program never writes a user.xml its own reader would refuse: a server list that would take
// the file over the reader's size cap is refused, and the file keeps what it held.
TEST (WebServerList, AListThatWouldMakeUserXmlTooLargeToReadIsRefused)
{
    ScopedTestFolders folders;
    WebStandIn web;
    web.setReply (serversPath, { 200, largestServerList() });
    writeDeployment (folders, web.getBaseAddress());

    // A file close to the cap: the largest list is a few hundred kilobytes more than it can take.
    const SessionLogFile log (folders);
    const auto notes = juce::String::repeatedString ("x", (int) XmlReadLimits().maxBytes - 64 * 1024);
    {
        auto root = readXmlFileSafely (userXml (folders));
        ASSERT_NE (root, nullptr);
        root->getChildByName ("settings")->setAttribute ("email", "player@example.com");
        root->getChildByName ("settings")->setAttribute ("notes", notes);
        writeText (userXml (folders), root->toString());
    }

    {
        MainProcessor processor;
        auto& settings = processor.getSession().getSettings();

        ASSERT_TRUE (log.waitFor (" user settings, server list, list unchanged", 20000));
        const auto lines = log.getLines();
        EXPECT_TRUE (std::any_of (lines.begin(), lines.end(), [] (const juce::String& line)
        {
            return line.contains (" user settings, error, not written: the file would not read back (too large, ");
        }));
        EXPECT_EQ (settings.getServerList().size(), 3u);

        // So is any other change that would: the setting keeps its value.
        settings.setValue ("email", juce::String::repeatedString ("e", 128 * 1024) + "@example.com");
        EXPECT_EQ (settings.getValue ("email"), "player@example.com");
    }

    // The next start reads it all back.
    const auto root = readXmlFileSafely (userXml (folders));
    ASSERT_NE (root, nullptr);
    const auto* settings = root->getChildByName ("settings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getStringAttribute ("email"), "player@example.com");
    EXPECT_EQ (settings->getStringAttribute ("notes"), notes);
    EXPECT_EQ (root->getChildByName ("serverListings")->getNumChildElements(), 3);
}
