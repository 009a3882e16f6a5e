// The whole road of a connection: Connect, the sign-in at the web stand-in, the link to the
// studio stand-in, CONN_REQ, the grant and what follows it, and the loss of the link.

#include "tests/session/RoadFixture.h"

#include <cstring>

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
// Protocol-buffer bytes written by hand, field by field, to hold the client's encoding to.
struct Wire
{
    std::string bytes;

    // Writes the low seven bits first and sets 0x80 on each byte but the last, so 913 becomes 0x91
    // 0x07. The loop tests at its end because zero still needs one byte; testing first would leave
    // a field key with no value behind it.
    Wire& varint (std::uint64_t value)
    {
        do
        {
            auto byte = (std::uint8_t) (value & 0x7f);
            value >>= 7;
            bytes.push_back ((char) (value != 0 ? (byte | 0x80) : byte));
        }
        while (value != 0);

        return *this;
    }

    // The key is the field number shifted left by three, with wire type 0 in the low bits: field
    // 12 gives 0x60. A negative value is widened to 64 unsigned bits and takes ten bytes.
    Wire& number (int field, std::int64_t value) { return varint ((std::uint64_t) (field << 3)).varint ((std::uint64_t) value); }
    // Wire type 2 puts the byte count ahead of the bytes, so the text may hold zero bytes or a
    // whole encoded message, which is what nested relies on.
    Wire& text (int field, const std::string& value) { varint ((std::uint64_t) (field << 3 | 2)).varint (value.size()); bytes += value; return *this; }
    Wire& nested (int field, const Wire& inner) { return text (field, inner.bytes); }

    // Wire type 1 is eight raw bytes, least significant first. The copy keeps the host's byte
    // order, so it matches the protocol on a little-endian host.
    Wire& real (int field, double value)
    {
        varint ((std::uint64_t) (field << 3 | 1));
        char raw[8];
        std::memcpy (raw, &value, 8);
        bytes.append (raw, 8);
        return *this;
    }
};

// Comparing hex text instead of raw bytes lets a failed expectation print something readable.
std::string hex (const std::string& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toStdString();
}

// Returns the first field of that name. A missing field and an empty one both read as empty text,
// so the presence and order of the fields are checked separately through the list of names.
std::string formValue (const WebStandIn::Request& request, const juce::String& name)
{
    for (const auto& [key, value] : request.form)
        if (key == name)
            return value.toStdString();

    return {};
}

// Collects the types of at most count frames that follow the first frame of the given type. The
// result is shorter when fewer frames follow, and empty when that type was not received.
std::vector<int> typesAfter (const std::vector<StudioStandin::Frame>& frames, msg_type first, std::size_t count)
{
    std::vector<int> types;
    bool seen = false;

    for (const auto& frame : frames)
    {
        // This test comes before seen is updated, so the frame that starts the collection is not
        // part of it.
        if (seen && types.size() < count)
            types.push_back (frame.message->type());

        seen = seen || frame.message->type() == first;
    }

    return types;
}
} // namespace

TEST_F (RoadTest, ConnectSignsInConnectsAndIsGrantedThenALostLinkEmptiesTheMaps)
{
    // Hammer is granted before Anvil, the reverse of their display order, so the sorting can be
    // observed. Device 4 has a type without parameters in the client, and the 200 in its chain row
    // matches no granted device.
    studio.grantConnections ({ device (3, "AD_HAM2_1", "AD_HAM2", "Hammer"),
                               device (4, "NO_SUCH_1", "NO_SUCH", "Anvil") },
                             { chain (7, { { 3, 3 }, { 4, 200 } }) },
                             "Standin");
    makeProcessor();
    ASSERT_TRUE (connect());

    // The sign-in: a POST with the Authorization header and the five fields in order.
    const auto requests = web.getRequests();
    const auto user = std::find_if (requests.begin(), requests.end(),
                                    [] (const auto& r) { return r.path == "/wp-json/qrv/v1/user"; });
    // The iterator is dereferenced from here on, so the test has to stop if the request was not
    // made.
    ASSERT_NE (user, requests.end());
    EXPECT_EQ (user->method, "POST");
    EXPECT_EQ (user->headers["authorization"], "Basic " + juce::Base64::toBase64 (webCredential));
    EXPECT_EQ (user->headers["content-type"], "application/x-www-form-urlencoded");

    std::vector<juce::String> names;
    for (const auto& field : user->form)
        names.push_back (field.first);

    EXPECT_EQ (names, (std::vector<juce::String> { "email", "password", "version", "mac_addr", "device_id" }));
    EXPECT_EQ (formValue (*user, "email"), email);
    EXPECT_EQ (formValue (*user, "password"), password);
    // The same number as client_version in CONN_REQ, written as six hex digits: 0x08010c is
    // 524556.
    EXPECT_EQ (formValue (*user, "version"), "08010c");

    const auto account = session().getAccountData();
    EXPECT_EQ (formValue (*user, "mac_addr"), juce::String (account.macAddress).toStdString());
    EXPECT_EQ (formValue (*user, "device_id"), account.deviceId.toStdString());
    // Without this, two empty device ids would satisfy the comparison above.
    EXPECT_FALSE (account.deviceId.isEmpty());

    // CONN_REQ, byte by byte.
    Wire subscription;
    // Field 4 is repeated: each entry is written with its own key, in list order.
    subscription.text (1, "Pro plan").number (2, 1234).number (3, 7)
                .text (4, "Subscription Level: Pro").text (4, "Number Of Devices: 3");

    Wire timeBank;
    timeBank.number (1, 11).number (2, 3600);

    Wire userInfo;
    userInfo.number (1, 1).number (2, 1).number (5, 1);

    // Protocol buffers leave a plain number out when it is zero, so on a machine that yields no
    // address the expected bytes must leave it out too.
    if (account.macAddress != 0)
        userInfo.number (7, account.macAddress);

    userInfo.text (8, account.deviceId.toStdString()).text (9, "203.0.113.7").text (10, "2024-01-02")
            .text (11, "2024-03-04").real (12, 12.5).nested (13, subscription).nested (14, timeBank);

    Wire request;
    // Fields go in ascending number order, as the library serialises them. A field left at its
    // default takes no bytes, which is why some numbers are skipped.
    request.text (1, email).number (3, 2).number (4, 2).text (5, "Undefined")
           .text (6, juce::PluginHostType().getHostDescription())
           .number (8, 524556).text (9, "Tessivox").nested (11, userInfo).number (12, 913);

    const auto connReqs = studio.getFrames (CONN_REQ);
    ASSERT_EQ (connReqs.size(), 1u);
    const auto sent = connReqs[0].message->conn_req().SerializeAsString();
    EXPECT_EQ (hex (sent), hex (request.bytes));
    // Key 0x40 is field 8. 524556 splits into the seven-bit groups 0x0c, 0x02 and 0x20, lowest
    // first, and the first two carry the 0x80 mark.
    EXPECT_NE (sent.find ("\x40\x8c\x82\x20"), std::string::npos) << "client_version 524556";
    EXPECT_NE (sent.find ("\x60\x91\x07"), std::string::npos) << "plugin_revision 913";
    // The password went to the web sign-in; the studio link does not carry it.
    EXPECT_TRUE (connReqs[0].message->conn_req().password().empty());

    // What the grant sends, in order.
    EXPECT_EQ (typesAfter (studio.getFrames(), CONN_REQ, 3), (std::vector<int> { PING_REQ, CONFIGURE, PLAYBACK_STATUS }));

    EXPECT_EQ (session().getStatusText(), "Connected");
    EXPECT_EQ (session().getLinkState(), Session::granted);
    EXPECT_TRUE (session().isConnected());
    EXPECT_EQ (session().getServerName(), "Standin");
    EXPECT_TRUE (session().isTimerRunning (Session::queueTimer));
    EXPECT_TRUE (session().isTimerRunning (Session::pingTimer));
    // A listener that reacts to the connection must find the device list already updated.
    EXPECT_LT (actions.messages.indexOf ("server equip list updated"), actions.messages.indexOf ("server connected"));

    // The link's sender closes the socket once a write has hung for 12 s.
    ASSERT_NE (session().getSender(), nullptr);
    EXPECT_EQ (session().getSender()->getWriteTimeoutMs(), 12000);

    // The device records: a device without parameters in this client needs an update; the list
    // is sorted by display name; the chain marks its first and last devices.
    const auto list = session().getEquipList();
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0]->displayName, "Anvil");
    EXPECT_EQ (list[1]->displayName, "Hammer");
    EXPECT_TRUE (session().getEquip (4)->needsUpdate);
    EXPECT_FALSE (session().getEquip (3)->needsUpdate);
    // The chain's rows are { 3, 3 } and { 4, 200 }. Device 3 opens the chain, and device 4 closes
    // it because 200 names no device.
    EXPECT_TRUE (session().getEquip (3)->chainFirst);
    EXPECT_TRUE (session().getEquip (4)->chainLast);
    ASSERT_EQ (session().getChainMap().size(), 1u);
    EXPECT_EQ (session().getChainMap().at (7)->rows.size(), 2u);

    for (auto* line : { " user settings, connecting to primary site for auth",
                        " user settings, received valid user auth data",
                        " connection made",
                        " sending conn req, email player@example.com, num input: 2, num output: 2",
                        " received msg: CONN_RSP",
                        " conn rsp, granted: 1, num equip: 2",
                        " conn rsp, restore rtdDelayMs: 40 connDelayMs: 10",
                        " sending config" })
        EXPECT_TRUE (log->contains (line)) << line;

    EXPECT_TRUE (log->contains (" connecting to audio server, addr: 127.0.0.1, port: " + juce::String (studio.getPort())));

    // The server ends the link.
    studio.closeClient();
    // The loss is noticed asynchronously, so the state below may only be read after this wait.
    ASSERT_TRUE (waitForDisconnected());

    EXPECT_EQ (session().getStatusText(), "Not Connected");
    EXPECT_FALSE (session().isConnected());
    // Look-ups by id go through this map, so they find nothing once the link is gone, although the
    // sorted list still shows the devices.
    EXPECT_TRUE (session().getEquipMap().empty());
    EXPECT_TRUE (session().getChainMap().empty());
    EXPECT_EQ (session().getEquipList().size(), 2u) << "the list keeps the last server's devices";
    EXPECT_EQ (session().getSender(), nullptr);
    EXPECT_EQ (session().getPing(), nullptr);
    EXPECT_FALSE (session().isTimerRunning (Session::queueTimer));
    EXPECT_FALSE (session().isTimerRunning (Session::pingTimer));
    EXPECT_TRUE (log->contains (" connection lost start"));
    // The last step of the teardown may come after the disconnected state is visible, so the test
    // keeps pumping for it.
    EXPECT_TRUE (pumpUntil ([&] { return log->contains (" connection lost complete"); }));
}

TEST_F (RoadTest, EachRefusalShowsItsTextAndClosesTheLink)
{
    struct Case { const char* reason; const char* status; };
    const Case cases[] = {
        { "invalid plugin version", "Plugin update required - see website download page" },
        { "invalid channel count", "Invalid number of audio channels" },
        { "banned", "Account blocked, temporary or banned email address" },
        { "blocked, too many accounts", "Account blocked, maximum number of accounts exceeded" },
        { "blocked, too many computers", "Account blocked, computer limit exceeded" },
        { "blocked", "Account blocked" },
        { "Blocked", "Not Connected" },              // compared whole and case-sensitively
        { "blocked, too many computers today", "Not Connected" },   // a known reason is not a prefix
        { "banned!", "Not Connected" },
        { "block", "Not Connected" },                // nor the start of one
        { "server on fire", "Not Connected" },       // unknown: "Connected" turns into "Not Connected"
    };

    makeProcessor();

    // One processor takes all the refusals in turn, so each round also shows that the session can
    // sign in again after the one before.
    for (const auto& c : cases)
    {
        studio.refuseConnections (c.reason);
        // The counts below must cover this round alone.
        actions.messages.clear();

        session().signIn();
        ASSERT_TRUE (pumpUntil ([&] { return actions.count ("server disconnected") == 1 && session().getLinkState() == 0; }))
            << c.reason;
        ASSERT_TRUE (studio.waitForNoClient (2000));

        EXPECT_EQ (session().getStatusText(), c.status) << c.reason;
        EXPECT_EQ (actions.count ("server connected"), 0) << c.reason;
        EXPECT_TRUE (session().getEquipMap().empty());
    }

    EXPECT_TRUE (log->contains (" conn rsp, granted: 0, num equip: 0"));
}

TEST_F (RoadTest, ALinkThatCannotBeMadeFailsTheSignIn)
{
    makeProcessor();

    // A port where nothing listens.
    const auto closedPort = studio.getPort();
    studio.stop();
    settings().setValue ("serverPort", closedPort);

    session().signIn();
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("connect failed") == 1; }));

    EXPECT_EQ (session().getStatusText(), "Audio server is currently unavailable");
    EXPECT_TRUE (log->contains (" session, connect, Audio server is currently unavailable"));
    // A failed attempt must leave the link state at zero, the same state a refused link ends in.
    EXPECT_EQ (session().getLinkState(), 0);
}

TEST_F (RoadTest, DestroyingAConnectedProcessorClosesTheLinkWithoutAReset)
{
    makeProcessor();
    ASSERT_TRUE (connect());

    // The session belongs to the processor, so the listener is taken off while the session still
    // exists.
    session().removeActionListener (&actions);
    log.reset();
    processor.reset();

    // Session and log are gone by now, so the closed socket can only be seen from the studio's
    // side.
    EXPECT_TRUE (studio.waitForNoClient (2000));
}
