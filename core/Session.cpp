#include "core/Session.h"

#include "core/Folders.h"
#include "core/LogLine.h"
#include "core/MainProcessor.h"

#include <boost/asio/post.hpp>

#include <cmath>
#include <utility>

namespace
{
using tessivox::log;

constexpr juce::int64 oneDayMs = 86400000;
} // namespace

//==============================================================================
// What the ping sequence asks of the session. [Session thread]
class Session::PingHooks : public Ping::Listener
{
public:
    explicit PingHooks (Session& owner) : session (owner) {}

    int getConnDelayTermMs() override { return session.connDelayTermMs.load(); }

    void resetForConnDelay() override { session.reset (true); }

    void setConnDelayTermMs (int milliseconds) override
    {
        session.connDelayTermMs = milliseconds;
        session.settings.setValue ("connDelayMs", milliseconds);
    }

private:
    Session& session;
};

Session::Session (MainProcessor& owner, juce::AudioProcessorValueTreeState& state)
    : juce::Thread ("Session"),
      AudioParameter (state),
      logger (TimestampLogger::getShared()),
      deployment (DeploymentSettings::load()),
      settings (deployment),
      parameterState (state),
      presets(),
      processor (owner),
      workGuard (std::make_shared<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> (
          eventQueue.get_executor())),
      isCubaseHost (juce::PluginHostType().isCubase()),
      idleDeadlineMs (juce::Time::currentTimeMillis() + oneDayMs),
      pool ("Pool", juce::SystemStats::getNumCpus())
{
    pingHooks = std::make_unique<PingHooks> (*this);

    {
        const juce::ScopedLock audio (audioLock);
        cts.configure (nullptr, 0, 48000.0, 48000.0, 0, 24, 512001);
    }

    // A send channel that fails (a coder error, the sender's queue full) ends the link.
    cts.setFailureHandler ([this] (const juce::String& error)
    {
        post ([this, error]
        {
            log ("cts failure: " + error);
            disconnect();
        });
    });

    restartsOnPlayback = detectHostRestartsOnPlayback();
    cts.startThread();

    // The weak reference's shared part is made here, before any other thread can ask for it.
    (void) juce::WeakReference<Session> (this);

    // The process's logger is already installed (the first Session made it); this one's
    // settings say where its lines go.
    updateLogFile();

    startThread (juce::Thread::Priority::high);

    delayMs = settings.getDelayMs();

    const auto format = settings.getFormat();
    transmitSampleRate = format.sampleRate;
    codecType = format.codecType;
    codecBits = format.bitsPerSample;
    codecBitRate = format.bitRate;

    cfsDir.setSender ({});
    cfsDir.setServerPlaybackSync (settings.getValue ("syncPlaybackToDaw") == "yes");

    cfsDir.addActionListener (this);
    cfsDir.getCFS().addActionListener (this);
    addActionListener (&cfsDir);

    uiState = std::make_unique<juce::XmlElement> ("top");
    uiState->createNewChildElement ("RackA");
    uiState->createNewChildElement ("RackB");
    uiState->createNewChildElement ("schedule");

    queueServerListJob();

    log ("session created");
}

void Session::lookUpPasswordOnce()
{
    // The keyring may take seconds: the page only ever reads what this lookup leaves behind.
    if (! passwordLookupQueued.exchange (true))
        pool.addJob ([this] { settings.lookUpPassword(); });
}

Session::~Session()
{
    log ("~session started");
    shuttingDown = true;
    masterReference.clear();

    for (int id = queueTimer; id <= grantTimer; ++id)
        stopTimer (id);

    // The watchdog's callback restarts it: it must not start again once stopping has begun.
    stopForGood();

    {
        const juce::ScopedLock audio (audioLock);
        audioPing = nullptr;
    }

    // The web jobs, a keyring call and a connect in progress give up at once; the pool's threads
    // end together.
    webCancellation.cancel();
    settings.abandonPasswordCalls();
    abandonConnects();
    pool.removeAllJobs();

    // Nothing the "Session" thread runs waits on the network, so it ends promptly.
    signalThreadShouldExit();
    workGuard.reset();
    eventQueue.stop();
    sessionWake.signal();
    waitForThreadToExit (-1);

    // The loss this reports is posted to a queue that no longer runs.
    disconnect();

    // The sender's thread ends here, while its log lines still have a logger to go to.
    cfsDir.setSender ({});
    std::shared_ptr<Ping> lastPing;
    std::shared_ptr<Sender> lastSender;

    {
        const juce::SpinLock::ScopedLockType sl (linkObjectsLock);
        lastPing = std::exchange (ping, {});
        lastSender = std::exchange (sender, {});
    }

    lastPing.reset();
    lastSender.reset();

    log ("session deleted");

    cfsDir.removeActionListener (this);
    cfsDir.getCFS().removeActionListener (this);
    removeActionListener (&cfsDir);

    // The logger stays installed for the other Sessions; the last one to go uninstalls it.
}

//==============================================================================
void Session::setRateAndBlock (double rate, int samplesPerBlock)
{
    blockSize = samplesPerBlock;
    sampleRate = rate;
    pPeriodMs = std::ceil ((float) (samplesPerBlock * 1000.0) / (float) rate);
    cfsDir.setHostFormat (rate, numInput.load(), numOutput.load());
}

void Session::setNumChannels (int inputs, int outputs)
{
    const auto hostDescription = juce::String (juce::PluginHostType().getHostDescription());

    if (isConnected() && (inputs != numInput.load() || outputs != numOutput.load())
        && ! hostDescription.contains ("Unknown"))
    {
        sendErrorMessage ("ERROR, channel mismatch - new in: " + juce::String (inputs)
                          + " old in: " + juce::String (numInput.load())
                          + " new out: " + juce::String (outputs)
                          + " old out: " + juce::String (numOutput.load()));
        sendErrorMessage ("ERROR, DAW: " + hostDescription);
    }

    if (juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone)
        inputs = 2;

    numInput = inputs;
    numOutput = outputs;
    cfsDir.setHostFormat (sampleRate.load(), inputs, outputs);
}

UserSettings::TransmitFormat Session::getTransmitFormat() const noexcept
{
    return { transmitSampleRate.load(), codecType.load(), codecBits.load(), codecBitRate.load() };
}

//==============================================================================
void Session::post (std::function<void()> handler)
{
    // What the audio path handed over before this handler was posted runs first.
    auto job = [this, handler = std::move (handler)]
    {
        runAudioCommands();
        handler();
    };

    // Asio's overload selection spells a null pointer as 0.
   #pragma GCC diagnostic push
   #pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
    boost::asio::post (eventQueue, std::move (job));
   #pragma GCC diagnostic pop

    sessionWake.signal();
}

Ping::Listener& Session::getPingListener() noexcept
{
    return *pingHooks;
}

bool Session::isSessionThread() const noexcept
{
    return juce::Thread::getCurrentThreadId() == getThreadId();
}

void Session::connectionMade()
{
    // Read here, on the connecting thread: it names the link being made.
    const auto number = getLinkNumber();
    post ([this, number] { handleConnectionMade (number); });
}

void Session::connectionLost()
{
    post ([this] { handleConnectionLost(); });
}

void Session::messageReceived (std::shared_ptr<ClientAudio::msg_base> message)
{
    post ([this, message = std::shared_ptr<const ClientAudio::msg_base> (std::move (message))]
          { handleMessage (message); });
}

void Session::run()
{
    setPriority (juce::Thread::Priority::high);

    for (;;)
    {
        if (threadShouldExit())
        {
            log ("thread complete");
            return;
        }

        try
        {
            // The audio commands first, then one handler; with nothing to do, sleep until post()
            // or the audio path wakes the thread.
            runAudioCommands();

            if (eventQueue.poll_one() == 0)
            {
                // A stopped queue runs nothing: restart it (its handlers stay queued) and look again.
                if (eventQueue.stopped())
                {
                    if (! threadShouldExit())
                        eventQueue.restart();

                    continue;
                }

                if (audioCommands.isEmpty())
                    sessionWake.wait();
            }
        }
        catch (const std::exception& e)
        {
            log ("session - exception: " + juce::String (e.what()));
            disconnect();
            eventQueue.stop();
            eventQueue.restart();
        }
    }
}

void Session::timerCallback (int timerId)
{
    post ([this, timerId] { handleTimer (timerId); });
}

void Session::actionListenerCallback (const juce::String& message)
{
    post ([this, message] { handleAction (message); });
}

void Session::handleTimer (int timerId)
{
    switch (timerId)
    {
        case queueTimer:
            sendQueueSize();

            if (hostPlaying)
            {
                if (bufferState == STREAMING && ! cfsDir.getCFS().isOfflineJobActive())
                {
                    receiveQueueMs = (float) getFirstChannelBufferedMs();
                    serverQueueMs = (float) cts.serverQueueHistory.getLast();
                    ++queueSamples;
                }

                restartIdleTimers();
            }
            break;

        case pingTimer:
            if (isConnected())
                if (auto current = getPing())
                    current->sendPing();
            break;

        case resetHoldTimer:
        case playStopTimer:
            stopTimer (timerId);
            break;

        case freeDeviceTimer:
            removeFreeDevices();
            break;

        case userIdleTimer:
            handleIdleTimeout();
            break;

        case grantTimer:
            stopTimer (grantTimer);
            handleGrantTimeout (grantLinkNumber);
            break;

        default:
            break;
    }
}

void Session::handleAction (const juce::String& text)
{
    // A file-store job that failed ends the offline work, and the pages hear of it in their own words.
    static constexpr std::pair<const char*, const char*> failures[] {
        { "load failed - count", "file load fail" },
        { "load failed - missing", "file load fail - missing" },
        { "load failed - server", "file load fail - server" },
        { "load failed - format", "file load fail - format" },
        { filestore::loadFailedChangedText, "file load fail - changed" },
        { "cancel arm capture - count", "invalid channel count" },
        { "capture dropped samples", "capture samples dropped" },
    };

    for (const auto& [heard, told] : failures)
    {
        if (text == heard)
        {
            restartIdleTimers();
            sendActionMessage (told);
            return;
        }
    }

    if (text == "capture start" || text == "load start" || text == "processing start")
    {
        stopTimersForOfflineJob();
    }
    else if (text == "processing stop" || text == "upload stop")
    {
        restartIdleTimers();
        reset (true);
    }
    else if (text == "capture stop")
    {
        restartIdleTimers();
    }
    else if (text == "local file location unwritable - download"
             || text == "local file location unwritable - process")
    {
        sendActionMessage ("local file location unwritable");
    }
    else if (text == "local file write failed - download" || text == "local file write failed - process")
    {
        sendActionMessage ("local file write failed");
    }
    else if (text == "download failed - server")
    {
        sendActionMessage ("download failed");
    }
}

void Session::stopTimersForOfflineJob()
{
    stopTimer (freeDeviceTimer);
    stopTimer (userIdleTimer);
}

void Session::updateLogFile()
{
    // Only a full path names a log file: a relative one would land wherever the host was started.
    const auto file = Folders::logFileFor (settings.getValue ("logFileName"));

    if (settings.getValue ("logToFile") == "yes" && file != juce::File())
        logger->openFile (file);
    else
        logger->closeFile();
}

//==============================================================================
juce::String Session::getStatusText() const
{
    const juce::ScopedLock sl (textLock);
    return statusText;
}

juce::String Session::getErrorText() const
{
    const juce::ScopedLock sl (textLock);
    return errorText;
}

void Session::setStatusText (const juce::String& text)
{
    const juce::ScopedLock sl (textLock);
    statusText = text;
}

void Session::setErrorText (const juce::String& text)
{
    const juce::ScopedLock sl (textLock);
    errorText = text;
}

juce::String Session::getAccountText() const
{
    const juce::ScopedLock sl (textLock);
    return accountText;
}

void Session::setAccountText (const juce::String& text)
{
    const juce::ScopedLock sl (textLock);
    accountText = text;
}

AccountData Session::getAccountData() const
{
    const juce::ScopedLock sl (textLock);
    return account;
}

void Session::updateAccount (const std::function<void (AccountData&)>& change)
{
    const juce::ScopedLock sl (textLock);
    change (account);
}

juce::String Session::getServerName() const
{
    const juce::ScopedLock sl (textLock);
    return serverName;
}

ClientAudio::msg_splash_screen Session::getSplashScreen() const
{
    const juce::ScopedLock sl (textLock);
    return splashScreen;
}

std::shared_ptr<Sender> Session::getSender() const
{
    const juce::SpinLock::ScopedLockType sl (linkObjectsLock);
    return sender;
}

std::shared_ptr<Ping> Session::getPing() const
{
    const juce::SpinLock::ScopedLockType sl (linkObjectsLock);
    return ping;
}

