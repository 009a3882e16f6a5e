// Received messages: which types are accepted, and what each handler does with what it gets,
// out-of-range values included.

#include "tests/session/RoadFixture.h"

#include <set>

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
// Builds an envelope with a type and no payload. The cast lets numbers outside the enumeration
// through, such as -1 and 60, and a handler that reads the absent payload gets default values.
std::shared_ptr<msg_base> typeOnly (int type)
{
    auto envelope = std::make_shared<msg_base>();
    envelope->set_type (static_cast<msg_type> (type));
    return envelope;
}

// Forwards to makeMessage, with the payload type following from the message type; fill receives
// the payload to set its fields.
template <msg_type Type, typename Fill>
std::shared_ptr<msg_base> message (Fill&& fill)
{
    return makeMessage<Type> (std::forward<Fill> (fill));
}

// A granted CONN_RSP handled without a link: the device and chain records exist, nothing is sent.
void grant (Session& session, std::vector<equip_info> devices, std::vector<chain_info> chains = {})
{
    // A failed ASSERT here returns from this helper only, not from the calling test, which then
    // runs on without the records.
    ASSERT_TRUE (dispatch (session, message<CONN_RSP> ([&] (msg_conn_rsp& rsp)
    {
        rsp.set_granted (true);
        rsp.set_server_name ("Local");

        for (auto& d : devices)
            *rsp.add_equip() = d;

        for (auto& c : chains)
            *rsp.add_chains() = c;
    })));
}

// An indicator carries a number and a text under one index. With no display given the text is
// empty, as for a plain meter reading.
std::shared_ptr<msg_base> indicator (int equipId, int index, double reading, const std::string& display = {})
{
    return message<INDICATOR> ([&] (msg_indicator& i)
    {
        i.set_equip_id (equipId);
        i.set_index (index);
        i.set_reading (reading);
        i.set_display (display);
    });
}

class DispatchTest : public RoadTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because makeProcessor builds on the fixture it prepares.
        RoadTest::SetUp();
        makeProcessor();
    }
};
} // namespace

TEST_F (DispatchTest, AcceptsExactlyTheTypesItHandles)
{
    const std::set<int> accepted { CONN_RSP, STATUS_RSP, CONFIGURE, SET_CODEC, INDICATOR, AUDIO, QUEUE_SIZE,
                                   ERROR_MESSAGE, PING_RSP, AUDIO_LINK_IND, OFFLINE, OFFLINE_AUDIO, CONTROLS_ACK,
                                   SPLASH_SCREEN, CFS_DISPLAY_INFO, CFS_ADD_AUDIO_FROM_FILE,
                                   CFS_ADD_AUDIO_FROM_PLAYBACK, CFS_DISK_LOAD_COMPLETE, CFS_CURR_PEAK_INFO,
                                   CFS_DOWNLOAD_AUDIO, CFS_PROCESS_COMPLETE, SEND_STATE, SERVER_RESET };
    // These types are accepted without the "received msg" line. Each of them is also in the
    // accepted set, so a refused type is still logged by name.
    const std::set<int> quiet { STATUS_RSP, INDICATOR, AUDIO, QUEUE_SIZE, PING_RSP, AUDIO_LINK_IND, OFFLINE_AUDIO,
                                CFS_DOWNLOAD_AUDIO, CFS_PROCESS_COMPLETE, SERVER_RESET };

    // The range starts below zero and runs to 60, a number with no name, so both unknown ends are
    // covered along with the known types.
    for (int type = -1; type <= 60; ++type)
    {
        // Cleared for each type, so a line left by an earlier one cannot satisfy the check.
        log->clear();
        // The envelopes have no payload, so this also shows that each accepted handler copes with
        // default values.
        EXPECT_EQ (dispatch (session(), typeOnly (type)), accepted.count (type) == 1) << type;

        const auto name = juce::String (msgTypeName (type));
        EXPECT_EQ (log->contains (" received msg: " + name), quiet.count (type) == 0) << type;
    }

    EXPECT_EQ (juce::String (msgTypeName (60)), "UNKNOWN_MSG id: 60");
    // The logged name has a CFS_ prefix that the enumerator lacks, so a search of the log must use
    // the longer one.
    EXPECT_EQ (juce::String (msgTypeName (SEND_STATE)), "CFS_SEND_STATE");
}

TEST_F (DispatchTest, ARefusedTypeClosesTheLink)
{
    struct Case { std::shared_ptr<msg_base> envelope; const char* logged; };
    const Case cases[] = { { typeOnly (SET_CONTROL), " received msg: SET_CONTROL" },
                           { typeOnly (60), " received msg: UNKNOWN_MSG id: 60" },
                           { typeOnly (-1), " received msg: UNKNOWN_MSG id: -1" },
                           { makeMessage<CONN_REQ>(), " received msg: CONN_REQ" } };   // 12 00: no type on the wire

    for (const auto& c : cases)
    {
        // The previous case ended its link, so each case starts with a new one.
        ASSERT_TRUE (connect());
        actions.messages.clear();
        // Cleared after connecting, so the lines checked below come from this case's two messages.
        log->clear();

        // An accepted type first: the link stays.
        studio.send (*typeOnly (CONTROLS_ACK));
        studio.send (*c.envelope);
        ASSERT_TRUE (waitForDisconnected()) << c.logged;

        // The exception line gives the type as a number even where the name is known, so it is
        // built from the envelope.
        const auto type = juce::String (c.envelope->type());
        EXPECT_TRUE (log->contains (" received msg: CONTROLS_ACK"));
        EXPECT_TRUE (log->contains (" received deprecated controls ack message"));
        EXPECT_TRUE (log->contains (c.logged)) << c.logged;
        EXPECT_TRUE (log->contains (" session - exception: unknown message id: " + type)) << c.logged;
    }
}

TEST_F (DispatchTest, GrantSkipsDeviceIdsThatNameNoDevice)
{
    // Of these five records, 200 and -5 are out of range. Zero is a valid id, and the two records
    // of id 6 share one place in the map.
    grant (session(), { device (200, "AD_HAM2_1", "AD_HAM2", "Two hundred"), device (-5, "AD_HAM2_1", "AD_HAM2", "Minus"),
                        device (0, "AD_HAM2_1", "AD_HAM2", "Zero"), device (6, "AD_HAM2_1", "AD_HAM2", "Six"),
                        device (6, "ALT_1567A_1", "ALT_1567A", "Six again") });

    // Ids 0 and 6 remain, hence two entries here, while the list counts 0, 6 and 6.
    const auto map = session().getEquipMap();
    EXPECT_EQ (map.size(), 2u);
    EXPECT_EQ (map.at (6)->displayName, "Six again") << "a later record replaces one with the same id";
    EXPECT_EQ (session().getEquipList().size(), 3u) << "the list holds both records of id 6";
    EXPECT_TRUE (log->contains (" conn rsp, device id out of range: 200"));
    EXPECT_TRUE (log->contains (" conn rsp, device id out of range: -5"));
    // Look-ups give null for an id above the range, below it, and within it but not granted.
    EXPECT_EQ (session().getEquip (200), nullptr);
    EXPECT_EQ (session().getEquip (-1), nullptr);
    EXPECT_EQ (session().getEquip (7), nullptr);
    EXPECT_EQ (session().getEquipMap().size(), 2u) << "a look-up adds nothing";
}

TEST_F (DispatchTest, IndicatorsSetMetersAndDisplayTextsWithinRange)
{
    grant (session(), { device (3, "AD_HAM2_1", "AD_HAM2", "Hammer", 4) });
    // Fetched once and read after each message: the handler updates this same record in place
    // instead of replacing it.
    const auto record = session().getEquip (3);
    ASSERT_NE (record, nullptr);

    // One message and what must hold after it: the meter slot to read with its value, then the
    // display slot with its text. A text of -1 skips the display check. For an ignored message the
    // slots named are ones that a wrong write might have touched.
    struct Case { int equipId, index; double reading; const char* display; int meter; double meterValue; int text; const char* textValue; };
    const Case cases[] = {
        { 3, 1, 0.75, "", 1, 0.75, -1, "" },
        { 3, 2, 1.99, "Hall 2.4s", 2, 0.0, 2, "Hall 2.4s" },   // a display text, never a reading
        { 3, 4, 0.5, "", 3, 0.0, -1, "" },                   // past the meters: ignored
        { 3, -1, 0.5, "", 0, 0.0, -1, "" },                  // negative: ignored
        { 3, 3, 1.99, "Room", 3, 0.0, 2, "Hall 2.4s" },      // past the display texts: ignored
        { 3, -2, 1.99, "Plate", 0, 0.0, 0, "Default Display Menu    " },
        { 99, 0, 0.5, "", 0, 0.0, -1, "" },                  // unknown device: ignored
    };

    for (const auto& c : cases)
    {
        // An index out of range or an unknown device still counts as handled. If it were refused,
        // as an unknown type is, one bad indicator would close the link.
        ASSERT_TRUE (dispatch (session(), indicator (c.equipId, c.index, c.reading, c.display)));
        EXPECT_DOUBLE_EQ (record->getMeter (c.meter), c.meterValue) << c.index;

        if (c.text >= 0)
        {
            EXPECT_EQ (record->getDisplayText (c.text), c.textValue) << c.index;
        }
    }

    // The ignored messages that came later left the first reading alone.
    EXPECT_DOUBLE_EQ (record->getMeter (1), 0.75);
    EXPECT_TRUE (log->contains (" received indicator, meter index out of range: 4, device: 3"));
}

TEST_F (DispatchTest, StatusReportsUpdateKnownDevicesAndSpreadOverChains)
{
    // Devices 3 and 4 share chain 7 and device 5 stands outside it. The chain's last row names two
    // ids without records, which the spreading has to pass over.
    grant (session(),
           { device (3, "AD_HAM2_1", "AD_HAM2", "Hammer"), device (4, "ALT_1567A_1", "ALT_1567A", "Anvil"),
             device (5, "API_5500_1", "API_5500", "Outside") },
           { chain (7, { { 3, 3 }, { 4, 200 }, { 300, 301 } }) });

    ASSERT_TRUE (dispatch (session(), message<STATUS_RSP> ([] (msg_status_rsp& status)
    {
        status.set_credits (12.5f);
        status.set_credits_per_hour (3.0f);

        auto& first = *status.add_equip_status();
        first.set_equip_id (3);
        first.set_availability (RESERVED);
        first.set_usage (USED_BY_OTHER);
        // This field arrives in the record as preview.
        first.set_value_2 (1);
        first.set_free_seconds (60);

        // Sets nothing but the free seconds, so whatever else device 4 shows afterwards comes from
        // device 3 through the chain.
        auto& second = *status.add_equip_status();
        second.set_equip_id (4);
        second.set_free_seconds (500);

        status.add_equip_status()->set_equip_id (99);   // unknown: skipped
    })));

    EXPECT_FLOAT_EQ (session().getCredits(), 12.5f);
    EXPECT_FLOAT_EQ (session().getCreditsPerHour(), 3.0f);

    const auto three = session().getEquip (3), four = session().getEquip (4), five = session().getEquip (5);
    EXPECT_EQ (three->availability.load(), RESERVED);

    // Both records end up alike: the preview and usage reported for device 3, and the 500 seconds
    // reported for device 4. Device 3 does not keep its own 60.
    for (const auto& record : { three, four })
    {
        EXPECT_EQ (record->preview.load(), 1);
        EXPECT_EQ (record->freeSeconds.load(), 500);
        EXPECT_EQ (record->usage.load(), USED_BY_OTHER) << "one device used by another takes the chain";
    }

    // A device outside the chain keeps its usage, so the spreading stops at the chain's members.
    EXPECT_EQ (five->usage.load(), NOT_USED);
    // Skipping the unknown id must not create a record for it.
    EXPECT_EQ (session().getEquip (99), nullptr);
}

TEST_F (DispatchTest, TheServersConfigurationBuildsTheServerRack)
{
    // The last argument makes device 9 a one-channel device, which the link value below depends
    // on.
    grant (session(), { device (5, "AD_HAM2_1", "AD_HAM2", "Five"), device (9, "API_5500_1", "API_5500", "Nine", 4, 1) });

    ASSERT_TRUE (dispatch (session(), message<CONFIGURE> ([] (msg_configure& configure)
    {
        // The rows cover a device on the left only, one device on both sides, two unknown ids, and
        // an unknown left beside a known right.
        for (auto [left, right] : { std::pair (5, 200), std::pair (9, 9), std::pair (300, 301), std::pair (-1, 9) })
        {
            auto& row = *configure.add_rows();
            row.set_left (left);
            row.set_right (right);
        }
    })));

    // The rack is built after dispatch returns, so it is read only once the listeners have been
    // told.
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("received config") == 1; }));
    const auto rack = session().getServerRack();

    // { 300, 301 } is dropped because neither side is known. { -1, 9 } becomes { 9, 200 }: the
    // known device moves left and 200 stands for the empty side. { 200, 200 } closes the rack.
    const std::vector<std::pair<int, int>> expected { { 5, 200 }, { 9, 9 }, { 9, 200 }, { 200, 200 } };
    // The loop below indexes expected by the rack's size, so a different size has to stop the test
    // here.
    ASSERT_EQ (rack.getNumChildren(), (int) expected.size());

    for (int i = 0; i < rack.getNumChildren(); ++i)
    {
        EXPECT_EQ ((int) rack.getChild (i).getProperty ("left"), expected[(size_t) i].first) << i;
        EXPECT_EQ ((int) rack.getChild (i).getProperty ("right"), expected[(size_t) i].second) << i;
    }

    EXPECT_EQ ((int) rack.getChild (1).getProperty ("link"), 1) << "one one-channel device on both sides";
    EXPECT_EQ ((int) rack.getChild (0).getProperty ("link"), 2);

    // A configuration that names no known device leaves the rack empty, without a terminator.
    ASSERT_TRUE (dispatch (session(), message<CONFIGURE> ([] (msg_configure& configure)
    {
        // The right side is not set and reads as 0, which is no granted device either, so the row
        // is dropped and nothing is left to terminate.
        configure.add_rows()->set_left (300);
    })));
    // The count has reached one already, so two marks this second configuration.
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("received config") == 2; }));
    EXPECT_EQ (session().getServerRack().getNumChildren(), 0);
}

TEST_F (DispatchTest, SmallHandlers)
{
    // A grant without devices is enough, since none of the messages below needs a record.
    grant (session(), {});

    // SET_CODEC confirms the format.
    EXPECT_FALSE (session().isCodecConfirmed());
    ASSERT_TRUE (dispatch (session(), message<SET_CODEC> ([] (msg_set_codec& c) { c.set_type (1); c.set_depth (16); c.set_rate (96000); })));
    EXPECT_TRUE (session().isCodecConfirmed());
    EXPECT_TRUE (log->contains (" received set codec, type: 1, depth: 16, rate: 96000"));

    // SERVER_RESET keeps the time of the server's return.
    ASSERT_TRUE (dispatch (session(), message<SERVER_RESET> ([] (msg_server_reset& r) { r.set_reset_time (1700000000); })));
    // The number is kept as received, without conversion.
    EXPECT_EQ (session().getServerResetTime(), 1700000000);

    // QUEUE_SIZE: an empty list changes nothing; an underrun is shown.
    // (not within the second after a reset)
    ASSERT_TRUE (pumpUntil ([&] { return ! session().isTimerRunning (Session::resetHoldTimer); }, 3000));
    // Carries the underrun flag but no sizes, and the flag alone must not show.
    ASSERT_TRUE (dispatch (session(), message<QUEUE_SIZE> ([] (msg_queue_size& q) { q.set_server_underrun (true); })));
    EXPECT_FALSE (session().isServerUnderflow());
    // The same flag with one size in the list is taken.
    ASSERT_TRUE (dispatch (session(), message<QUEUE_SIZE> ([] (msg_queue_size& q) { q.set_server_underrun (true); q.add_queue_sizes (100.0); })));
    EXPECT_TRUE (session().isServerUnderflow());

    // AUDIO_LINK_IND: slots outside 0 to 9 are ignored.
    for (int link : { 10, -1, 9 })
        ASSERT_TRUE (dispatch (session(), message<AUDIO_LINK_IND> ([link] (msg_audio_link_ind& i) { i.set_link (link); })));

    EXPECT_TRUE (log->contains (" received audio link ind, link out of range: 10"));

    // An AUDIO envelope holding another kind of payload reads as AUDIO without data.
    auto odd = std::make_shared<msg_base>();
    // The type says AUDIO while the payload is a SET_CONTROL. The library returns a default, empty
    // message for a payload that is not set, so the handler must accept one without data.
    odd->set_type (AUDIO);
    odd->mutable_set_control()->set_equip_id (3);
    EXPECT_TRUE (dispatch (session(), odd));
}

TEST_F (DispatchTest, SplashScreens)
{
    ASSERT_TRUE (dispatch (session(), message<SPLASH_SCREEN> ([] (msg_splash_screen& s)
    {
        s.set_show (true);
        s.set_msg ("Back at six");
        s.set_value_4 (3);
    })));
    EXPECT_EQ (session().getSplashScreen().msg(), "Back at six");

    // Taken before the message is dispatched, so that resets from earlier steps do not count.
    const auto resets = actions.count ("session reset");
    // This message leaves value_4 at zero, yet the stored 3 must survive: a reset clears the
    // stored text and does not overwrite the whole screen.
    ASSERT_TRUE (dispatch (session(), message<SPLASH_SCREEN> ([] (msg_splash_screen& s) { s.set_reset (true); })));
    EXPECT_EQ (session().getSplashScreen().msg(), "");
    EXPECT_EQ (session().getSplashScreen().value_4(), 3) << "only the text goes";
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("session reset") == resets + 1; }));
}

TEST_F (DispatchTest, FileStoreMessagesReachTheFileStore)
{
    // The file store belongs to the session and outlives a link, so one reference serves before,
    // during and after the connection.
    auto& cfs = session().getCFSDir().getCFS();

    ASSERT_TRUE (connect());
    // Granting the connection moves all three state machines from DISCONNECTED to IDLE. DISARM,
    // sent below, is therefore received in IDLE.
    EXPECT_EQ (cfs.getOfflineProcessState(), offline_process_state::IDLE);
    EXPECT_EQ (cfs.getFileUploadState(), file_upload_state::IDLE);
    EXPECT_EQ (cfs.getPlaybackUploadState(), playback_upload_state::IDLE);
    EXPECT_TRUE (log->contains (" Offline, CFS Offline Process SM in state DISCONNECTED received event: CONNECT"));
    EXPECT_TRUE (log->contains (" Offline, CFS Upload File SM in state DISCONNECTED received event: CONNECT"));
    EXPECT_TRUE (log->contains (" Offline, CFS Upload PB SM in state DISCONNECTED received event: CONNECT"));

    // These messages travel over the real link instead of through dispatch, so the reading and
    // decoding of frames is covered too.
    studio.send (*message<CFS_DISPLAY_INFO> ([] (msg_cfs_display_info& d) { d.set_directory ("<dir/>"); }));
    studio.send (*message<CFS_DISK_LOAD_COMPLETE> ([] (msg_cfs_disk_load_complete& d) { d.set_item_key ("1234"); }));
    studio.send (*message<CFS_ADD_AUDIO_FROM_PLAYBACK> ([] (msg_cfs_add_audio_from_playback& p)
                                                         { p.set_event (msg_cfs_add_audio_from_playback::DISARM); }));
    // DISARM was sent last and the link keeps its order, so once its line appears the two earlier
    // messages have been handled and can be checked without another wait.
    ASSERT_TRUE (pumpUntil ([&] { return log->contains (" Offline, CFS Upload PB SM in state IDLE received event: DISARM"); }));

    EXPECT_EQ (session().getCFSDir().getDirectoryText(), "<dir/>");
    EXPECT_TRUE (log->contains (" CFS, Received Directory Update"));
    EXPECT_TRUE (log->contains (" Offline, CFS Disk Load Complete file_key 1234"));

    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    // Losing the link takes the state machines back to DISCONNECTED, ready for the CONNECT event
    // of a later link.
    EXPECT_EQ (cfs.getOfflineProcessState(), offline_process_state::DISCONNECTED);
    EXPECT_EQ (cfs.getPlaybackUploadState(), playback_upload_state::DISCONNECTED);
    // The sender belonged to the lost link, so the directory must not hold on to it.
    EXPECT_EQ (session().getCFSDir().getSender(), nullptr);
    EXPECT_TRUE (log->contains (" Offline, CFS set DLModeActive 0"));
}

TEST_F (DispatchTest, APartnerRackChoosesTheTransmitFormatForTheHostRate)
{
    // The server's name and the host's rate go in; formatAfter is the format setting expected once
    // the grant has been handled.
    struct Case { const char* server; double rate; int formatAfter; };
    const Case cases[] = {
        { "Partner One", 44100.0, 1 },
        { "Partner Two", 96000.0, 4 },
        { "Partner One", 48000.0, 2 },
        { "Partner One", 192000.0, 5 },   // above 96000 Hz: left alone
        { "Partner One", 32000.0, 5 },    // no format of its own at this rate
        { "Partner", 44100.0, 5 },        // the name must be equal, not contained
        { "Standin", 44100.0, 5 },
    };

    for (const auto& c : cases)
    {
        // None of the chosen formats 1, 2 and 4 equals 5, so a 5 at the end shows that the setting
        // was left alone. Setting it each round removes the choice of the round before.
        settings().setValue ("format", 5);
        // The grant picks the format from the host's rate, so the rate has to be in place before
        // the message is handled.
        session().setRateAndBlock (c.rate, 512);
        const auto resets = actions.count ("session reset");

        ASSERT_TRUE (dispatch (session(), makeMessage<CONN_RSP> ([&] (msg_conn_rsp& rsp)
        {
            rsp.set_granted (true);
            rsp.set_server_name (c.server);
        })));
        // Work queued by the grant is run before the setting is read.
        drain (session());

        EXPECT_EQ (settings().getIntValue ("format"), c.formatAfter) << c.server << " " << c.rate;
        // One reset follows each grant here, whether or not the format was changed.
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("session reset") == resets + 1; })) << c.server << " " << c.rate;
        EXPECT_EQ (session().getServerName(), c.server);
    }
}
