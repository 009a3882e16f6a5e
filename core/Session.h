#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Common/ClientAudioIntf.pb.h"
#include "core/AccountData.h"
#include "core/Chain.h"
#include "core/DelayLine.h"
#include "core/DeploymentSettings.h"
#include "core/Equip.h"
#include "core/JobPool.h"
#include "core/LinkLevels.h"
#include "core/Ping.h"
#include "core/PresetStore.h"
#include "core/RackMirror.h"
#include "core/RateTracker.h"
#include "core/ReservationCost.h"
#include "core/Sender.h"
#include "core/TimestampLogger.h"
#include "core/UserSettings.h"
#include "core/WatchdogTimer.h"
#include "core/audio/AudioCommandQueue.h"
#include "core/audio/ClientToServer.h"
#include "core/audio/ReceiveChannelList.h"
#include "core/link/StudioLink.h"
#include "core/web/HttpClient.h"
#include "filestore/CFSDir.h"
#include "parameters/AudioParameter.h"

class MainProcessor;

// The client session of one processor: the link to the studio server, the owner of every
// service of the core, and the one place where the link's, the timers' and the file store's
// callbacks become work. All of that work runs, one handler at a time in posting order, on the
// "Session" thread.
//
// The code is split by concern: Session.cpp (the core: construction, the thread, timers, file-store
// actions), SessionWeb.cpp (the web service's jobs), SessionConnection.cpp (the link's life and the
// server's answer to the connection request), SessionDispatch.cpp (received messages),
// SessionMessages.cpp (outgoing messages, ping replies, state reports), SessionRack.cpp (the rack's
// slots, configuration and idle timers), SessionAccount.cpp (account rules, costs, reservations),
// SessionAudio.cpp (the audio path and its reset), SessionLatency.cpp (play head, queue balance,
// watchdog, delay and format settings).
class Session : public StudioLink,
                public juce::ActionBroadcaster,
                public juce::ActionListener,
                public WatchdogTimer,
                public juce::MultiTimer,
                private juce::Thread,
                public AudioParameter
{
public:
    enum TimerId
    {
        queueTimer = 0,       // 33 ms while granted
        resetHoldTimer = 1,   // 1000 ms one-shot after every reset
        playStopTimer = 2,    // twice the delay, one-shot after playback stops
        pingTimer = 3,        // 10000 ms while granted
        freeDeviceTimer = 4,  // 900000 ms, releases free devices
        userIdleTimer = 5,    // the user's idle time-out
        grantTimer = 6        // grantTimeoutMs, one-shot from CONN_REQ to the server's answer
    };

    enum BufferState
    {
        CLIENT_BUFFERING = 0,
        SERVER_BUFFERING = 1,
        STREAMING = 2
    };

    enum LinkState
    {
        notConnected = 0,
        linkMade = 1,
        granted = 2
    };

    static constexpr int webTimeoutMs = 10000;
    static constexpr int connectTimeoutMs = 6000;   // per resolved address
    static constexpr int queueTimerMs = 33;
    static constexpr int pingTimerMs = 10000;
    static constexpr int maxLinkSlots = 10;         // slot numbers of AUDIO_LINK_IND

    static constexpr int grantTimeoutMs = 10000;    // for the server's answer to CONN_REQ

    // Timers 0 to 5 are the multi-timer's; the watchdog is the high-resolution timer.
    using juce::MultiTimer::startTimer;
    using juce::MultiTimer::stopTimer;
    using juce::MultiTimer::isTimerRunning;
    using juce::MultiTimer::getTimerInterval;

    Session (MainProcessor& processor, juce::AudioProcessorValueTreeState& state);

    // Stops everything that runs for the session before any member goes: the timers, the web
    // jobs and a connect in progress (each gives up at once), the "Session" thread (joined
    // without a time limit: nothing it runs waits on the network), the link and its sender.
    ~Session() override;

    //==============================================================================
    // The host's format.

    // Records rate, block size and block period and copies them into the file store. [host thread]
    void setRateAndBlock (double rate, int blockSize);

    // Tells the server of a change in the channel counts while connected, then records the
    // counts (the standalone program always takes two inputs). [host or message thread]
    void setNumChannels (int inputs, int outputs);

    // Rebuilds the audio path for the current format and delay, and reports the latency; true
    // also drops the audio still queued for the server. Takes the receive lock, then the audio
    // lock. [host, message or Session thread]
    void reset (bool clearQueuedAudio);

    // One host block, processed in place. Never waits for a lock: a block that meets a reset
    // in progress is silent, and the next block catches up. [audio thread]
    void processBlock (juce::AudioBuffer<float>& buffer, bool bypass);

    // Store the transmit format choice ("format") or the delay choice ("delaySize") and post a
    // reset where the link needs one; the stored value again does nothing. [message thread]
    void setFormat (int format);
    void setDelaySize (int delaySize);

    double getSampleRate() const noexcept { return sampleRate.load(); }
    int getBlockSize() const noexcept { return blockSize.load(); }
    float getBlockPeriodMs() const noexcept { return pPeriodMs.load(); }
    int getNumInputs() const noexcept { return numInput.load(); }
    int getNumOutputs() const noexcept { return numOutput.load(); }
    int getDelaySamples() const noexcept { return delaySamples.load(); }
    double getDelayMs() const noexcept { return delayMs.load(); }
    bool isHostPlaying() const noexcept { return hostPlaying.load(); }

    // The transmit format in use. [any thread]
    UserSettings::TransmitFormat getTransmitFormat() const noexcept;

    //==============================================================================
    // The link. isConnected() is the link's own: true while a link is open.

    int getLinkState() const noexcept { return linkState.load(); }
    int getBufferState() const noexcept { return bufferState.load(); }
    juce::String getServerName() const;
    juce::int64 getServerResetTime() const noexcept { return serverResetTime.load(); }
    float getCredits() const noexcept { return credits.load(); }
    float getCreditsPerHour() const noexcept { return creditsPerHour.load(); }
    int getConnDelayTermMs() const noexcept { return connDelayTermMs.load(); }
    int getFilteredRtdMs() const noexcept { return filteredRtdMs.load(); }
    bool isCodecConfirmed() const noexcept { return codecConfirmed.load(); }
    bool isServerUnderflow() const noexcept { return serverUnderflow.load(); }

    //==============================================================================
    // The audio path as the pages see it. [any thread]

    bool isClientUnderflow() const noexcept { return clientUnderflow.load(); }
    bool isPaused() const noexcept { return paused.load(); }
    int getSamplesBuffered() const noexcept { return samplesBuffered.load(); }
    int getSamplesToBuffer() const noexcept { return samplesToBuffer.load(); }
    float getPlayPositionMs() const noexcept { return playPositionMs.load(); }
    juce::int64 getHostPositionSamples() const noexcept { return lastPlayHeadSample.load(); }   // the last block's

    // The connection page's buffer figures: the server's queue time of its last QUEUE_SIZE, and
    // the time buffered in the first receive channel (0 without one).
    double getServerQueueTimeMs() const noexcept { return cts.serverQueueHistory.getLast(); }
    double getReceiveBufferedMs() const { return getFirstChannelBufferedMs(); }
    juce::int64 getStallMs() const noexcept { return stallMs.load(); }
    int getQueueSampleCount() const noexcept { return queueSamples.load(); }   // since the last reflow or stop
    LinkLevels getLinkLevels (int slot) const noexcept { return markers.linkLevels.get (slot); }
    const LinkLevelMap& getLinkLevelMap() const noexcept { return markers.linkLevels; }

    // The looped-back samples that client buffering collects before the input goes to the server.
    int getBufferTargetSamples();

    // The same from its inputs: whole blocks, at least one, leaving a block before `toBuffer`.
    static int getBufferTargetFor (int delaySamples, int toBuffer, int blockSize, double sampleRate, bool serverFiles,
                                   int connDelayTermMs, bool hasPing, int averageRtdMs, int connDelayMs) noexcept;

    // The standalone program's own transport. [message thread]
    void setStandalonePlaying (bool playing) noexcept { standalonePlaying = playing; }
    bool isStandalonePlaying() const noexcept { return standalonePlaying.load(); }

    // Whether the host rebuilds its audio at playback start (Cakewalk, WaveLab), so the send side
    // restarts with it; found from the host at construction. [before the first block]
    void setHostRestartsOnPlayback (bool restarts) noexcept { restartsOnPlayback = restarts; }

    // Whether the host hears of a new latency only after the next audio block rather than from
    // the reset itself (the Cubase family); found from the host at construction. [before the
    // first block]
    void setReportsLatencyAfterBlock (bool afterBlock) noexcept { isCubaseHost = afterBlock; }

    // The last splash screen the server sent. [any thread]
    ClientAudio::msg_splash_screen getSplashScreen() const;

    // The link's sender and the ping record of a granted link; empty when there is none. [any thread]
    std::shared_ptr<Sender> getSender() const;
    std::shared_ptr<Ping> getPing() const;

    //==============================================================================
    // Device records (copies taken under the device-map lock; they share the records). [any thread]

    EquipMap getEquipMap() const;
    EquipList getEquipList() const;
    ChainMap getChainMap() const;

    // Empty for an id below 0, for 200 (no device) and for an id the map does not hold.
    EquipPtr getEquip (int equipId) const;

    //==============================================================================
    // The event queue.

    // Queues a handler for the "Session" thread; it runs after every audio command pushed before
    // it. Not for the audio thread, which hands its work over as audio commands. [any thread]
    void post (std::function<void()> handler);

    // Timer and file-store events. [Session thread]
    void handleTimer (int timerId);
    void handleAction (const juce::String& text);

    // Every received message, by its type; throws std::runtime_error "unknown message id: N"
    // for a type the client does not accept. [Session thread]
    void handleMessage (std::shared_ptr<const ClientAudio::msg_base> message);

    // Opens, re-opens or closes the log file from the settings (the file Folders::logFileFor
    // gives for "logFileName"). [message thread or constructor]
    void updateLogFile();

    //==============================================================================
    // Web service jobs on "Pool".

    void signIn();                                  // queues runSignIn [any thread]
    void createAccount (const juce::String& email); // queues runCreateAccount [any thread]
    void queueServerListJob();                      // queues runFetchServerList [any thread]

    // Queues the one background lookup of the stored password's mask for this session, the
    // first time an editor asks; later calls do nothing. A host that only builds the processor
    // (a plug-in scan) never reaches the keyring this way. [message thread]
    void lookUpPasswordOnce();
    int getNumWebJobs() const { return pool.getNumJobs(); } // queued or running on "Pool" [any thread]
    int getNumPoolThreads() const noexcept { return pool.getNumThreads(); }

    void runSignIn();                                     // [Pool thread]
    void runCreateAccount (const juce::String& email);    // [Pool thread]
    void runFetchServerList();                            // [Pool thread]

    //==============================================================================
    // Outgoing messages. Each builds a new envelope; send() queues it on the link's sender.

    // Queues the envelope; dropped without a sender or while an offline job processes. On the
    // "Session" thread a full queue throws (the thread closes the link); on any other thread it
    // is logged and the link is closed from the "Session" thread. [any thread]
    void send (std::shared_ptr<ClientAudio::msg_base> message);

    // The senders that need a granted link do nothing below it. [any thread]
    void sendConnReq();
    void sendModifyQueueSize (int channel, double deltaMs);
    void sendQueueSize();
    void sendSetCodec();
    void sendAudioCmd (int command, double value);
    void sendClientInfo();
    void sendPlaybackStatus (bool playing);
    void sendErrorMessage (const juce::String& text);

    // State reports sent to the server as ERROR_MESSAGE lines. [Session or audio thread]
    void logChannelState();
    void logModifyState();

    // Switches the connection delay between the stored setting and 0. [message thread]
    void setUseConnDelay (bool useConnDelay);

    //==============================================================================
    // The rack (SessionRack.cpp). The rack is the child "rack" of the parameter-state tree: only
    // the message thread edits it; other threads read the rack's mirror. The senders do nothing
    // below a granted link (sendConfig still logs).

    // A new slot node for the devices, not inserted anywhere. [any thread]
    juce::ValueTree createSlot (int left, int right) const;

    // Sets "bypass" on every slot but the terminator and sends each slot's link. Called elsewhere
    // than on the message thread, it runs there later. [message thread]
    void setRackBypass (bool bypass);

    void sendAudioLink (int slot);                                        // SET_AUDIO_LINK [any thread]
    void sendConfig();                                                    // CONFIGURE [any thread]
    void sendSetControl (int equipId, int control, double value);         // SET_CONTROL [any thread]
    void sendMidi (int equipId, const void* data, unsigned int numBytes); // MIDI_CMD [any thread]

    // User activity: restarts timer 4 and, while "enableIdleTimeout" is "yes", timer 5. Nothing
    // while an offline process runs. [any thread]
    void restartIdleTimers();

    // Timers 4 and 5: post the removal of idle devices to the message thread, which then
    // broadcasts "received config" and sends the configuration when the rack changed. [Session thread]
    void removeFreeDevices();
    void handleIdleTimeout();

    // Channels of the first slot's devices when they are 3 or more, else the processor's input
    // count. [any thread]
    int getFirstSlotChannelCount() const;

    // The slot meter's values; all zero for a slot outside 0..9. [any thread but the audio thread:
    // it reads the file store's process queue under its lock]
    LinkLevels getAudioLinkLevels (int slot);

    // Stores a slot's levels as a link marker delivers them; a slot outside 0..9 is ignored.
    // [audio thread, or any thread]
    void storeLinkLevels (int slot, const LinkLevels& levels) noexcept { markers.linkLevels.set (slot, levels); }

    // The rack as any thread may read it. [any thread]
    const RackMirror& getRackMirror() const noexcept { return rackMirror; }

    // The wall clock of the idle deadlines and the account rules, in ms since 1970; a test may
    // replace it (an empty function restores the system's). [any thread]
    using WallClock = std::function<juce::int64()>;
    void setWallClock (WallClock clock);
    juce::int64 getWallClockMs() const;

    // When timer 4 and timer 5 fire, in wall-clock ms (read with isTimerRunning). [any thread]
    juce::int64 getFreeDeviceDeadlineMs() const noexcept { return freeDeviceDeadlineMs.load(); }
    juce::int64 getIdleDeadlineMs() const noexcept { return idleDeadlineMs.load(); }

    //==============================================================================
    // Account rules (SessionAccount.cpp): what the pages show before anything is committed.
    // They read the account data, the device records and the rack. [message thread]

    float getChainCost (const EquipList& devices) const;   // credits per hour after the allowances
    float getRackCost (const EquipList& devices) const;    // the same, with the live rack's devices

    // The rows of a booking of the devices; start and end in seconds since 1970.
    std::vector<ReservationCost> getReservationCosts (const EquipList& devices, juce::int64 start, juce::int64 end) const;

    void sendCalendarInfo (const juce::String& email, const juce::String& timeZone,
                           const std::vector<ReservationCost>& rows);   // CALENDAR_INFO [any thread]
    void sendReservationCancel (int reservationId, int scheduleId, juce::int64 start, juce::int64 end,
                                const juce::String& email);            // RESERVATION_CANCEL [any thread]

    // The warning shown while a device is about to leave the rack or the credits run out; empty
    // when there is none.
    juce::String getRemovalCountdownText() const;

    //==============================================================================
    // What the pages read.

    UserSettings& getSettings() noexcept { return settings; }
    const DeploymentSettings& getDeployment() const noexcept { return deployment; }
    PresetStore& getPresets() noexcept { return presets; }
    CFSDir& getCFSDir() noexcept { return cfsDir; }
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameterState; }
    juce::ValueTree getServerRack() const { return serverRack; }   // [message thread]

    // True once for every configuration the server sent since the last call: "received config"
    // also follows the idle timers' own edits of the rack, which leave this false. [message thread]
    bool takeReceivedConfig() noexcept { return std::exchange (receivedConfigPending, false); }
    juce::XmlElement& getUiState() noexcept { return *uiState; }
    TimestampLogger& getLogger() noexcept { return *logger; }   // shared by every Session

    juce::String getStatusText() const;
    juce::String getErrorText() const;
    juce::String getAccountText() const;
    void setStatusText (const juce::String&);
    void setErrorText (const juce::String&);
    void setAccountText (const juce::String&);

    // A copy of the account data of the last sign-in. [any thread]
    AccountData getAccountData() const;

private:
    class PingHooks;

    //==============================================================================
    // The link's callbacks: each only posts. [connecting thread, link reader thread]
    void connectionMade() override;
    void connectionLost() override;
    void messageReceived (std::shared_ptr<ClientAudio::msg_base> message) override;

    void run() override;
    void timerCallback (int timerId) override;
    void actionListenerCallback (const juce::String& message) override;
    void hiResTimerCallback() override;

    bool isSessionThread() const noexcept;
    Ping::Listener& getPingListener() noexcept;

    //==============================================================================
    // The link's life. [Session thread]
    void handleConnectionMade (std::uint64_t number);
    void handleConnectionLost();
    void handleGrantTimeout (std::uint64_t number);
    void onConnRsp (const ClientAudio::msg_conn_rsp& response);
    void chooseTransmitFormat();
    juce::String getWrapperTypeName() const;

    //==============================================================================
    // Received messages. [Session thread]
    void onStatusRsp (const ClientAudio::msg_status_rsp&);
    void onConfigure (const ClientAudio::msg_configure&);
    void onSetCodec (const ClientAudio::msg_set_codec&);
    void onIndicator (const ClientAudio::msg_indicator&);
    void onAudio (const ClientAudio::msg_audio&);
    void onQueueSize (const ClientAudio::msg_queue_size&);
    void onAudioLinkInd (const ClientAudio::msg_audio_link_ind&);
    void onSplashScreen (const ClientAudio::msg_splash_screen&);
    void onSendState (const ClientAudio::msg_send_state&);
    void onServerReset (const ClientAudio::msg_server_reset&);
    void onPingRsp();

    //==============================================================================
    // The audio pipes as the handlers see them.
    int getNumSendChannels() const noexcept { return cts.getNumChannels(); }
    double getFirstChannelBufferedMs() const { return receiveChannels.getFirstChannelBufferedMs(); }

    // The host's and the server's rates.
    bool checkDawFasterThanRealTime();
    void refreshServerRate();
    float getDawRatePercent() const;
    float getServerRatePercent() const;

    //==============================================================================
    // The audio path (SessionAudio.cpp, SessionLatency.cpp).

    // Where the markers of the receive rings land. The device snapshot is replaced by reset()
    // under the audio lock and read by the audio thread under it.
    struct AudioMarkers : MarkerSink
    {
        void applyMeter (int deviceId, int index, double value) override;      // [audio thread]
        void applyLinkLevels (int slot, const LinkLevels& levels) override;  // [audio thread]

        std::vector<std::pair<int, EquipPtr>> devices;   // sorted by id
        LinkLevelMap linkLevels;
    };

    static constexpr int scratchBlockSize = 4096;

    // Carries out what the audio path handed over, in order. Never throws: a command that fails
    // is logged and closes the link, as a failing handler does. [Session thread]
    void runAudioCommands() noexcept;
    void runAudioCommand (const AudioCommand& command);

    void catchUp (int samples);                                                    // [audio thread]
    void runBlock (juce::AudioBuffer<float>&, bool bypass, bool hostBlock);        // [audio thread]
    void runConnectedBlock (juce::AudioBuffer<float>&, bool bypass, bool hostBlock); // [audio thread]
    void advanceBufferState (juce::AudioBuffer<float>&, bool sending, int n);      // [audio thread]
    bool playReceived (juce::AudioBuffer<float>&, int n);                          // [audio thread]
    void reflowAudio();                                                            // [audio thread]
    void updatePlayHead();                                                         // [audio thread]
    void handlePlaybackStart (juce::int64 position);                               // [audio thread]
    void handlePlaybackStop (bool pausing = false);  // [audio thread, or Session thread under the audio lock]
    void rebalanceQueues();                          // as handlePlaybackStop
    void hostRestart();                                                            // [audio thread]
    int getBufferTargetOnAudioThread() noexcept;                                   // [audio thread]
    void audioPauseJob();                                                          // [Session thread]
    void postFileStoreCommand (const filestore::HostCommand& command) noexcept;   // as rebalanceQueues
    void sendQueueFullJob();                                                       // [Session thread]
    void rebuildSendChannels();                                                    // [Session thread]
    bool isMuteRunning() const noexcept;
    bool updateDryMute (int numSamples) noexcept;                                 // [audio thread]
    void startMute() noexcept;
    void stopMute() noexcept;
    bool isResetHoldRunning() const noexcept;
    static bool detectHostRestartsOnPlayback();

    //==============================================================================
    // Web service. [Pool thread]
    web::Response postToWebService (const juce::String& path, const std::vector<web::FormField>& fields);
    juce::String describeNoReply (const web::Response&) const; // why a request brought no reply
    void signInAndConnect();
    void updateAccount (const std::function<void (AccountData&)>& change);

    void stopTimersForOfflineJob();

    //==============================================================================
    // Members in construction order: what others use is built before them.

    // First, so it goes last: every thread of the session has ended before the session lets go
    // of the process's logger.
    const std::shared_ptr<TimestampLogger> logger;

    const DeploymentSettings deployment;
    UserSettings settings;
    juce::AudioProcessorValueTreeState& parameterState;
    juce::ValueTree serverRack { "rack" };
    bool receivedConfigPending = false;   // [message thread]
    std::unique_ptr<juce::XmlElement> uiState;

    // Guards the texts, the account data, the splash screen and the server name; held only
    // for a copy.
    mutable juce::CriticalSection textLock;
    juce::String statusText { "Not Connected" }, errorText, accountText;
    AccountData account;
    ClientAudio::msg_splash_screen splashScreen;
    juce::String serverName;

    std::atomic<bool> clientUnderflow { false }, serverUnderflow { false };
    std::atomic<int> linkState { notConnected };
    std::atomic<int> bufferState { CLIENT_BUFFERING };

    // The "CTS" thread with the send channels, and the receive channels (under receiveLock
    // for received audio; their own lock guards each write into their rings).
    ClientToServer cts;
    ReceiveChannelList receiveChannels;
    std::vector<DelayLine> dryDelayLines;

    PresetStore presets;
    MainProcessor& processor;

    // The "Session" thread sleeps on sessionWake; post() and the audio commands wake it.
    WakeSignal sessionWake;
    AudioCommandQueue audioCommands { sessionWake };
    boost::asio::io_context eventQueue;
    std::shared_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> workGuard;

    // The link whose CONN_REQ the grant timer waits on. [Session thread]
    std::uint64_t grantLinkNumber = 0;

    // The sender of the link and the ping record of the granted link; each pointer is copied
    // or replaced under linkObjectsLock.
    mutable juce::SpinLock linkObjectsLock;
    std::shared_ptr<Sender> sender;
    std::shared_ptr<Ping> ping;
    std::unique_ptr<PingHooks> pingHooks;

    std::atomic<bool> paused { false }, codecConfirmed { false }, latencyPending { false };
    std::atomic<bool> hostPlaying { false };
    std::atomic<bool> passwordLookupQueued { false };
    std::atomic<bool> isCubaseHost;

    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<int> blockSize { 512 };
    std::atomic<float> pPeriodMs { 10.666667f };
    std::atomic<int> numInput { 2 }, numOutput { 2 };
    std::atomic<juce::int64> idleDeadlineMs;
    std::atomic<double> delayMs { 1200.0 };
    std::atomic<int> connDelayTermMs { 6 }, filteredRtdMs { 40 };
    std::atomic<bool> shuttingDown { false };
    std::atomic<int> delaySamples { 0 }, samplesBuffered { 0 }, samplesToBuffer { 0 };
    std::atomic<juce::uint32> firstAudioTimeMs { 0 };
    std::atomic<bool> firstAudioSeen { false };

    std::atomic<double> transmitSampleRate { 48000.0 };
    std::atomic<int> codecType { 0 }, codecBits { 24 }, codecBitRate { 512001 };

    std::atomic<juce::int64> playStartSample { 0 };
    std::atomic<float> credits { 0.0f }, creditsPerHour { 0.0f };
    std::atomic<juce::int64> serverResetTime { 0 };

    web::Cancellation webCancellation;
    JobPool pool;

    CFSDir cfsDir;

    // The device map, the chain map and the device list, under deviceMapLock. They change only
    // on the "Session" thread, which may read them without the lock.
    EquipMap equipMap;
    ChainMap chainMap;
    EquipList equipList;

    juce::CriticalSection audioLock, receiveLock, deviceMapLock;

    //==============================================================================
    // The audio path's own state. Plain fields are used under the audio lock only.
    AudioMarkers markers;
    std::unique_ptr<juce::AudioBuffer<float>> scratchBlock;   // silence for the catch-up
    Ping* audioPing = nullptr;          // the ping record while granted; valid under the audio lock
    bool wasPlaying = false;
    std::atomic<juce::int64> lastPlayHeadSample { 0 };   // written by the audio thread
    juce::uint32 goTimeMs = 0;
    std::atomic<int> missedSamples { 0 };
    std::atomic<bool> reflowPending { false }, queueFullPosted { false };

    // Each reflow has a number; the input goes to the server only once the "Session" thread has
    // queued that reflow's ARM, CLIENT_INFO and SET_CODEC.
    std::atomic<std::uint32_t> reflowNumber { 0 }, reflowMessagesQueuedFor { 0 };
    std::atomic<juce::uint32> resetCount { 0 };   // resets so far; a reflow's messages belong to one
    std::atomic<bool> standalonePlaying { false }, restartsOnPlayback { false };
    std::atomic<juce::int64> lastBlockTimeMs { 0 }, stallMs { 0 }, muteUntilMs { 0 }, resetHoldUntilMs { 0 };

    // The mute after a stop in wall-clock time against the audio the host delivered since: a host
    // that delivers far faster than real time renders offline, whether it says so or not.
    std::atomic<juce::int64> muteStartMs { 0 }, samplesSinceMuteStart { 0 };
    bool dryLinesHoldMutedInput = false;   // [audio thread] the mute fed the lines; silence them at its end
    std::atomic<float> playPositionMs { 0.0f };
    RateTracker dawRate, serverRate;

    std::atomic<float> receiveQueueMs { 0.0f }, serverQueueMs { 0.0f };
    std::atomic<int> queueSamples { 0 };

    // When an out-of-range audio channel, indicator and link slot was last logged.
    std::atomic<juce::uint32> rangeLogTimes[3] {};

    //==============================================================================
    // The rack's side (SessionRack.cpp, SessionAccount.cpp).

    // Runs the function on the message thread: now when called there, else later while the
    // session lives.
    void onMessageThread (std::function<void (Session&)> function);

    // [message thread] Removes the slots whose left device `leaves`, then a lone terminator;
    // broadcasts "received config" and sends the configuration when the rack changed.
    void removeRackSlots (const std::function<bool (const Equip&)>& leaves);

    // The devices of the rack's children (all, or all but the terminator), each id once or not.
    EquipList getRackDevices (bool withTerminator, bool eachOnce) const;

    std::atomic<juce::int64> freeDeviceDeadlineMs { 0 };
    mutable juce::SpinLock clockLock;
    WallClock wallClock;   // under clockLock
    RackMirror rackMirror { parameterState.state };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Session)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Session)
};
