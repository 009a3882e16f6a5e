/*
 * Drives the connection page as a user would, by typing, clicking and choosing, and checks what
 * follows in the page's widgets, the settings, the requests the test web service received and the
 * recorded action messages. A test first makes the processor or a connection, prepares settings or
 * server replies, and then opens the page on the session. Sign-in and the audio link finish
 * asynchronously, so tests pump the message loop until a recorded message or a widget shows the
 * outcome. Status text is read after updateStatus, which brings the page in line with the session.
 * The page refers to the session throughout and is destroyed before it.
 */
#include "editor/ConnectionTab.h"
#include "tests/pages/PagesFixture.h"

using namespace tessivox::test;

namespace
{
// Colours are compared as whole ARGB values, so the alpha byte counts too: 0x80 here is half
// transparent, while errorRed is opaque.
const juce::uint32 dimWhite = 0x80ffffff;
const juce::uint32 errorRed = 0xffbf0000;

// Encodes the UTF-8 bytes, not the characters, so an accented letter contributes two bytes or
// more. "abc" gives "YWJj".
juce::String base64Of (const juce::String& text)
{
    // The pointer refers to the string's own storage and stays good only while text is alive and
    // unchanged.
    const auto utf8 = text.toRawUTF8();
    return juce::Base64::toBase64 (utf8, std::strlen (utf8));
}

// Flattens a box to "id=text" entries, such as "2=340ms", so that one comparison covers the ids,
// the texts and their order.
juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;

    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (juce::String (box.getItemId (i)) + "=" + box.getItemText (i));

    return items;
}
} // namespace

class ConnectionTabTest : public PageTest
{
protected:
    // Open modal windows go first, then the page, and the base fixture last, because the page was
    // built on the session that the fixture provides.
    void TearDown() override
    {
        dismissModals();
        page.reset();
        PageTest::TearDown();
    }

    // Called by each test rather than from SetUp, so that settings, server replies and the
    // deployment can be prepared before the page is built and reads them.
    void openPage()
    {
        page = std::make_unique<ConnectionTab> (session());
        putOnScreen (*page, { 100, 100, 800, 700 });
    }

    // A running total of the three messages that can end a connection attempt. It is meant to be
    // compared with an earlier total, since one test may connect several times.
    int outcomes() const
    {
        return actions.count ("connect failed") + actions.count ("server connected") + actions.count ("server disconnected");
    }

    // Presses Connect and waits until the page has the outcome (the button works again).
    void pressConnectAndWait()
    {
        // Taken before the click, so an outcome that arrives quickly still counts as new.
        const auto before = outcomes();
        click (page->getConnectButton());
        // Success and failure both end this wait, so callers check for the outcome they expect. A
        // failed assertion here leaves only this helper, not the calling test. The button is part
        // of the condition because the recorder may hear the message before the page has reacted
        // to it.
        ASSERT_TRUE (pumpUntil ([&] { return outcomes() > before && page->getConnectButton().isEnabled(); }, 10000));
        // Delivers messages still queued behind the outcome, so the refresh that follows sees
        // their effects.
        pump (20);
        page->updateStatus();
    }

    // Null until openPage is called; the helper above needs it to be set.
    std::unique_ptr<ConnectionTab> page;
};

TEST_F (ConnectionTabTest, TypedCredentialsSignInAndTheLinkComesAndGoes)
{
    makeProcessor();
    // makeProcessor stores a password; clearing it means that the sign-in below can only send the
    // one typed here.
    settings().setValue ("password", juce::String());
    openPage();
    // The loops over the rack buttons would pass without checking anything if there were none.
    ASSERT_EQ (page->getNumRackButtons(), 3);

    // The address is stored trimmed and in lower case; the password goes to the credential
    // store as the Base64 of its UTF-8 bytes, and the field shows one asterisk per character.
    typeInto (page->getEmailField(), "  Player@Example.COM ");
    EXPECT_EQ (settings().getValue ("email"), "player@example.com");

    // Six characters in nine bytes: s, e acute (2), c, r, the euro sign (3) and t. The literal is
    // split after \xa9 because the following "c" is a hex digit and would be read as part of the
    // escape.
    const auto typed = juce::String (juce::CharPointer_UTF8 ("s\xc3\xa9" "cr\xe2\x82\xac" "t"));
    typeInto (page->getPasswordField(), typed);
    EXPECT_EQ (settings().getValue ("password"), base64Of (typed));
    // Six asterisks for nine bytes: the mask counts characters.
    EXPECT_EQ (page->getPasswordField().getText(), "******");
    // Not even the name of the entry may appear in the settings file.
    EXPECT_FALSE (settings().getFile().loadFileAsString().contains ("password"));

    pressConnectAndWait();
    // The helper also returns after a failure; this pins the outcome to exactly one successful
    // connection.
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("server connected") == 1; }));
    pump (20);

    ASSERT_TRUE (web.waitForRequests (2));   // the server list at start, then the sign-in
    // back() is the newest request, which is the sign-in only once both requests have arrived.
    const auto signIn = web.getRequests().back();
    EXPECT_EQ (signIn.method, "POST");
    EXPECT_EQ (signIn.path, "/wp-json/qrv/v1/user");
    // The header carries the credential for the web service itself; the player's address and
    // password travel in the form.
    EXPECT_EQ (signIn.headers["authorization"], "Basic " + juce::Base64::toBase64 (webCredential));

    juce::StringArray fields;

    for (const auto& [name, value] : signIn.form)
        fields.add (name);

    // The comparison is ordered, and the indexes used below rely on that order.
    EXPECT_EQ (fields, juce::StringArray ({ "email", "password", "version", "mac_addr", "device_id" }));
    EXPECT_EQ (signIn.form[0].second, "player@example.com");
    // The stored Base64 is sent as it is, not encoded a second time.
    EXPECT_EQ (signIn.form[1].second, base64Of (typed));
    EXPECT_EQ (signIn.form[2].second, "08010c");

    page->updateStatus();
    EXPECT_EQ (page->getConnectButton().getButtonText(), "Disconnect");
    EXPECT_EQ (page->getStatusLabel().getText(), "Connected");
    EXPECT_EQ (page->getStatusLabel().findColour (juce::Label::textColourId).getARGB(), dimWhite);

    // The rack cannot be changed while a link is up; the same loop at the end checks that the
    // choice comes back.
    for (int i = 0; i < page->getNumRackButtons(); ++i)
        EXPECT_FALSE (page->getRackButton (i)->isEnabled());

    // The graphs run while the link is up, and the round trip is shown.
    ASSERT_TRUE (pumpUntil ([&] { return page->getUplinkGraph().getNumValues() > 1; }));
    EXPECT_EQ (page->getRoundTripLabel().getText(), "Round Trip: 40 ms");

    // The link drops: the page is back where it started.
    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    pump (20);
    page->updateStatus();
    EXPECT_EQ (page->getConnectButton().getButtonText(), "Connect");
    EXPECT_TRUE (page->getConnectButton().isEnabled());
    EXPECT_EQ (page->getStatusLabel().getText(), "Not Connected");
    EXPECT_EQ (page->getRoundTripLabel().getText(), "");
    // The graph had more than one value above, so zero shows that losing the link empties it.
    EXPECT_EQ (page->getUplinkGraph().getNumValues(), 0);

    for (int i = 0; i < page->getNumRackButtons(); ++i)
        EXPECT_TRUE (page->getRackButton (i)->isEnabled());
}

TEST_F (ConnectionTabTest, EveryRefusalAndWebFailureShowsItsTextInRed)
{
    makeProcessor();
    openPage();

    // One row describes one failed attempt. With a refusal, the web service accepts the sign-in
    // and the audio server turns the connection down; with an empty one, the web reply itself is
    // the failure.
    struct Case
    {
        const char* refusal;   // empty: the web service fails first
        int webStatus;
        const char* webReply;
        const char* text;
    };

    // The reason has to be matched in full: "blocked" is also the start of two longer reasons that
    // have their own texts. The web rows show that status 200 is not enough for success, since the
    // body can still report a wrong password or a denied authorization.
    const Case cases[] = {
        { "invalid plugin version", 200, signedInReply, "Plugin update required - see website download page" },
        { "invalid channel count", 200, signedInReply, "Invalid number of audio channels" },
        { "banned", 200, signedInReply, "Account blocked, temporary or banned email address" },
        { "blocked, too many accounts", 200, signedInReply, "Account blocked, maximum number of accounts exceeded" },
        { "blocked, too many computers", 200, signedInReply, "Account blocked, computer limit exceeded" },
        { "blocked", 200, signedInReply, "Account blocked" },
        { "", 200, R"({"code":"incorrect_password"})", "Cannot connect to website, unauthorized access" },
        { "", 500, "<html>Internal Server Error</html>", "Cannot connect to website, unknown error" },
        { "", 200, R"({"auth":"no"})", "Authorization failure, check email or password" },
    };

    // All rows run on the same processor and page, so each attempt also has to replace the text
    // left by the one before.
    for (const auto& c : cases)
    {
        web.setReply ("wp-json/qrv/v1/user", { c.webStatus, c.webReply });

        if (*c.refusal != 0)
            studio.refuseConnections (c.refusal);

        // Counted before the attempt, because earlier rows have already added disconnects of their
        // own.
        const auto disconnects = actions.count ("server disconnected");
        pressConnectAndWait();

        if (*c.refusal != 0)
        {
            // The helper can return on "connect failed" alone, so the disconnect is awaited
            // separately.
            ASSERT_TRUE (pumpUntil ([&] { return actions.count ("server disconnected") > disconnects; })) << c.text;
        }

        // Refreshed after the disconnect, so the check also shows that the reason is not
        // overwritten by the plain "Not Connected".
        page->updateStatus();
        EXPECT_EQ (page->getStatusLabel().getText(), c.text);
        EXPECT_EQ (page->getStatusLabel().findColour (juce::Label::textColourId).getARGB(), errorRed) << c.text;
        EXPECT_EQ (page->getConnectButton().getButtonText(), "Connect") << c.text;
    }
}

TEST_F (ConnectionTabTest, AnUnreachableWebServiceSaysSo)
{
    changeDeployment ([] (juce::XmlElement& deployment)
    {
        // A port nothing listens on: the connection is refused at once.
        juce::StreamingSocket probe;
        // Port 0 lets the system pick a free port.
        probe.createListener (0, "127.0.0.1");
        // Read while the socket is still bound; closing it afterwards leaves the port without a
        // listener.
        const auto port = probe.getBoundPort();
        probe.close();
        deployment.getChildByName ("webService")->setAttribute ("baseAddress", "http://127.0.0.1:" + juce::String (port) + "/");
    });

    makeProcessor();
    openPage();
    pressConnectAndWait();
    // A refused connection gets the timeout text too, although nothing had to time out.
    EXPECT_EQ (page->getStatusLabel().getText(), "Cannot connect to website, connection timeout");
    EXPECT_EQ (page->getStatusLabel().findColour (juce::Label::textColourId).getARGB(), errorRed);
}

TEST_F (ConnectionTabTest, AServerThatNeverAnswersCanBeLeft)
{
    makeProcessor();
    // The empty handler swallows the connection request, so the link opens but the server never
    // grants or refuses it.
    studio.setHandler (ClientAudio::CONN_REQ, [] (StudioStandin::Connection&, const ClientAudio::msg_base&) {});
    openPage();

    click (page->getConnectButton());
    // pressConnectAndWait would not do here: it waits for an outcome, and this server gives none.
    ASSERT_TRUE (pumpUntil ([&] { return session().isConnected(); }));
    page->updateStatus();
    EXPECT_TRUE (page->getConnectButton().isEnabled());
    EXPECT_EQ (page->getConnectButton().getButtonText(), "Disconnect");

    click (page->getConnectButton());
    ASSERT_TRUE (waitForDisconnected());
    pump (20);
    EXPECT_EQ (page->getConnectButton().getButtonText(), "Connect");
    EXPECT_TRUE (page->getConnectButton().isEnabled());
    EXPECT_EQ (actions.count ("server connected"), 0);
}

TEST_F (ConnectionTabTest, ChoicesTheirItemsAndTheLongBlockRule)
{
    makeProcessor();
    // Stored before the page opens, so the selections checked below come from the settings and not
    // from clicks.
    settings().setValue ("delaySize", 2);
    settings().setValue ("route", 2);
    settings().setValue ("server", 1);
    openPage();
    pump (50);

    EXPECT_EQ (itemsOf (page->getRoutingBox()), juce::StringArray ({ "1=Standard Routing", "2=AWS Routing" }));
    // Ids start at 2, so an id is not the item's position in the list: 340ms is the first item but
    // has id 2.
    EXPECT_EQ (itemsOf (page->getBufferBox()),
               juce::StringArray ({ "2=340ms", "3=600ms", "4=1000ms", "5=1200ms", "6=1800ms", "7=2500ms" }));
    EXPECT_EQ (page->getFormatBox().getNumItems(), 11);
    EXPECT_EQ (page->getFormatBox().getItemText (0), "Lossless, 44.1kHz, 24bit");
    EXPECT_EQ (page->getFormatBox().getItemText (10), "Compressed, 48kHz, 128kBit");
    EXPECT_EQ (page->getRoutingBox().getSelectedId(), 2);
    EXPECT_EQ (page->getBufferBox().getSelectedId(), 2);
    EXPECT_EQ (page->getFormatBox().getSelectedId(), 11);
    // Rack buttons are numbered from 0, so a stored server of 1 is the second button.
    EXPECT_TRUE (page->getRackButton (1)->getToggleState());

    // A rack button stores its index.
    click (*page->getRackButton (2));
    EXPECT_EQ (settings().getIntValue ("server"), 2);
    EXPECT_FALSE (page->getRackButton (1)->getToggleState());

    // The synchronous notification runs the page's handler before the setting is read on the next
    // line.
    page->getFormatBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (settings().getIntValue ("format"), 3);

    // A block of 512 samples at 44.1 kHz allows every buffer.
    processor->prepareToPlay (44100.0, 512);
    // 512 / 44100 is about 11.6 ms, far below the shortest buffer of 340 ms. The rule is applied
    // to the box by this refresh.
    page->updateStatus();

    for (int id = 2; id <= 7; ++id)
        EXPECT_TRUE (page->getBufferBox().isItemEnabled (id)) << id;

    // 16384 samples (371.5 ms) rule out 340 ms, and the chosen 340 ms becomes 2500 ms.
    processor->prepareToPlay (44100.0, 16384);
    page->updateStatus();
    // 340 ms is shorter than the 371.5 ms block; the next size, 600 ms, is longer and stays
    // available.
    EXPECT_FALSE (page->getBufferBox().isItemEnabled (2));

    for (int id = 3; id <= 7; ++id)
        EXPECT_TRUE (page->getBufferBox().isItemEnabled (id)) << id;

    // The replacement is the longest buffer, id 7, not the nearest one that still fits, which
    // would be id 3. It is stored as well as shown.
    ASSERT_TRUE (pumpUntil ([&] { return settings().getIntValue ("delaySize") == 7; }));
    EXPECT_EQ (page->getBufferBox().getSelectedId(), 7);
}

TEST_F (ConnectionTabTest, ActionMessagesRaiseTheirErrorAlerts)
{
    makeProcessor();
    openPage();

    // Messages are told apart by their full text: "file load fail" begins four others, and all
    // five have different alerts.
    const std::pair<const char*, const char*> cases[] = {
        { "invalid channel count", "Invalid number of channels, try using plugin on a different track" },
        { "preset recall, equipment not available", "One or more devices in this preset are not currently available" },
        { "preset recall, not enough credits", "Not enough credits to use this preset" },
        { "file load fail", "File channel format does not match plugin channel count, insert plugin on a different track" },
        { "file load fail - format", "Invalid wav file format, possibly wrong sample format" },
        { "file load fail - missing", "File not found, it may have been moved or deleted" },
        { "file load fail - server", "The server stopped the file transfer, try again" },
        { "file load fail - changed", "The file changed while it was being sent, add it again" },
        { "capture samples dropped", "Upload from DAW failed, audio was dropped - try again" },
        { "local file location unwritable", "Local download file location unwritable - check permissions" },
        { "post ftrt detected", "DAW sample rate has exceeded real-time" },
    };

    for (const auto& [message, text] : cases)
    {
        // Emptied before sending, so the alert found afterwards belongs to this message.
        looks().alerts.clear();
        session().sendActionMessage (message);
        ASSERT_TRUE (pumpUntil ([&] { return ! looks().alerts.empty(); })) << message;
        EXPECT_EQ (looks().alerts.back().title, "Error");
        EXPECT_EQ (looks().alerts.back().message, text);

        // One "OK" dismisses it.
        auto* alert = topModal<juce::AlertWindow>();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getNumButtons(), 1);
        alert->triggerButtonClick ("OK");
        ASSERT_TRUE (pumpUntil ([] { return topModal<juce::AlertWindow>() == nullptr; }));
    }

    // Other messages raise nothing.
    looks().alerts.clear();
    session().sendActionMessage ("settings updated");
    // The absence of an alert gives nothing to wait for, so the loop simply runs for a fixed time.
    pump (50);
    EXPECT_TRUE (looks().alerts.empty());
}

TEST_F (ConnectionTabTest, ThePasswordFieldKeepsWhatIsStoredAndNeverShowsIt)
{
    makeProcessor();   // stores a password of 15 characters
    openPage();

    EXPECT_EQ (page->getPasswordField().getText(), "***************");

    // Opening the field and leaving it keeps the stored password.
    visitField (page->getPasswordField(), page->getStatusLabel());
    // Had leaving the field stored what it displays, the asterisks would have replaced the
    // password.
    EXPECT_EQ (settings().getValue ("password"), password);
    EXPECT_EQ (page->getPasswordField().getText(), "***************");

    // A new account has no password yet: the field is emptied with what is stored.
    settings().setValue ("email", "new@example.com");
    settings().setValue ("password", juce::String());
    // The page takes up the new address and the empty password on this message.
    session().sendActionMessage ("account created");
    ASSERT_TRUE (pumpUntil ([&] { return page->getEmailField().getText() == "new@example.com"; }));
    EXPECT_EQ (page->getPasswordField().getText(), "");

    // Typing into it now stores what was typed.
    typeInto (page->getPasswordField(), "abc");
    EXPECT_EQ (settings().getValue ("password"), base64Of ("abc"));
}

TEST_F (ConnectionTabTest, ResetAndUnderflowMarks)
{
    // The link is already up when the page is built, so the page has to pick up a running
    // connection.
    ASSERT_TRUE (connect ({}));
    openPage();
    ASSERT_TRUE (pumpUntil ([&] { return page->getDownlinkGraph().getNumValues() > 0; }));

    page->getUplinkGraph().setUnderflow();
    page->getDownlinkGraph().setUnderflow();
    // Compared with the count after the click, so resets recorded earlier do not satisfy the wait.
    const auto resets = actions.count ("session reset");
    click (page->getResetButton());
    EXPECT_FALSE (page->getUplinkGraph().isUnderflow());
    EXPECT_FALSE (page->getDownlinkGraph().isUnderflow());
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("session reset") > resets; }));

    // Offline work stops the graphs until it is over.
    session().sendActionMessage ("processing start");
    ASSERT_TRUE (pumpUntil ([&] { return page->getUplinkGraph().getNumValues() == 0; }));
    // A single zero could be just the moment of clearing; still being empty after 400 ms shows
    // that no new values are coming in.
    pump (400);
    EXPECT_EQ (page->getUplinkGraph().getNumValues(), 0);
    session().sendActionMessage ("processing stop");
    ASSERT_TRUE (pumpUntil ([&] { return page->getUplinkGraph().getNumValues() > 0; }));

    // The uplink graph is not used while the audio comes from the server's files.
    session().getUiState().setAttribute ("audio_source", 2);
    page->updateStatus();
    EXPECT_FALSE (page->getUplinkGraph().isEnabled());
    EXPECT_TRUE (page->getDownlinkGraph().isEnabled());
}

TEST_F (ConnectionTabTest, APartnerRackShowsTheFormatItChoseOnConnecting)
{
    makeProcessor();
    // The host's rate is set before connecting, since the format chosen for a partner's rack
    // follows it.
    processor->prepareToPlay (48000.0, 512);
    settings().setValue ("format", 11);
    openPage();
    pump (50);
    ASSERT_EQ (page->getFormatBox().getSelectedId(), 11);

    // A partner's rack streams lossless at the host's rate: 48 kHz, 24 bit.
    studio.grantConnections ({}, {}, "Partner One");
    pressConnectAndWait();
    // The wait also ends on a failure, and the format checks only mean something after a
    // successful connection.
    ASSERT_EQ (actions.count ("server connected"), 1);
    // The choice overwrites the stored format, 11 becoming 2, and is not merely displayed.
    EXPECT_EQ (settings().getIntValue ("format"), 2);
    EXPECT_EQ (page->getFormatBox().getSelectedId(), 2);
}
