// The link's life: made, answered by the server (granted or refused), lost; and the device
// records that a grant brings.

#include "core/Session.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"
#include "core/MainProcessor.h"

using namespace ClientAudio;

namespace
{
using tessivox::fromUtf8;
using tessivox::log;

// What the connection page shows for each reason the server gives for refusing the link.
struct Refusal
{
    // Compared with the whole text of the response's info field, case included, so a server reason
    // that differs by one character finds no entry.
    const char* reason;
    const char* statusText;
};

// Because the match is on the whole string, "blocked" does not catch "blocked, too many accounts",
// and the order of the entries does not matter.
const Refusal refusals[] = {
    { "invalid plugin version", "Plugin update required - see website download page" },
    { "invalid channel count", "Invalid number of audio channels" },
    { "banned", "Account blocked, temporary or banned email address" },
    { "blocked, too many accounts", "Account blocked, maximum number of accounts exceeded" },
    { "blocked, too many computers", "Account blocked, computer limit exceeded" },
    { "blocked", "Account blocked" },
};

// Indexed by the number of JUCE's wrapperType, so the order must follow that enumeration. Entry 0
// doubles as the fallback for a value outside the table.
const char* const wrapperTypeNames[] = {
    "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2"
};

// The transmit format that suits a partner rack at a host rate; 0 for a rate it has none for.
int partnerFormatFor (double rate)
{
    // The rates are compared exactly: 48000.0 gives 2, while 48000.5 or 32000.0 falls through to
    // 0, and chooseTransmitFormat then keeps the format already in the settings.
    if (rate == 44100.0) return 1;
    if (rate == 48000.0) return 2;
    if (rate == 88200.0) return 3;
    if (rate == 96000.0) return 4;
    return 0;
}
} // namespace

//==============================================================================
void Session::handleConnectionMade (std::uint64_t number)
{
    log ("connection made");

    // The link stays in this state until onConnRsp grants it or the link is lost;
    // handleGrantTimeout acts in no other state.
    linkState = linkMade;
    serverResetTime = 0;

    // The sender is started before it is published below, so getSender cannot hand out one whose
    // start is still to come.
    auto newSender = std::make_shared<Sender> (*this, number);
    newSender->start();

    std::shared_ptr<Sender> previous;

    {
        // The spin lock covers just the exchange of two pointers. Threads that wait for it spin,
        // so nothing slow may move into this block.
        const juce::SpinLock::ScopedLockType sl (linkObjectsLock);
        previous = std::exchange (sender, newSender);
    }

    previous.reset();   // its last reference stops its thread, outside the lock

    cfsDir.setSender (newSender);
    sendConnReq();

    // A server that takes the connection but never answers must not leave the link hanging.
    grantLinkNumber = number;
    // Stopped by onConnRsp, whether the answer is a grant or a refusal, and by
    // handleConnectionLost.
    startTimer (grantTimer, grantTimeoutMs);

    auto& cfs = cfsDir.getCFS();
    cfs.handleOfflineProcessEvent (offline_process_event::CONNECT);
    cfs.handleUploadFileEvent (msg_cfs_add_audio_from_file::CONNECT, 0);
    cfs.handleUploadPlaybackEvent (msg_cfs_add_audio_from_playback::CONNECT);
}

void Session::handleGrantTimeout (std::uint64_t number)
{
    // The timeout may arrive late: after the grant, after a newer link has taken over (its number
    // differs), or after the link has closed. In each case closing would hit the wrong link or
    // none.
    if (linkState.load() != linkMade || getLinkNumber() != number || ! isConnected())
        return;

    log ("conn rsp, no answer from the server within " + juce::String (grantTimeoutMs) + " ms, closing");
    setStatusText ("Audio server did not answer");
    disconnect();
}

juce::String Session::getWrapperTypeName() const
{
    const auto type = (int) processor.wrapperType;

    // A wrapper type newer than the table is reported as "Undefined" instead of reading past its
    // end.
    if (type < 0 || type >= (int) std::size (wrapperTypeNames))
        return wrapperTypeNames[0];

    return wrapperTypeNames[type];
}

void Session::sendConnReq()
{
    if (! isConnected())
        return;

    const auto email = settings.getValue ("email");

    log ("sending conn req, email " + email + ", num input: " + juce::String (numInput.load())
         + ", num output: " + juce::String (numOutput.load()));

    const auto data = getAccountData();
    const auto api = getWrapperTypeName();
    const auto host = juce::String (juce::PluginHostType().getHostDescription());

    // The password never travels here: the web service has already checked it.
    send (makeMessage<CONN_REQ> ([&] (msg_conn_req& request)
    {
        request.set_email (email.toStdString());
        request.set_num_inputs (numInput.load());
        request.set_num_outputs (numOutput.load());
        request.set_api (api.toStdString());
        request.set_host (host.toStdString());
        request.set_client_version (0x8010C);
        request.set_plugin_name ("Tessivox");
        request.set_plugin_revision (913);

        auto& user = *request.mutable_user_info();
        user.set_auth (data.auth);
        user.set_subscriber (data.subscriber);
        user.set_recently_registered (data.recentlyRegistered);
        user.set_recent_order (data.recentOrder);
        user.set_has_credits (data.hasCredits);
        user.set_banned (data.banned);
        user.set_mac_value (data.macAddress);
        user.set_device_id (data.deviceId.toStdString());
        user.set_ip_addr (data.ipAddr.toStdString());
        user.set_register_date (data.registerDate.toStdString());
        user.set_last_order_date (data.lastOrderDate.toStdString());
        user.set_credits ((double) data.credits);

        for (const auto& subscription : data.subscriptions)
        {
            auto& entry = *user.add_subscriptions();
            entry.set_name (subscription.name.toStdString());
            entry.set_prod_id (subscription.prodId);
            entry.set_var_id (subscription.varId);

            for (const auto& option : subscription.options)
                entry.add_options (option.toStdString());
        }

        for (const auto& bank : data.timeBanks)
        {
            auto& entry = *user.add_time_banks();
            entry.set_prod_id (bank.prodId);
            entry.set_time (bank.time);
        }
    }));
}

//==============================================================================
void Session::onConnRsp (const msg_conn_rsp& response)
{
    // Stopped before the answer is looked at, so that a refusal's status text is not replaced
    // later by "Audio server did not answer".
    stopTimer (grantTimer);

    log ("conn rsp, granted: " + juce::String (response.granted() ? 1 : 0)
         + ", num equip: " + juce::String (response.equip_size()));

    if (! response.granted())
    {
        const auto reason = response.info();

        // A reason that is not in the table leaves the status text as it was; the link is closed
        // either way.
        for (const auto& refusal : refusals)
            if (reason == refusal.reason)
            {
                setStatusText (refusal.statusText);
                break;
            }

        disconnect();
        return;
    }

    // This term feeds getBufferTargetFor when server files are the source. With 40 ms at 48000 Hz
    // it adds (2 * 40 + 220) * 48 = 14400 samples to half the delay, and the sum is then capped at
    // the delay.
    connDelayTermMs = settings.getIntValue ("connDelayMs");
    // The saved round trip may come from a session with a longer delay, so it is capped at half
    // the present one: 150 ms saved with a delay of 200 ms gives 100.
    filteredRtdMs = juce::jmin (settings.getIntValue ("rtdDelayMs"), (int) (delayMs.load() * 0.5));

    log ("conn rsp, restore rtdDelayMs: " + juce::String (filteredRtdMs.load())
         + " connDelayMs: " + juce::String (connDelayTermMs.load()));

    // Making the record sends the first request of the ping sequence.
    auto newPing = std::make_shared<Ping> (getSender(), getPingListener());
    // Seeded before the record is published, so whoever gets it from the session finds the
    // restored round trip in its history.
    newPing->seedRtdHistory (filteredRtdMs.load());

    // Declared outside the block so that the old record stays alive until both locks are released;
    // its destructor then does not run while the audio thread waits.
    std::shared_ptr<Ping> replaced;

    {
        // The audio thread lets go of a record that this one replaces; the next reset gives it the
        // new one. The record changes under the audio lock, where a reset reads it.
        const juce::ScopedLock audio (audioLock);
        audioPing = nullptr;

        const juce::SpinLock::ScopedLockType sl (linkObjectsLock);
        replaced = std::exchange (ping, newPing);
    }

    {
        // Held for the whole rebuild, so getEquipList and the other getters cannot copy a
        // half-filled list.
        const juce::ScopedLock sl (deviceMapLock);
        equipList.clear();

        for (const auto& info : response.equip())
        {
            const auto id = info.equip_id();

            // 200 names no device, and a negative id names nothing any message can reach.
            if (id < 0 || id == equips::noDevice)
            {
                log ("conn rsp, device id out of range: " + juce::String (id));
                continue;
            }

            // A device that isKnownDevice does not recognise by short name and model is marked as
            // needing an update.
            const bool needsUpdate = ! isKnownDevice (fromUtf8 (info.short_name()), fromUtf8 (info.model()));
            auto record = std::make_shared<Equip> (info, needsUpdate);

            equipMap[id] = record;
            equips::insertByDisplayName (equipList, record);
        }

        // The chains are built after the devices, because the constructor of Chain is given the
        // device map filled just above.
        for (const auto& info : response.chains())
            chainMap[info.chain_id()] = std::make_shared<Chain> (info, equipMap);
    }

    sendActionMessage ("server equip list updated");

    // Set once the device records are in place and before chooseTransmitFormat: setFormat posts
    // its reset only when the link is at least granted, so a format change made earlier would
    // bring no reset.
    linkState = granted;

    startTimer (queueTimer, queueTimerMs);
    startTimer (pingTimer, pingTimerMs);
    restartIdleTimers();

    {
        const juce::ScopedLock sl (textLock);
        serverName = fromUtf8 (response.server_name());
    }

    sendConfig();
    // Playback that began while the link was down sent nothing, since handlePlaybackStart returns
    // early in that state. The server therefore gets the present state here.
    sendPlaybackStatus (hostPlaying.load());

    juce::Thread::sleep (10);

    // Needs the server name stored above, as the partner test reads it back through getServerName.
    chooseTransmitFormat();
    presets.selectServer (getServerName());

    sendActionMessage ("server connected");
}

void Session::chooseTransmitFormat()
{
    const auto name = getServerName();
    const auto rate = sampleRate.load();
    // The test for an empty name keeps a server that gives no name from matching a partner rack
    // name that is itself empty.
    const bool partner = name.isNotEmpty()
                      && (name == deployment.firstPartnerRack || name == deployment.secondPartnerRack);

    // Other servers, and rates above 96000 Hz, keep the user's format and get just the reset that
    // a new link needs.
    if (! partner || rate > 96000.0)
    {
        reset (false);
        return;
    }

    const auto current = settings.getIntValue ("format");
    auto chosen = partnerFormatFor (rate);

    if (chosen == 0)
        chosen = current;

    // setFormat returns without a reset when the format is unchanged, so that case resets here. At
    // 48000 Hz the partner format is 2: with 2 in the settings reset is called directly, with 1
    // setFormat stores 2 and posts a reset.
    if (chosen == current)
        reset (false);
    else
        setFormat (chosen);
}

//==============================================================================
void Session::handleConnectionLost()
{
    log ("connection lost start");
    // The link can be lost before the server has answered.
    stopTimer (grantTimer);

    credits = 0.0f;
    creditsPerHour = 0.0f;

    {
        const juce::ScopedLock sl (textLock);
        splashScreen.clear_msg();

        linkState = notConnected;

        // Other texts stay, so a refusal such as "Account blocked" is still shown after the
        // disconnect that follows it.
        if (statusText == "Connected")
            statusText = "Not Connected";
    }

    cfsDir.connectionLost();

    stopMute();
    stopTimer (queueTimer);
    stopTimer (pingTimer);

    // Comes before the ping record is taken away, since a reset hands the current record to the
    // audio thread; the steps below then clear it.
    if (! shuttingDown)
        reset (true);

    cfsDir.setSender ({});
    cfsDir.getCFS().setDLModeActive (false);

    std::shared_ptr<Ping> releasedPing;

    {
        // The audio thread stays off the send channels while they are rebuilt without a sender.
        // The ping record leaves the session under the audio lock too, so a reset (which reads it
        // there) can never hand the audio thread a record that is about to go.
        const juce::ScopedLock audio (audioLock);
        // The audio lock is taken first and the link objects' lock inside it, as in onConnRsp. Any
        // new code that needs both must keep that order.
        audioPing = nullptr;

        {
            const juce::SpinLock::ScopedLockType links (linkObjectsLock);
            releasedPing = std::exchange (ping, {});
        }

        cts.configure (nullptr, numInput.load(), sampleRate.load(), transmitSampleRate.load(),
                       codecType.load(), codecBits.load(), codecBitRate.load(), delayMs.load());
    }

    sendActionMessage ("server disconnected");

    if (rackMirror.getNumChildren() > 0)
        juce::Thread::sleep (100);

    std::shared_ptr<Sender> releasedSender;

    {
        const juce::ScopedLock sl (deviceMapLock);
        // The display list is left alone until the next grant clears it: after a loss getEquipList
        // still returns the last devices, while getEquip finds none of them.
        equipMap.clear();
        chainMap.clear();

        {
            const juce::SpinLock::ScopedLockType links (linkObjectsLock);
            releasedSender = std::exchange (sender, {});
        }

        // Both are let go after the spin lock is released, since stopping the sender's thread can
        // take time. The ping record goes first because it was made with the sender.
        releasedPing.reset();
        releasedSender.reset();   // with its last reference gone it stops its thread
        log ("connection lost complete");
    }
}

//==============================================================================
EquipMap Session::getEquipMap() const
{
    // The caller gets a copy of the map. Its shared pointers keep the records alive even if the
    // link is lost while the caller still works with them.
    const juce::ScopedLock sl (deviceMapLock);
    return equipMap;
}

EquipList Session::getEquipList() const
{
    const juce::ScopedLock sl (deviceMapLock);
    return equipList;
}

ChainMap Session::getChainMap() const
{
    const juce::ScopedLock sl (deviceMapLock);
    return chainMap;
}

EquipPtr Session::getEquip (int equipId) const
{
    // The same ids that onConnRsp refuses to store, so they are answered without taking the lock.
    if (equipId < 0 || equipId == equips::noDevice)
        return {};

    const juce::ScopedLock sl (deviceMapLock);
    return equips::find (equipMap, equipId);
}
