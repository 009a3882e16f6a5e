#include "tests/session/RoadFixture.h"

#include <atomic>

namespace tessivox::test
{
using namespace ClientAudio;

// Flags and most numbers are given as text, while var_id and the time bank's prod_id are plain
// numbers. The subscription's level and device count appear only inside its option texts.
const char* const signedInReply = R"({
    "auth": "yes", "subscriber": "yes", "recently_registered": "no", "recent_order": "no",
    "has_credits": "yes", "account_limit_exceeded": "no", "banned": "no",
    "ip_addr": "203.0.113.7", "register_date": "2024-01-02", "last_order_date": "2024-03-04",
    "credits": "12.5",
    "subscriptions": [ { "name": "Pro plan", "prod_id": "1234", "var_id": 7,
                         "options": [ "Subscription Level: Pro", "Number Of Devices: 3" ] } ],
    "time_bank": [ { "prod_id": 11, "time": "3600" } ]
})";

int ActionRecorder::count (const juce::String& text) const
{
    int n = 0;

    for (const auto& message : messages)
        if (message == text)
            ++n;

    return n;
}

// The flag is shared with the posted handler, so a handler that runs after the time-out still
// writes to live memory. False means the time ran out.
bool drain (Session& session, int timeoutMs)
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    session.post ([done] { *done = true; });
    return pumpUntil ([done] { return done->load(); }, timeoutMs);
}

bool dispatch (Session& session, std::shared_ptr<msg_base> message)
{
    // Starts at -1 for not yet run, then becomes 1 when the message was accepted or 0 when
    // handling it threw. A time-out leaves -1, which fails the test and returns false.
    auto accepted = std::make_shared<std::atomic<int>> (-1);

    session.post ([&session, message, accepted]
    {
        try
        {
            session.handleMessage (message);
            *accepted = 1;
        }
        catch (const std::exception&)
        {
            *accepted = 0;
        }
    });

    EXPECT_TRUE (pumpUntil ([accepted] { return accepted->load() >= 0; }));
    return accepted->load() == 1;
}

// The instance ID travels as the device's short name.
equip_info device (int id, const std::string& instanceId, const std::string& model, const std::string& longName,
                   int numMeters, int channels)
{
    equip_info info;
    info.set_equip_id (id);
    info.set_short_name (instanceId);
    info.set_model (model);
    info.set_long_name (longName);
    info.set_num_meters (numMeters);
    info.set_channels (channels);
    info.set_enabled (true);
    return info;
}

chain_info chain (int id, const std::vector<std::pair<int, int>>& rows)
{
    chain_info info;
    info.set_chain_id (id);
    info.set_name ("Chain " + std::to_string (id));

    for (auto [left, right] : rows)
    {
        auto& row = *info.add_rows();
        row.set_left (left);
        row.set_right (right);
    }

    return info;
}

//==============================================================================
void RoadTest::SetUp()
{
    // A test that wants other addresses must replace this file before it calls makeProcessor.
    juce::XmlElement deployment ("deployment");
    auto* service = deployment.createNewChildElement ("webService");
    service->setAttribute ("baseAddress", web.getBaseAddress());
    service->setAttribute ("credential", webCredential);

    auto* servers = deployment.createNewChildElement ("studioServers");
    servers->setAttribute ("address", "127.0.0.1");
    servers->setAttribute ("relayAddress", "127.0.0.1");
    servers->setAttribute ("firstPartnerRack", "Partner One");
    servers->setAttribute ("secondPartnerRack", "Partner Two");

    const auto file = folders.commonProductFolder().getChildFile ("deployment.xml");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (deployment.writeTo (file));

    web.setReply ("wp-json/qrv/v1/user", { 200, signedInReply });
    ASSERT_TRUE (studio.start());
}

void RoadTest::TearDown()
{
    // A test may have released the processor and the log itself, so both are checked here.
    if (processor != nullptr)
        session().removeActionListener (&actions);

    // The processor's threads end before the process's logger changes hands again; the logger
    // the capture replaced was the processor's own, released with it.
    processor.reset();

    if (log != nullptr)
        log->forgetReplacedLogger();

    log.reset();
    studio.stop();
}

void RoadTest::makeProcessor()
{
    processor = std::make_unique<MainProcessor>();

    // The capture replaces the session's logger: only once the start-up server-list job is over,
    // so no "Pool" thread is logging while the process-wide logger changes.
    ASSERT_TRUE (pumpUntil ([this] { return session().getNumWebJobs() == 0; }));
    log = std::make_unique<LogCapture>();

    auto& s = settings();
    s.setValue ("email", email);
    s.setValue ("password", password);
    s.setValue ("setServerAddr", "yes");
    s.setValue ("serverAddr", "127.0.0.1");
    s.setValue ("serverPort", studio.getPort());

    session().addActionListener (&actions);
}

bool RoadTest::connect()
{
    // Compared with the count before, so a second connect in one test waits for its own connection
    // and not the first one's.
    const auto before = actions.count ("server connected");
    session().signIn();
    return pumpUntil ([&] { return actions.count ("server connected") > before; }, 10000);
}

bool RoadTest::waitForDisconnected()
{
    // A "server disconnected" from earlier in the test counts too; a test that disconnects
    // repeatedly clears the recorder in between.
    return pumpUntil ([&] { return actions.count ("server disconnected") > 0 && session().getLinkState() == 0; });
}
// The empty slot that ends the rack is included as a row.
std::vector<std::pair<int, int>> RoadTest::rackRows()
{
    std::vector<std::pair<int, int>> rows;

    for (const auto& slot : rack())
        rows.emplace_back ((int) slot.getProperty ("left"), (int) slot.getProperty ("right"));

    return rows;
}

// One pair gives two children, the slot and the empty one. Existing slots are removed first, so an
// empty list leaves the rack bare.
void RoadTest::buildRack (const std::vector<std::pair<int, int>>& slots)
{
    auto tree = processor->getParameterState().state.getOrCreateChildWithName ("rack", nullptr);
    tree.removeAllChildren (nullptr);

    for (auto [left, right] : slots)
        tree.appendChild (session().createSlot (left, right), nullptr);

    if (! slots.empty())
        tree.appendChild (session().createSlot (equips::noDevice, equips::noDevice), nullptr);
}
} // namespace tessivox::test
