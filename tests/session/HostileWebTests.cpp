// A hostile web service: replies nested far deeper than a thread's stack holds, objects of
// hundreds of thousands of members, bodies that never end, and a server list that is no JSON but
// holds line breaks. Each job refuses them the way it refuses any reply it cannot use; the
// process lives on and its log keeps one line per event.

#include "tests/session/RoadFixture.h"

#include "core/web/HttpClient.h"

using namespace tessivox::test;

namespace
{
const juce::String userPath ("wp-json/qrv/v1/user");
const juce::String addPath ("wp-json/qrv/v1/add");
const juce::String serversPath ("wp-json/qrv/v1/servers");

// An object holding "auth" (so the sign-in gets as far as reading it) around arrays nested this
// deep.
juce::String deepReply (int depth)
{
    return "{\"auth\":\"yes\",\"x\":" + juce::String::repeatedString ("[", depth)
           + juce::String::repeatedString ("]", depth) + "}";
}

// One object of this many members, each a new name.
juce::String wideReply (int members)
{
    juce::MemoryOutputStream out;
    out << "{\"auth\":\"yes\"";

    for (int i = 0; i < members; ++i)
        out << ",\"k" << i << "\":0";

    out << "}";
    return out.toString();
}

bool waitForWebJobs (Session& session)
{
    return pumpUntil ([&] { return session.getNumWebJobs() == 0; }, 60000);
}
} // namespace

TEST_F (RoadTest, RepliesNestedTooDeeplyOrTooWideAreRefusedByEveryJob)
{
    struct Case
    {
        const char* name;
        juce::String reply;
        const char* refusal;
    };

    const Case cases[] = {
        { "200,000 levels", deepReply (200000), "nested too deeply" },
        { "300,000 members", wideReply (300000), "too many members" },
    };

    makeProcessor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log->clear();

        for (const auto& path : { userPath, addPath, serversPath })
            web.setReply (path, { 200, c.reply });

        // A reply that is not JSON fails the sign-in as an invalid response.
        const auto failed = actions.count ("connect failed");
        session().signIn();
        ASSERT_TRUE (pumpUntil ([&] { return actions.count ("connect failed") > failed; }, 60000));
        EXPECT_EQ (session().getStatusText(), "Cannot connect to website, invalid response");
        EXPECT_TRUE (log->contains (juce::String (" json, refused sign-in reply: ") + c.refusal));

        session().createAccount ("new@example.com");
        ASSERT_TRUE (waitForWebJobs (session()));
        EXPECT_EQ (session().getAccountText(), "Error - account creation failed.  Try again later.");
        EXPECT_TRUE (log->contains (juce::String (" json, refused account reply: ") + c.refusal));

        session().queueServerListJob();
        ASSERT_TRUE (waitForWebJobs (session()));
        EXPECT_TRUE (log->contains (" session, server list, json parsing error"));
        EXPECT_EQ (settings().getServerList().size(), 3u) << "the built-in list stays";
    }

    EXPECT_EQ (studio.getConnectionCount(), 0);
}

// The body is cut off at the cap, whether it announces its length or never ends; the request
// then fails as a time-out would, long before the time-out.
TEST_F (RoadTest, ABodyPastTheCapEndsTheRequest)
{
    struct Case
    {
        const char* name;
        juce::int64 filler;
    };

    const Case cases[] = {
        { "64 MiB announced", 64 * 1024 * 1024 },
        { "endless", WebStandIn::endlessFiller },
    };

    makeProcessor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log->clear();
        web.setReply (userPath, { 200, signedInReply, c.filler });

        const auto failed = actions.count ("connect failed");
        session().signIn();
        ASSERT_TRUE (pumpUntil ([&] { return actions.count ("connect failed") > failed; }, 20000));
        EXPECT_EQ (session().getStatusText(), "Cannot connect to website, connection timeout");
        EXPECT_TRUE (log->contains (" web service, " + userPath + ", reply refused: larger than "
                                    + juce::String ((juce::int64) web::maxReplyBytes) + " bytes"));
    }

    // The client itself stops at the cap and keeps nothing of the body.
    web.setReply (serversPath, { 200, "[]", WebStandIn::endlessFiller });
    web::Cancellation cancellation;
    const auto response = web::post ((web.getBaseAddress() + serversPath).toStdString(), {}, {}, 10000, cancellation,
                                     64 * 1024);
    EXPECT_FALSE (response.completed);
    EXPECT_TRUE (response.tooLarge);
    EXPECT_TRUE (response.body.empty());
}

TEST_F (RoadTest, AServerListThatIsNotJsonIsLoggedByItsLengthAndAnEscapedBeginning)
{
    makeProcessor();

    const juce::String forged ("not json\r\n[12:00:00.000] session, connect, forged line\\" + juce::String::repeatedString ("x", 500));
    web.setReply (serversPath, { 200, forged });

    session().queueServerListJob();
    ASSERT_TRUE (waitForWebJobs (session()));
    ASSERT_TRUE (log->contains (" session, server list, json parsing error"));

    const auto lines = log->getLines();
    const auto logged = lines[lines.indexOf (" session, server list, json parsing error") - 1];

    EXPECT_TRUE (logged.startsWith (" Server String from Website (" + juce::String (forged.getNumBytesAsUTF8()) + " bytes): "
                                    "not json\\x0d\\x0a[12:00:00.000] session, connect, forged line\\\\xxx"))
        << logged;
    EXPECT_TRUE (logged.endsWith ("..."));
    EXPECT_LT (logged.length(), 200);
    EXPECT_FALSE (logged.containsAnyOf ("\r\n")) << "a line break would forge a line of the log file";
}

namespace
{
// An array of `count` copies of one element, with a text before and after it.
juce::String repeatedArray (const juce::String& before, const char* element, int count, const juce::String& after)
{
    juce::MemoryOutputStream out;
    out << before << "[";

    for (int i = 0; i < count; ++i)
        out << (i > 0 ? "," : "") << element;

    out << "]" << after;
    return out.toString();
}

// A server-list entry with a padding member the list ignores.
juce::String serverEntry (int i, const juce::String& name, int padding)
{
    return "{\"name\":\"" + name + "\",\"address\":\"10.0.0." + juce::String (i % 250) + "\",\"port\":" + juce::String (47300 + i)
           + ",\"aws_address\":\"relay.example\",\"aws_port\":47301,\"pad\":\"" + juce::String::repeatedString ("p", padding) + "\"}";
}

// A valid server list of `entries` entries, padded to exactly `bytes` bytes.
juce::String serverListOfSize (int entries, size_t bytes)
{
    juce::StringArray parts;

    for (int i = 0; i < entries; ++i)
        parts.add (serverEntry (i, "Rack " + juce::String (i), 0));

    const auto bare = (size_t) ("[" + parts.joinIntoString (",") + "]").getNumBytesAsUTF8();
    jassert (bare <= bytes);
    parts.set (0, serverEntry (0, "Rack 0", (int) (bytes - bare)));
    return "[" + parts.joinIntoString (",") + "]";
}
} // namespace

// Every value counts against the reader's cap, array elements as much as members: four megabytes
// of empty objects or arrays are 1.4 million values, refused before the parser builds any of them.
TEST_F (RoadTest, RepliesOfMillionsOfEmptyValuesAreRefused)
{
    constexpr int manyValues = (int) (web::maxReplyBytes / 3) - 10;

    makeProcessor();
    const auto before = settings().getServerList().size();

    for (const auto* element : { "{}", "[]" })
    {
        SCOPED_TRACE (element);
        log->clear();
        web.setReply (serversPath, { 200, repeatedArray ({}, element, manyValues, {}) });

        session().queueServerListJob();
        ASSERT_TRUE (waitForWebJobs (session()));
        EXPECT_TRUE (log->contains (" json, refused server list: too many values"));
        EXPECT_TRUE (log->contains (" session, server list, json parsing error"));
        EXPECT_EQ (settings().getServerList().size(), before);
    }

    web.setReply (userPath, { 200, repeatedArray ("{\"auth\":\"yes\",\"time_bank\":", "{}", manyValues - 10, "}") });
    const auto failed = actions.count ("connect failed");
    session().signIn();
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("connect failed") > failed; }, 60000));
    EXPECT_EQ (session().getStatusText(), "Cannot connect to website, invalid response");
    EXPECT_TRUE (log->contains (" json, refused sign-in reply: too many values"));
    EXPECT_TRUE (session().getAccountData().timeBanks.empty());
}

// A body of exactly the cap arrives whole and, being exactly the reader's size cap too, is read
// and applied; one byte more ends the request.
TEST_F (RoadTest, AReplyOfExactlyTheCapIsTakenAndOneByteMoreIsNot)
{
    makeProcessor();

    const auto exact = serverListOfSize (2, web::maxReplyBytes);
    ASSERT_EQ ((size_t) exact.getNumBytesAsUTF8(), web::maxReplyBytes);

    web::Cancellation cancellation;
    web.setReply (serversPath, { 200, exact });
    const auto response = web::post ((web.getBaseAddress() + serversPath).toStdString(), {}, {}, 10000, cancellation);
    EXPECT_TRUE (response.completed);
    EXPECT_FALSE (response.tooLarge);
    EXPECT_EQ (response.body.size(), web::maxReplyBytes);

    session().queueServerListJob();
    ASSERT_TRUE (waitForWebJobs (session()));
    ASSERT_EQ (settings().getServerList().size(), 2u);
    EXPECT_EQ (settings().getServerList()[1].name, "Rack 1");

    log->clear();
    web.setReply (serversPath, { 200, serverListOfSize (3, web::maxReplyBytes + 1) });
    session().queueServerListJob();
    ASSERT_TRUE (waitForWebJobs (session()));
    EXPECT_TRUE (log->contains (" web service, " + serversPath + ", reply refused: larger than "
                                + juce::String ((juce::int64) web::maxReplyBytes) + " bytes"));
    EXPECT_TRUE (log->contains (" session, server list, connection timeout"));
    EXPECT_EQ (settings().getServerList().size(), 2u);
}

// The list is bounded far above any real studio list: a longer one, or one with a text longer
// than a name or an address ever is, is refused whole and the list stays as it was.
TEST_F (RoadTest, AServerListPastItsLimitsIsRefusedWhole)
{
    const auto list = [] (int entries, const juce::String& firstName)
    {
        juce::StringArray parts;

        for (int i = 0; i < entries; ++i)
            parts.add (serverEntry (i, i == 0 ? firstName : "Rack " + juce::String (i), 0));

        return "[" + parts.joinIntoString (",") + "]";
    };

    const auto longest = juce::String::repeatedString ("n", UserSettings::maxServerTextLength);

    makeProcessor();
    settings().setValue ("server", UserSettings::maxServers - 1);

    web.setReply (serversPath, { 200, list (UserSettings::maxServers, longest) });
    session().queueServerListJob();
    ASSERT_TRUE (waitForWebJobs (session()));
    ASSERT_EQ (settings().getServerList().size(), (size_t) UserSettings::maxServers);
    EXPECT_EQ (settings().getServerList()[0].name, longest);
    EXPECT_EQ (settings().getIntValue ("server"), UserSettings::maxServers - 1) << "the chosen entry is still listed";

    struct Case
    {
        const char* name;
        juce::String reply;
        juce::String logged;
    };

    const Case cases[] = {
        { "one entry too many", list (UserSettings::maxServers + 1, "Rack 0"),
          " user settings, server list, reply of " + juce::String (UserSettings::maxServers + 1) + " entries is longer than "
              + juce::String (UserSettings::maxServers) + ", list unchanged" },
        { "a name one character too long", list (2, longest + "n"),
          " user settings, server list, entry 0 has a text longer than " + juce::String (UserSettings::maxServerTextLength)
              + " characters, list unchanged" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log->clear();
        ASSERT_TRUE (settings().flush());
        const auto fileBefore = settings().getFile().loadFileAsString();

        web.setReply (serversPath, { 200, c.reply });
        session().queueServerListJob();
        ASSERT_TRUE (waitForWebJobs (session()));

        EXPECT_TRUE (log->contains (c.logged)) << log->getLines().joinIntoString ("\n");
        EXPECT_EQ (settings().getServerList().size(), (size_t) UserSettings::maxServers);
        EXPECT_EQ (settings().getFile().loadFileAsString(), fileBefore);
    }
}
