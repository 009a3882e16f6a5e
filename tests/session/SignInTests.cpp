// The web service's sign-in and account creation against the web stand-in.

#include "tests/session/RoadFixture.h"

using namespace tessivox::test;

namespace
{
// Runs one sign-in to its end: a connection or a failure.
bool signInToTheEnd (Session& session, ActionRecorder& actions)
{
    // Both counts are taken before signing in, so the helper can be used repeatedly with one
    // recorder: an increase ends the wait, not an old entry.
    const auto failed = actions.count ("connect failed");
    const auto connected = actions.count ("server connected");
    session.signIn();
    return pumpUntil ([&] { return actions.count ("connect failed") > failed || actions.count ("server connected") > connected; },
                      10000);
}

// The fields follow directly after the first one, so a text that is not empty must begin with a
// comma. An empty text gives a reply with the auth flag alone.
juce::String replyWith (const juce::String& fields)
{
    return "{ \"auth\": \"yes\"" + fields + " }";
}

// Writes a deployment file whose web service lives where nothing answers.
void deployDeadWebService (const ScopedTestFolders& folders)
{
    juce::XmlElement deployment ("deployment");
    auto* service = deployment.createNewChildElement ("webService");
    service->setAttribute ("baseAddress", "http://127.0.0.1:1/");
    service->setAttribute ("credential", "client:web-s3cret");
    ASSERT_TRUE (deployment.writeTo (folders.commonProductFolder().getChildFile ("deployment.xml")));
}
} // namespace

TEST_F (RoadTest, EachFailedSignInShowsItsText)
{
    struct Case { const char* email; int status; const char* reply; const char* text; };
    // The status alone does not decide the text. A 403 means unauthorized access when the body
    // names an incorrect password and a failed access otherwise, and a 200 can still end in a
    // captcha error, an invalid response or a refusal, depending on its body.
    const Case cases[] = {
        { "no-at-sign.example.com", 200, "", "Cannot connect to website, invalid email" },
        { email, 403, "{\"code\":\"incorrect_password\"}", "Cannot connect to website, unauthorized access" },
        { email, 404, "<html><body>404 Not Found</body></html>", "Cannot connect to website, access failed" },
        { email, 403, "rest_forbidden", "Cannot connect to website, access failed" },
        { email, 200, "captcha required", "Cannot connect to website, captcha error" },
        { email, 500, "Internal Server Error", "Cannot connect to website, unknown error" },
        { email, 200, "\"auth\": yes, but not JSON", "Cannot connect to website, invalid response" },
        { email, 200, "{ \"auth\": \"no\" }", "Authorization failure, check email or password" },
        { email, 200, "{ \"auth\": \"yes\", \"account_limit_exceeded\": \"yes\" }",
          "Account blocked, maximum number of accounts exceeded" },
    };

    makeProcessor();

    for (const auto& c : cases)
    {
        settings().setValue ("email", c.email);
        web.setReply ("wp-json/qrv/v1/user", { c.status, c.reply });

        // Either outcome ends this wait; the status text and the count after the loop show that it
        // was a failure.
        ASSERT_TRUE (signInToTheEnd (session(), actions)) << c.text;
        EXPECT_EQ (session().getStatusText(), c.text);
        EXPECT_TRUE (log->contains (" session, connect, " + juce::String (c.text))) << c.text;
    }

    EXPECT_EQ (actions.count ("connect failed"), (int) std::size (cases));
    // A sign-in that fails at the web service must end there, without opening a link to the
    // studio.
    EXPECT_EQ (studio.getConnectionCount(), 0);
}

TEST_F (RoadTest, AnUnreachableWebServiceFailsSignInAndAccountCreation)
{
    // Replaces the file SetUp wrote, and has to come before the processor is built.
    deployDeadWebService (folders);
    makeProcessor();

    ASSERT_TRUE (signInToTheEnd (session(), actions));
    EXPECT_EQ (session().getStatusText(), "Cannot connect to website, connection timeout");

    session().createAccount ("new@example.com");
    // The cause goes to the log, while the account text checked next stays general for the user.
    ASSERT_TRUE (pumpUntil ([&] { return log->contains (" user settings, unable to connect to website for user data (connection timeout)"); }));
    EXPECT_TRUE (pumpUntil ([&] { return session().getAccountText() == "Error - account creation failed.  Try again later."; }))
        << session().getAccountText();
    EXPECT_EQ (actions.count ("account created"), 0);
}

// Where no request can be made the sign-in names the cause at once, rather than a time-out that
// never ran, and an account creation ends as failed: no deployment file gives no address, and an
// address that is not https (nor on this machine) is refused before anything is sent.
TEST_F (RoadTest, ASignInThatSendsNothingSaysWhy)
{
    // A null base address stands for the case without a file, which is why the loop tests the
    // pointer and not the text.
    struct Case
    {
        const char* name;
        const char* baseAddress; // none: no deployment file
        const char* text;
    };

    const Case cases[] = {
        { "no deployment file", nullptr, "Cannot connect to website, no web service address configured" },
        { "plain http elsewhere", "http://example.invalid/", "Cannot connect to website, web service address refused" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file differs from case to case, so each pass changes it first and then builds a
        // processor of its own.
        const auto file = folders.commonProductFolder().getChildFile ("deployment.xml");

        if (c.baseAddress == nullptr)
        {
            ASSERT_TRUE (file.deleteFile());
        }
        else
        {
            juce::XmlElement deployment ("deployment");
            deployment.createNewChildElement ("webService")->setAttribute ("baseAddress", c.baseAddress);
            ASSERT_TRUE (deployment.writeTo (file));
        }

        makeProcessor();
        ASSERT_TRUE (signInToTheEnd (session(), actions));
        EXPECT_EQ (session().getStatusText(), c.text);
        EXPECT_TRUE (log->contains (" session, connect, " + juce::String (c.text)));

        // Nor does an account creation wait for a reply that cannot come.
        session().createAccount ("new@example.com");
        EXPECT_TRUE (pumpUntil ([&] { return session().getAccountText() == "Error - account creation failed.  Try again later."; }))
            << session().getAccountText();
        // The log carries the same cause as the sign-in text, without its beginning: "Cannot
        // connect to website, web service address refused" is cut down to "web service address
        // refused".
        EXPECT_TRUE (log->contains (" user settings, unable to connect to website for user data ("
                                    + juce::String (c.text).fromFirstOccurrenceOf ("website, ", false, false) + ")"));
        EXPECT_EQ (web.getNumRequests(), 0);

        // The same order as in TearDown, needed here because the next pass builds a new processor
        // and capture. Both pointers end up null, so TearDown skips them after the last pass.
        session().removeActionListener (&actions);
        processor.reset();
        log->forgetReplacedLogger();
        log.reset();
    }
}

TEST_F (RoadTest, TheSignInStoresTheAccount)
{
    makeProcessor();
    ASSERT_TRUE (connect());

    // The expected values are those of signedInReply, the fixture's default answer.
    const auto account = session().getAccountData();
    EXPECT_TRUE (account.auth);
    EXPECT_TRUE (account.subscriber);
    EXPECT_FALSE (account.recentlyRegistered);
    EXPECT_TRUE (account.hasCredits);
    // Not a field of the reply; it follows from the flags for subscriber, registration, order and
    // credits.
    EXPECT_TRUE (account.accessGranted);
    EXPECT_FALSE (account.banned);
    EXPECT_EQ (account.ipAddr, "203.0.113.7");
    EXPECT_EQ (account.lastOrderDate, "2024-03-04");
    EXPECT_FLOAT_EQ (account.credits, 12.5f);
    ASSERT_EQ (account.subscriptions.size(), 1u);
    // Level and device count are taken from the option texts: "Subscription Level: Pro" gives
    // "Pro" and "Number Of Devices: 3" gives 3. Both texts also stay in the list of options.
    EXPECT_EQ (account.subscriptions[0].level, "Pro");
    EXPECT_EQ (account.subscriptions[0].devices, 3);
    EXPECT_EQ (account.subscriptions[0].options.size(), 2);
    EXPECT_FALSE (account.elite);
    ASSERT_EQ (account.timeBanks.size(), 1u);
    EXPECT_EQ (account.timeBanks[0].prodId, 11);
    // Sent as the text "3600" and stored as a number.
    EXPECT_EQ (account.timeBanks[0].time, 3600);
}

TEST_F (RoadTest, SubscriptionsDecideEliteAndAnAccountWithoutAccessLosesTheRelayRoute)
{
    // A device count of -1 marks a reply whose subscriptions are not a list, from which no
    // subscription may result; 0 means the options named no number.
    struct Case { const char* subscriptions; bool elite; int devices; const char* level; };
    // An account is elite through the level "Elite" or through product 62050, even with no
    // options. The level counts only when a space follows the colon: "Subscription Level:Elite"
    // gives an empty level and no elite. In the fifth row the escaped surrogate pair must come out
    // as one character, four bytes in UTF-8.
    const Case cases[] = {
        { R"([ { "prod_id": 1, "options": [ "Subscription Level: Elite" ] } ])", true, 0, "Elite" },
        { R"([ { "prod_id": 62050, "options": [] } ])", true, 0, "" },
        { R"([ { "prod_id": 62053, "options": [ "Number Of Devices: 3", "Subscription Level" ] } ])", false, 3, "" },
        { R"([ { "prod_id": 62046, "options": [ "Subscription Level:Elite" ] } ])", false, 0, "" },
        { R"([ { "prod_id": 1, "options": [ "Subscription Level: \uD83C\uDFA7 Studio" ] } ])", false, 0, "\xf0\x9f\x8e\xa7 Studio" },
        { "\"not a list\"", false, -1, "" },
    };

    makeProcessor();

    for (const auto& c : cases)
    {
        // Set again for each case, because the sign-in itself changes it to 1.
        settings().setValue ("route", 2);
        web.setReply ("wp-json/qrv/v1/user", { 200, replyWith (juce::String (", \"subscriptions\": ") + c.subscriptions) });

        ASSERT_TRUE (signInToTheEnd (session(), actions));
        const auto account = session().getAccountData();

        EXPECT_EQ (account.elite, c.elite) << c.subscriptions;
        // These replies have none of the four access flags, so a subscription entry, even an elite
        // one, does not grant access by itself.
        EXPECT_FALSE (account.accessGranted);
        EXPECT_EQ (settings().getValue ("route"), "1") << "without access the relay is not offered";

        if (c.devices < 0)
        {
            EXPECT_TRUE (account.subscriptions.empty());
            continue;
        }

        ASSERT_EQ (account.subscriptions.size(), 1u);
        EXPECT_EQ (account.subscriptions[0].devices, c.devices);
        // The expected level holds raw UTF-8 bytes, which must be decoded as such to match the
        // character from the reply.
        EXPECT_EQ (account.subscriptions[0].level, juce::String::fromUTF8 (c.level));
    }

    // An account with access keeps its route.
    settings().setValue ("route", 2);
    web.setReply ("wp-json/qrv/v1/user", { 200, replyWith (", \"recent_order\": \"yes\"") });
    ASSERT_TRUE (signInToTheEnd (session(), actions));
    EXPECT_TRUE (session().getAccountData().accessGranted);
    EXPECT_EQ (settings().getValue ("route"), "2");
}

TEST_F (RoadTest, AccessComesFromAnyOneOfItsFourFlags)
{
    struct Case { const char* fields; bool granted; };
    // One row for each flag on its own, then two without access: flags left out of the reply count
    // the same as flags set to "no".
    const Case cases[] = {
        { ", \"subscriber\": \"yes\"", true },
        { ", \"recently_registered\": \"yes\"", true },
        { ", \"recent_order\": \"yes\"", true },
        { ", \"has_credits\": \"yes\"", true },
        { "", false },
        { ", \"subscriber\": \"no\", \"recently_registered\": \"no\", \"recent_order\": \"no\", \"has_credits\": \"no\"",
          false },
    };

    makeProcessor();

    for (const auto& c : cases)
    {
        // Starts from the relay route, so that a 2 afterwards shows it was kept and a 1 that it
        // was taken away.
        settings().setValue ("route", 2);
        web.setReply ("wp-json/qrv/v1/user", { 200, replyWith (c.fields) });

        ASSERT_TRUE (signInToTheEnd (session(), actions)) << c.fields;
        EXPECT_EQ (session().getAccountData().accessGranted, c.granted) << c.fields;
        EXPECT_EQ (settings().getValue ("route"), c.granted ? "2" : "1") << c.fields;
    }
}

TEST_F (RoadTest, TheRouteChoosesTheServersAddress)
{
    // Stands for the relay, so that the connection counts tell which route was taken. Both servers
    // share one address and differ in their port.
    StudioStandin relay;
    ASSERT_TRUE (relay.start());

    // Must be in place before the processor is built, since the list is fetched by a job at
    // start-up.
    web.setReply ("wp-json/qrv/v1/servers",
                  { 200, "[ { \"name\": \"Local\", \"address\": \"127.0.0.1\", \"port\": " + juce::String (studio.getPort())
                           + ", \"aws_address\": \"127.0.0.1\", \"aws_port\": " + juce::String (relay.getPort()) + " } ]" });
    makeProcessor();
    ASSERT_TRUE (pumpUntil ([&] { return settings().getServerList().size() == 1; }));

    // Undoes the fixed address from makeProcessor; the server is now entry 0 of the fetched list,
    // and the route picks one of its two addresses.
    settings().setValue ("setServerAddr", "no");
    settings().setValue ("server", 0);

    settings().setValue ("route", 1);
    ASSERT_TRUE (connect());
    EXPECT_EQ (studio.getConnectionCount(), 1);
    EXPECT_EQ (relay.getConnectionCount(), 0);

    settings().setValue ("route", 2);
    ASSERT_TRUE (connect());
    EXPECT_EQ (relay.getConnectionCount(), 1);
    EXPECT_TRUE (studio.waitForNoClient (2000)) << "a new sign-in closes the old link first";

    // The relay is local to this test and is gone before TearDown runs, so the processor that is
    // linked to it has to end here. The log goes first, while the logger it replaced still exists,
    // and so has nothing to forget.
    session().removeActionListener (&actions);
    log.reset();
    processor.reset();
}

TEST_F (RoadTest, AccountCreationAnswers)
{
    struct Case { const char* reply; const char* text; bool created; };
    // The successful case stands last: it changes the stored email and password, which the cases
    // before it expect to find as the fixture set them.
    const Case cases[] = {
        { "{ \"response\": \"exists\" }", "Error - account already exists.", false },
        { "{ \"response\": \"failed\" }", "Error - account creation failed.  Try again later.", false },
        { "not json at all", "Error - account creation failed.  Try again later.", false },
        { "{ \"response\": \"created\" }", "Account successfully created.  Password email sent.", true },
    };

    makeProcessor();

    for (const auto& c : cases)
    {
        // Two cases in a row end with the same text, so without this the second could pass on the
        // first one's result.
        session().setAccountText ("untouched");
        web.setReply ("wp-json/qrv/v1/add", { 200, c.reply });
        const auto before = web.getNumRequests();

        session().createAccount ("new@example.com");
        ASSERT_TRUE (pumpUntil ([&] { return session().getAccountText() == c.text; })) << c.reply;
        // Success stores the new address and empties the password, as the new one comes by email;
        // a failure leaves both alone.
        EXPECT_EQ (settings().getValue ("email"), c.created ? "new@example.com" : email);
        EXPECT_EQ (settings().getValue ("password"), c.created ? "" : password);
        // For a failure this wait is meant to run out, giving an unwanted "account created" 100 ms
        // to show.
        pumpUntil ([&] { return actions.count ("account created") > 0; }, c.created ? 2000 : 100);
        EXPECT_EQ (actions.count ("account created"), c.created ? 1 : 0);

        // The number of requests before the call is also the index of the first one after it.
        const auto request = web.getRequests()[(size_t) before];
        EXPECT_EQ (request.path, "/wp-json/qrv/v1/add");
        ASSERT_EQ (request.form.size(), 2u);
        EXPECT_EQ (request.form[0], std::make_pair (juce::String ("email"), juce::String ("new@example.com")));
        EXPECT_EQ (request.form[1], std::make_pair (juce::String ("version"), juce::String ("08010c")));
    }

    // Any other answer changes nothing.
    web.setReply ("wp-json/qrv/v1/add", { 200, "{ \"response\": \"maybe\" }" });
    const auto requestsBefore = web.getNumRequests();
    session().createAccount ("other@example.com");
    // An unknown answer produces no text to wait for, so the test waits for the request and then
    // gives the reply 200 ms to be handled.
    ASSERT_TRUE (web.waitForRequests (requestsBefore + 1));
    pumpMessages (200);
    // The text set when the creation began is still there, which shows that the answer was
    // ignored.
    EXPECT_EQ (session().getAccountText(), "Creating account...");
}

// The password, the web credential and the Authorization header never reach the log file, nor
// does the sign-in reply's account data.
TEST_F (RoadTest, SecretsNeverReachTheLogFile)
{
    // Set up before the processor, which takes the log file's setting when it is built.
    SessionLogFile logFile (folders);
    // Built directly, since makeProcessor would put a capture in place of the session's logger and
    // the file would miss the lines to be searched. The settings it makes are therefore repeated
    // below.
    processor = std::make_unique<MainProcessor>();
    session().addActionListener (&actions);

    settings().setValue ("email", email);
    settings().setValue ("password", password);
    settings().setValue ("setServerAddr", "yes");
    settings().setValue ("serverAddr", "127.0.0.1");
    settings().setValue ("serverPort", studio.getPort());

    ASSERT_TRUE (connect());
    // The loss of the link is logged as well, so those lines are searched along with the
    // sign-in's.
    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (logFile.waitFor (" connection lost complete"));

    const auto text = logFile.getLines().joinIntoString ("\n");
    // Shows that the sign-in reply did pass through the log, by its length; without this the
    // checks below would also succeed on a file that lacks the sign-in.
    EXPECT_TRUE (text.contains (" user, primary site return string, length: "));

    // The credential is looked for both as its plain secret part and in the Base64 form a basic
    // authorization header uses. The last entry is the address from the sign-in reply and stands
    // for its account data.
    for (const auto& secret : { juce::String (password), juce::String ("web-s3cret"),
                                juce::Base64::toBase64 (webCredential), juce::String ("Authorization"),
                                juce::String ("203.0.113.7") })
        EXPECT_FALSE (text.contains (secret)) << secret;
}
