#include <gtest/gtest.h>

#include "core/MainProcessor.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/web/WebStandIn.h"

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
        { "", false, " session, server list, connection timeout", "" },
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

    EXPECT_TRUE (log.waitFor (" session, server list, connection timeout"));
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
